#pragma once
// Picture files made in code: PNG (RGB, RGBA, palette, or any layout row by row), JPEG and BMP, and the
// reading back of a PNG. Every test, benchmark, the demo and the content tools write their pictures with
// these. The PNG encoder itself is the platform's (platform/image), shared with the frame capture.
//
// Data files and XML have writers in the engine itself (Vexa::CDataFileParser::Save and MakeText,
// Vexa::CXMLWriter); fixtures and tools use those, so there is no second writer here.

#include "platform/image/PngEncoder.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace imagewriter
{

struct Image // 8-bit RGBA, rows top-down, width*height*4 bytes
{
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Every encoder throws std::runtime_error for an image whose pixel count does not match its size.
std::string EncodePNG(const Image& image, bool withAlpha); // 8-bit RGB (alpha dropped) or RGBA
// 8-bit palette in the order colours first appear, tRNS when any alpha < 255; throws std::runtime_error
// past 256 colours.
std::string EncodePalettePNG(const Image& image);
std::string EncodeJPEG(const Image& image, int quality = 90); // 3-component baseline
// 8 (palette of the colours in first-seen order, throws past 256), 24 (B, G, R) or 32 (B, G, R, A);
// rows padded to four bytes, bottom-up unless topDown (then the height is stored negative).
std::string EncodeBMP(const Image& image, int bitCount, bool topDown = false);
// An 8-bit BMP of palette indices as given (rows top-down), for files whose pixel values mean something
// of their own (hit maps): the palette as given (0x00RRGGBB, at most 256 entries, biClrUsed its size) and
// gap spare bytes between the palette and the pixels, named by bfOffBits.
struct IndexedBMP
{
    int width = 0, height = 0;
    std::vector<std::uint8_t> indices;
    std::vector<std::uint32_t> palette;
    bool topDown = false;
    std::uint32_t gap = 0;
};
std::string EncodeIndexedBMP(const IndexedBMP& bmp);
std::optional<Image> DecodePNG(const std::string& bytes);                     // any PNG libpng reads, as RGBA
bool WriteBytes(const std::filesystem::path& path, const std::string& bytes); // creates parent folders

// Any PNG layout, for reader tests that need grey, 16-bit, interlaced or odd palette files: rows packed as
// PNG stores them (see platform/image/PngEncoder.h). Throws std::runtime_error when libpng refuses.
using PngLayout = platform::image::PngLayout;
using PngColour = platform::image::PngColour;
std::string EncodePNGRows(const PngLayout& layout, const std::vector<std::uint8_t>& rows);

// Any JPEG input: components 1 (grey), 3 (R, G, B) or 4 (CMYK) bytes per pixel, rows top-down.
struct JpegLayout
{
    int width = 0, height = 0;
    int components = 3;
    int quality = 85;
    bool progressive = false;
    bool fullChroma = false; // no chroma subsampling (4:4:4)
};
std::string EncodeJPEGPixels(const JpegLayout& layout, const std::vector<std::uint8_t>& pixels);

} // namespace imagewriter
