/*
 * Turns packed pixel rows into a PNG held in a string. EncodePng checks the layout and buffer
 * size, converts the palette and owns the libpng structs, while Encode makes the libpng calls that
 * can jump out on an error. The compressed bytes reach the string through a write callback, so
 * nothing touches the disk. On failure the string is left empty.
 */
#include "platform/image/PngEncoder.h"

#include <png.h>

namespace platform::image
{

namespace
{
void Append(png_structp png, png_bytep data, std::size_t n)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

// libpng reports errors by long jump, so nothing here lives across the jump but the arguments.
bool Encode(png_structp png, png_infop info, const PngLayout& layout, const png_color* palette,
            const std::uint8_t* rows, std::size_t rowBytes, std::string* out)
{
    // Has to come before the calls below: an error in any of them resumes here with a nonzero
    // value.
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_write_fn(png, out, Append, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height),
                 layout.bitDepth, static_cast<int>(layout.colour),
                 layout.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, palette, static_cast<int>(layout.palette.size()));
    if (!layout.paletteAlpha.empty())
        png_set_tRNS(png, info, layout.paletteAlpha.data(), static_cast<int>(layout.paletteAlpha.size()),
                     nullptr);
    png_write_info(png, info);
    // With interlacing, libpng wants the full set of rows again on every pass and picks out that
    // pass's pixels itself.
    const int passes = layout.interlace ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < layout.height; ++y)
            png_write_row(png, rows + rowBytes * static_cast<std::size_t>(y));
    png_write_end(png, nullptr);
    return true;
}

int Channels(PngColour colour)
{
    switch (colour)
    {
    case PngColour::Rgb:
        return 3;
    case PngColour::GreyAlpha:
        return 2;
    case PngColour::Rgba:
        return 4;
    default:
        return 1;
    }
}
} // namespace

std::size_t PngRowBytes(const PngLayout& layout)
{
    const std::size_t bits = static_cast<std::size_t>(layout.width > 0 ? layout.width : 0) *
                             static_cast<std::size_t>(Channels(layout.colour)) *
                             static_cast<std::size_t>(layout.bitDepth > 0 ? layout.bitDepth : 0);
    // Rounds up to whole bytes: 10 pixels of one channel at 1 bit are 10 bits, so 2 bytes.
    return (bits + 7) / 8;
}

bool EncodePng(const PngLayout& layout, const std::uint8_t* rows, std::size_t size, std::string& out)
{
    out.clear();
    if (layout.width <= 0 || layout.height <= 0 || layout.palette.size() > 256)
        return false;
    const std::size_t rowBytes = PngRowBytes(layout);
    if (rows == nullptr || size < rowBytes * static_cast<std::size_t>(layout.height))
        return false;
    // Built in this frame, not in Encode, so that the long jump skips no vector destructor.
    std::vector<png_color> palette;
    for (const auto& c : layout.palette)
        palette.push_back(png_color{c[0], c[1], c[2]});
    // Errors end in the long jump back to Encode, quietly: the caller reports the failure.
    png_structp png = png_create_write_struct(
        PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
        [](png_structp, png_const_charp) {});
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool encoded = png && info && Encode(png, info, layout, palette.data(), rows, rowBytes, &out);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Output may have been appended before the error, so a partial PNG is dropped.
    if (!encoded)
        out.clear();
    return encoded;
}

} // namespace platform::image
