#pragma once
// A 32-bit top-down memory bitmap laid out as a Windows DIB section: rows padded to a multiple of four
// pixels, one 32-bit value a pixel. Glyphs are drawn into it before the engine reduces them to coverage.

#include <cstdint>
#include <vector>

namespace platform::gdi
{

struct Dib
{
    int width = 0;     // requested width in pixels
    int height = 0;    // rows
    int rowPixels = 0; // width rounded up to a multiple of 4
    int pitch = 0;     // bytes from one row to the next
    std::vector<std::uint32_t> pixels;

    // Allocates width x height pixels, all 0. Negative sizes count as 0.
    void Create(int w, int h);

    std::uint32_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * rowPixels; }
    const std::uint32_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * rowPixels; }
};

} // namespace platform::gdi
