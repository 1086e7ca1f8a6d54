#pragma once
// A device texture seen as an engine texture buffer: one surface buffer per level.

#include "platform/d3d9/RefCounted.h"
#include "platform/d3d9/Texture.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CSurfaceBufferD3D9.h"
#include "vexa/Graphic/ITextureBuffer.h"

#include <memory>
#include <vector>

namespace Vexa
{

class CTextureBufferD3D9 : public ITextureBuffer
{
public:
    // Takes over the reference it is given.
    explicit CTextureBufferD3D9(platform::d3d9::Texture* texture);
    CTextureBufferD3D9(const CTextureBufferD3D9&) = delete;
    CTextureBufferD3D9& operator=(const CTextureBufferD3D9&) = delete;
    ~CTextureBufferD3D9() override;

    SIZE2DI GetSize() override { return m_Size; }
    PIXELFORMAT GetFormat() override { return m_Format; }
    int GetSurfaceCount() override { return static_cast<int>(m_Levels.size()); }
    // The level's surface, or null for an index outside the levels.
    ISurfaceBuffer* GetSurface(int i) override;

    platform::d3d9::Texture* GetD3DTexture() const { return m_Texture.Get(); }

private:
    platform::d3d9::RefPtr<platform::d3d9::Texture> m_Texture;
    std::vector<std::unique_ptr<CSurfaceBufferD3D9>> m_Levels;
    SIZE2DI m_Size{};
    PIXELFORMAT m_Format = PIXELFORMAT_NONE;
};

} // namespace Vexa
