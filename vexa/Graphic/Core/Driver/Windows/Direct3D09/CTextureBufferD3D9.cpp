/*
 * Splits a device texture into its levels, each wrapped at construction, and takes the size and
 * format of the whole from the first.
 */
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CTextureBufferD3D9.h"

namespace Vexa
{

namespace d3d = platform::d3d9;

CTextureBufferD3D9::CTextureBufferD3D9(d3d::Texture* texture) : m_Texture(texture, false)
{
    // Without a texture there are no levels, the size stays 0 x 0 and the format PIXELFORMAT_NONE.
    if (!m_Texture)
        return;
    for (d3d::UINT level = 0; level < m_Texture->GetLevelCount(); ++level)
    {
        d3d::Surface* surface = nullptr;
        // GetSurfaceLevel adds a reference, which the wrapper takes over.
        if (d3d::SUCCEEDED(m_Texture->GetSurfaceLevel(level, &surface)))
            m_Levels.push_back(std::make_unique<CSurfaceBufferD3D9>(surface));
    }
    if (!m_Levels.empty())
    {
        m_Size = m_Levels[0]->GetSize();
        m_Format = m_Levels[0]->GetFormat();
    }
}

// The level surfaces share the texture's count, so they go first.
CTextureBufferD3D9::~CTextureBufferD3D9()
{
    m_Levels.clear();
}

ISurfaceBuffer* CTextureBufferD3D9::GetSurface(int i)
{
    return i >= 0 && i < static_cast<int>(m_Levels.size()) ? m_Levels[i].get() : nullptr;
}

} // namespace Vexa
