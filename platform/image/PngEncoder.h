#pragma once
// The one PNG encoder of the tree (libpng): the frame capture writes its pictures with it, and the image
// writer of tools/ builds every PNG of the tests, benchmarks and demo content on it. Rows are given
// packed as PNG stores them for the colour type and bit depth, top row first.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::image
{

// PNG's own colour-type numbers.
enum class PngColour : int
{
    Grey = 0,
    Rgb = 2,
    Palette = 3,
    GreyAlpha = 4,
    Rgba = 6,
};

struct PngLayout
{
    int width = 0;
    int height = 0;
    PngColour colour = PngColour::Rgb;
    int bitDepth = 8;
    bool interlace = false;                           // Adam7
    std::vector<std::array<std::uint8_t, 3>> palette; // R, G, B entries of a palette picture
    std::vector<std::uint8_t> paletteAlpha;           // tRNS: alpha of the first entries
};

// Bytes of one packed row of the layout.
std::size_t PngRowBytes(const PngLayout& layout);

// Encodes rows (height rows of PngRowBytes bytes each) into out; false when the layout is one libpng
// refuses or rows is too short, and out is then empty.
bool EncodePng(const PngLayout& layout, const std::uint8_t* rows, std::size_t size, std::string& out);

} // namespace platform::image
