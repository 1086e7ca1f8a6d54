#pragma once
// A texture the game draws into. The device texture is made at the rounded device size while GetSize
// keeps answering the size asked for.

#include "vexa/Graphic/CTexture.h"

namespace Vexa
{

class CTextureRenderTarget : public CTexture
{
public:
    CTextureRenderTarget() = default;
    ~CTextureRenderTarget() override;
    CTextureRenderTarget(const CTextureRenderTarget&) = delete;
    CTextureRenderTarget& operator=(const CTextureRenderTarget&) = delete;

    // Deletes the texture held, then registers a new one under the next "TEXTURE_RT_%08x" name. A size
    // beyond the largest device texture throws CException.
    void Create(const SIZE2DI& size);

    SIZE2DI GetSize() override { return m_Size; }
    PIXELFORMAT GetFormat() override { return m_Format; }
    mstring GetName() override { return m_Name; }

private:
    mstring m_Name;
    SIZE2DI m_Size{};
    PIXELFORMAT m_Format = PIXELFORMAT_NONE;
};

} // namespace Vexa
