#pragma once
// A 32-bit top-down bitmap that glyphs are drawn into: rows padded to a multiple of four pixels, as a
// DIB section has them, while GetSize reports the requested size.

#include "platform/gdi/Dib.h"
#include "vexa/Graphic/ISurfaceBuffer.h"

namespace Vexa
{

class CSurfaceDIB : public ISurfaceBuffer
{
public:
    // Makes the bitmap, all pixels 0; called once on a fresh object. A size no surface may have throws.
    void Create(int width, int height);

    SIZE2DI GetSize() override { return SIZE2DI{m_Dib.width, m_Dib.height}; }
    PIXELFORMAT GetFormat() override { return PIXELFORMAT_A8R8G8B8; }
    void Lock(boost::shared_ptr<ISurfaceBufferInfo>& info) override;
    void Unlock() override {}

    int GetPitch() const { return m_Dib.pitch; }
    // The bitmap as the glyph source draws into it.
    platform::gdi::Dib& GetDib() { return m_Dib; }

private:
    platform::gdi::Dib m_Dib;
};

} // namespace Vexa
