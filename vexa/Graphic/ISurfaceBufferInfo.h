#pragma once
// A locked view of a surface's pixels. A view only borrows the memory it points into.

#include "vexa/Graphic/PixelFormat.h"

#include <cstdint>

namespace Vexa
{

class ISurfaceBufferInfo
{
public:
    virtual ~ISurfaceBufferInfo() = default;
    // Address of the first byte of picture row y.
    virtual std::uint8_t* GetLinePointer(int y) = 0;
    virtual std::uint8_t* GetPixels() = 0;
    // 256 entries of 4 bytes (B, G, R, A or X) for the palette formats, else null.
    virtual std::uint8_t* GetPalette() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual PIXELFORMAT GetFormat() = 0;
    // Bytes from one row to the next in memory.
    virtual int GetPitch() = 0;
};

} // namespace Vexa
