#pragma once
// A view of a bottom-up surface: picture row 0 is the last row in memory.

#include "vexa/Graphic/ISurfaceBufferInfo.h"

#include <cstddef>

namespace Vexa
{

class ISurfaceBufferInfoReverse : public ISurfaceBufferInfo
{
public:
    ISurfaceBufferInfoReverse(std::uint8_t* pixels, std::uint8_t* palette, int width, int height,
                              PIXELFORMAT format, int pitch)
        : m_Pixels(pixels), m_Palette(palette), m_Width(width), m_Height(height), m_Format(format),
          m_Pitch(pitch)
    {
    }

    std::uint8_t* GetLinePointer(int y) override
    {
        return m_Pixels + static_cast<std::ptrdiff_t>(m_Height - 1 - y) * m_Pitch;
    }
    std::uint8_t* GetPixels() override { return m_Pixels; }
    std::uint8_t* GetPalette() override { return m_Palette; }
    int GetWidth() override { return m_Width; }
    int GetHeight() override { return m_Height; }
    PIXELFORMAT GetFormat() override { return m_Format; }
    int GetPitch() override { return m_Pitch; }

private:
    std::uint8_t* m_Pixels;
    std::uint8_t* m_Palette;
    int m_Width;
    int m_Height;
    PIXELFORMAT m_Format;
    int m_Pitch;
};

} // namespace Vexa
