/*
 * Answers texture calls for a texture with a single level: level numbers other than 0 are refused,
 * and the rest goes to the embedded surface. That surface is told at construction whether it may
 * be locked.
 */
#include "platform/d3d9/Texture.h"

namespace platform::d3d9
{

Texture::Texture(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool)
    // Render-target textures live in video memory and cannot be locked, as on a real card.
    : m_Level(width, height, format, usage, pool, (usage & D3DUSAGE_RENDERTARGET) == 0, this)
{
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const
{
    if (level != 0)
        return D3DERR_INVALIDCALL;
    return m_Level.GetDesc(desc);
}

HRESULT Texture::GetSurfaceLevel(UINT level, Surface** surface)
{
    if (level != 0 || !surface)
        return D3DERR_INVALIDCALL;
    // The surface shares this texture's count, so handing it out takes a reference on the texture,
    // which the caller must release.
    AddRef();
    *surface = &m_Level;
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (level != 0)
        return D3DERR_INVALIDCALL;
    return m_Level.LockRect(locked, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level)
{
    if (level != 0)
        return D3DERR_INVALIDCALL;
    return m_Level.UnlockRect();
}

} // namespace platform::d3d9
