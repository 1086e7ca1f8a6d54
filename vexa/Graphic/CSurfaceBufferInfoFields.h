#pragma once
// What the two locked views of a memory surface share: the borrowed addresses and the surface's
// measures. The views differ only in where a picture row starts.

#include "vexa/Graphic/ISurfaceBufferInfo.h"

#include <cstddef>

namespace Vexa
{

class CSurfaceBufferInfoFields : public ISurfaceBufferInfo
{
public:
    CSurfaceBufferInfoFields(std::uint8_t* pixels, std::uint8_t* palette, int width, int height,
                             PIXELFORMAT format, int pitch)
        : m_Pixels(pixels), m_Palette(palette), m_Width(width), m_Height(height), m_Format(format),
          m_Pitch(pitch)
    {
    }

    std::uint8_t* GetPixels() override { return m_Pixels; }
    std::uint8_t* GetPalette() override { return m_Palette; }
    int GetWidth() override { return m_Width; }
    int GetHeight() override { return m_Height; }
    PIXELFORMAT GetFormat() override { return m_Format; }
    int GetPitch() override { return m_Pitch; }

protected:
    std::uint8_t* Row(int memoryRow) const { return m_Pixels + static_cast<std::ptrdiff_t>(memoryRow) * m_Pitch; }

    std::uint8_t* m_Pixels;
    std::uint8_t* m_Palette;
    int m_Width;
    int m_Height;
    PIXELFORMAT m_Format;
    int m_Pitch;
};

} // namespace Vexa
