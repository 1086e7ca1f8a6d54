#pragma once
// A texture of one level. Its level surface shares the texture's reference count.

#include "platform/d3d9/RefCounted.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/Types.h"

namespace platform::d3d9
{

class Texture : public RefCounted
{
public:
    Texture(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool);

    UINT GetLevelCount() const { return 1; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const;
    HRESULT GetSurfaceLevel(UINT level, Surface** surface);
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);

    Surface& Level0() { return m_Level; }

private:
    ~Texture() override = default;
    Surface m_Level;
};

} // namespace platform::d3d9
