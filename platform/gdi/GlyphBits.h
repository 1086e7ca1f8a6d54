#pragma once
// A 1-bit glyph bitmap: one bit a pixel, the most significant bit of a byte the leftmost pixel, rows
// padded with clear bits to whole 64-bit words so that a row can be read eight bytes at a time. Glyph
// sources that rasterise to bits draw into it directly, without a 32-bit bitmap in between.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gdi
{

struct GlyphBits
{
    int width = 0;  // pixels
    int height = 0; // rows
    int pitch = 0;  // bytes from one row to the next, a multiple of 8
    std::vector<std::uint8_t> bits;

    // Makes width x height clear pixels, reusing the storage already held. Negative sizes count as 0.
    void Create(int w, int h);

    std::uint8_t* Row(int y) { return bits.data() + static_cast<std::size_t>(y) * pitch; }
    const std::uint8_t* Row(int y) const { return bits.data() + static_cast<std::size_t>(y) * pitch; }
    bool At(int x, int y) const { return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1u; }
};

// Sets in target every pixel under a set bit of a 1-bit bitmap (most significant bit first, rows pitch
// bytes apart) of width x rows pixels whose top-left pixel lands on (left, top): the pixels PlotBits would
// colour in a bitmap of target's size. Bits falling outside target's width x height are skipped.
void OrBits(GlyphBits& target, const std::uint8_t* bits, std::ptrdiff_t pitch, int width, int rows, int left,
            int top);

} // namespace platform::gdi
