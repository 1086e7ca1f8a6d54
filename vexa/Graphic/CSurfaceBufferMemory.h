#pragma once
// A surface in main memory: packed rows (pitch = width * bits / 8) followed by 16 spare bytes, and for
// the palette formats 256 four-byte entries followed by 16 spare bytes.

#include "vexa/Graphic/ISurfaceBuffer.h"

#include <cstdint>
#include <vector>

namespace Vexa
{

class CSurfaceBufferMemory : public ISurfaceBuffer
{
public:
    CSurfaceBufferMemory() = default;

    // Replaces the pixels with w x h zero pixels of the format and clears the bottom-up flag. Sizes
    // outside SURFACE_SIZE_LIMIT throw CException and leave the surface as it was.
    void Create(const SIZE2DI& size, PIXELFORMAT format);

    SIZE2DI GetSize() override { return SIZE2DI{m_Width, m_Height}; }
    PIXELFORMAT GetFormat() override { return m_Format; }
    void Lock(boost::shared_ptr<ISurfaceBufferInfo>& info) override;
    void Unlock() override {}

    // When set, picture row 0 is the last row in memory (views reverse the rows).
    void SetBottomUp(bool bottomUp) { m_BottomUp = bottomUp; }
    bool IsBottomUp() const { return m_BottomUp; }

private:
    std::vector<std::uint8_t> m_Pixels;
    std::vector<std::uint8_t> m_Palette;
    int m_Width = 0;
    int m_Height = 0;
    PIXELFORMAT m_Format = PIXELFORMAT_NONE;
    bool m_BottomUp = false;
};

} // namespace Vexa
