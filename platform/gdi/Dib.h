#pragma once
// A 32-bit top-down memory bitmap laid out as a Windows DIB section: rows padded to a multiple of four
// pixels, one 32-bit value a pixel. Glyphs are drawn into it before the engine reduces them to coverage.

#include <cstddef>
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

// Sets to colour every pixel of target under a set bit of a 1-bit bitmap (most significant bit first, rows
// pitch bytes apart) of width x rows pixels whose top-left pixel lands on (left, top); bits falling
// outside target's width x height are skipped, clear bits leave their pixels as they are.
void PlotBits(Dib& target, const std::uint8_t* bits, std::ptrdiff_t pitch, int width, int rows, int left,
              int top, std::uint32_t colour);

} // namespace platform::gdi
