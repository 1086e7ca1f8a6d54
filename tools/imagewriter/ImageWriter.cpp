/*
 * Turns RGBA pixels held in memory into the bytes of PNG, JPEG or BMP files, and reads PNG bytes
 * back into RGBA. The encoders that take an Image first check its size against its buffer, then
 * repack the pixels (alpha dropped, palette indices, or B, G, R order) and either pass them to a
 * layout-based encoder or write the BMP bytes directly. Palette PNG and 8-bit BMP share one
 * colour-numbering step, so both number colours alike. Encoders report failure by exception, while
 * decoding and writing a file report it through the return value.
 */
#include "tools/imagewriter/ImageWriter.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>

namespace imagewriter
{

namespace
{
// The encoders index rgba from width and height without further bounds checks, so this has to run
// first. The sides are tested for being positive before they are cast to size_t, where a negative
// value would become huge.
void CheckSize(const Image& image)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        throw std::runtime_error("image size does not match its pixels");
}

std::size_t PixelCount(const Image& image)
{
    return static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

// R, G, B of every pixel, alpha dropped.
std::vector<std::uint8_t> Rgb(const Image& image)
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(PixelCount(image) * 3);
    // Each pixel gives the first three of its four bytes: pixel 1 copies bytes 4, 5 and 6 and
    // skips byte 7.
    for (std::size_t i = 0; i < PixelCount(image); ++i)
        rgb.insert(rgb.end(), image.rgba.begin() + static_cast<std::ptrdiff_t>(i * 4),
                   image.rgba.begin() + static_cast<std::ptrdiff_t>(i * 4 + 3));
    return rgb;
}

// The distinct colours in first-seen order and every pixel's index; throws past 256 colours.
struct Palette
{
    std::vector<std::uint32_t> colours; // R | G << 8 | B << 16 | A << 24
    std::vector<std::uint8_t> index;
};

// Numbers colours by first appearance: the pixels red, red, blue give two colours and the indices
// 0, 0, 1. Alpha is part of the key, so the same R, G, B with two alphas takes two entries.
Palette MakePalette(const Image& image)
{
    Palette p;
    std::map<std::uint32_t, std::uint8_t> seen;
    p.index.reserve(PixelCount(image));
    for (std::size_t i = 0; i < PixelCount(image); ++i)
    {
        const std::uint8_t* px = &image.rgba[i * 4];
        // A byte is promoted to int before a shift. The first three shifts fit in an int, but 255
        // << 24 does not, so alpha is cast to unsigned first.
        const std::uint32_t c = px[0] | px[1] << 8 | px[2] << 16 | static_cast<std::uint32_t>(px[3]) << 24;
        auto found = seen.find(c);
        if (found == seen.end())
        {
            // Tested before adding, so the new index, which is the palette size so far, stays
            // within 0 to 255 and fits its byte.
            if (p.colours.size() == 256)
                throw std::runtime_error("more than 256 colours for a palette picture");
            found = seen.emplace(c, static_cast<std::uint8_t>(p.colours.size())).first;
            p.colours.push_back(c);
        }
        p.index.push_back(found->second);
    }
    return p;
}

void Put16(std::string& s, std::uint32_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Low half first, and Put16 writes the low byte first, so 0x12345678 becomes 78 56 34 12 whatever
// the byte order of the host. BMP fields are little-endian.
void Put32(std::string& s, std::uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// The manager must stay the first member: libjpeg hands back only a pointer to it, and the error
// handler casts that pointer to JpegError to reach jump.
struct JpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg reports errors by long jump, so nothing here lives across the jump but the arguments.
bool Compress(jpeg_compress_struct* c, JpegError* error, const JpegLayout& layout, const std::uint8_t* pixels,
              unsigned char** buffer, unsigned long* size)
{
    // The first pass returns 0 and goes on. A libjpeg error jumps back here with 1, so the
    // function returns false. The jump target has to be set before the first libjpeg call that can
    // fail.
    if (setjmp(error->jump) != 0)
        return false;
    jpeg_create_compress(c);
    jpeg_mem_dest(c, buffer, size);
    c->image_width = static_cast<JDIMENSION>(layout.width);
    c->image_height = static_cast<JDIMENSION>(layout.height);
    c->input_components = layout.components;
    c->in_color_space = layout.components == 1 ? JCS_GRAYSCALE : layout.components == 4 ? JCS_CMYK : JCS_RGB;
    // The defaults depend on in_color_space, and they overwrite quality, sampling and scan
    // settings, so the colour space is set before this call and the layout's own choices after it.
    jpeg_set_defaults(c);
    jpeg_set_quality(c, layout.quality, TRUE);
    // For RGB input the defaults sample the first component, luma, at 2x2 against 1x1 for chroma.
    // Lowering luma to 1x1 makes all three equal, which leaves chroma at full resolution.
    if (layout.fullChroma)
        c->comp_info[0].h_samp_factor = c->comp_info[0].v_samp_factor = 1;
    if (layout.progressive)
        jpeg_simple_progression(c);
    jpeg_start_compress(c, TRUE);
    const std::size_t stride =
        static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.components);
    // jpeg_write_scanlines advances next_scanline itself, so the loop needs no counter and the row
    // address follows from it.
    while (c->next_scanline < c->image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + stride * c->next_scanline);
        jpeg_write_scanlines(c, &row, 1);
    }
    // Flushes the remaining data and stores the final address and length in the caller's buffer
    // and size.
    jpeg_finish_compress(c);
    return true;
}
} // namespace

// Turns the platform encoder's false result into an exception. The rows are passed on with their
// length and are not checked against the layout here.
std::string EncodePNGRows(const PngLayout& layout, const std::vector<std::uint8_t>& rows)
{
    std::string out;
    if (!platform::image::EncodePng(layout, rows.data(), rows.size(), out))
        throw std::runtime_error("PNG encoding failed");
    return out;
}

std::string EncodePNG(const Image& image, bool withAlpha)
{
    CheckSize(image);
    PngLayout layout;
    layout.width = image.width;
    layout.height = image.height;
    if (withAlpha)
    {
        layout.colour = PngColour::Rgba;
        return EncodePNGRows(layout, image.rgba);
    }
    // The layout keeps its default colour type here, and the rows hold three bytes a pixel.
    return EncodePNGRows(layout, Rgb(image));
}

std::string EncodePalettePNG(const Image& image)
{
    CheckSize(image);
    const Palette p = MakePalette(image);
    PngLayout layout;
    layout.width = image.width;
    layout.height = image.height;
    layout.colour = PngColour::Palette;
    // paletteAlpha runs parallel to palette, one entry per colour. It is emptied when every colour
    // is opaque, so the file then carries no transparency table.
    bool anyAlpha = false;
    for (std::uint32_t c : p.colours)
    {
        layout.palette.push_back({static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                  static_cast<std::uint8_t>(c >> 16)});
        layout.paletteAlpha.push_back(static_cast<std::uint8_t>(c >> 24));
        anyAlpha = anyAlpha || (c >> 24) != 255;
    }
    if (!anyAlpha)
        layout.paletteAlpha.clear();
    return EncodePNGRows(layout, p.index);
}

std::string EncodeJPEGPixels(const JpegLayout& layout, const std::vector<std::uint8_t>& pixels)
{
    if (layout.width <= 0 || layout.height <= 0 ||
        (layout.components != 1 && layout.components != 3 && layout.components != 4))
        throw std::runtime_error("JPEG layout not supported");
    // Compress reads width * components bytes for each row straight from the pointer, so a shorter
    // buffer would be read past its end. A longer one is accepted and its tail ignored.
    if (pixels.size() < static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height) *
                            static_cast<std::size_t>(layout.components))
        throw std::runtime_error("JPEG pixels shorter than the layout");
    jpeg_compress_struct c{};
    JpegError error{};
    // The error manager is attached before Compress creates the object, because creation can
    // already report an error. The standard error_exit ends the process, so it is replaced by a
    // jump back into Compress.
    c.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr info)
    { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); };
    // A null buffer with size 0 makes jpeg_mem_dest allocate the output with malloc, which is why
    // it is released with free and not delete.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool done = Compress(&c, &error, layout, pixels.data(), &buffer, &size);
    std::string out = done ? std::string(reinterpret_cast<const char*>(buffer), size) : std::string();
    jpeg_destroy_compress(&c);
    std::free(buffer);
    if (!done)
        throw std::runtime_error("JPEG encoding failed");
    return out;
}

std::string EncodeJPEG(const Image& image, int quality)
{
    CheckSize(image);
    JpegLayout layout;
    layout.width = image.width;
    layout.height = image.height;
    layout.quality = quality;
    return EncodeJPEGPixels(layout, Rgb(image));
}

namespace
{
// The file and information headers and the palette of an uncompressed BMP.
std::string BmpHeaders(int width, int height, int bitCount, bool topDown,
                       const std::vector<std::uint32_t>& palette, std::uint32_t gap, std::size_t pixelBytes)
{
    // File header 14 bytes, information header 40, four for each palette entry, then the gap. Two
    // colours and no gap put the pixels at 14 + 40 + 8 = 62.
    const std::size_t offset = 14 + 40 + palette.size() * 4 + gap;
    std::string out = "BM";
    Put32(out, static_cast<std::uint32_t>(offset + pixelBytes));
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(offset));
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    // A negative height marks rows stored top-down. The cast keeps its two's complement bits, so
    // -2 is written as FE FF FF FF.
    Put32(out, static_cast<std::uint32_t>(topDown ? -height : height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bitCount));
    Put32(out, 0); // BI_RGB
    Put32(out, static_cast<std::uint32_t>(pixelBytes));
    Put32(out, 2835); // 72 dpi
    Put32(out, 2835);
    Put32(out, static_cast<std::uint32_t>(palette.size()));
    Put32(out, 0);
    for (std::uint32_t c : palette) // 0x00RRGGBB stored as B, G, R, reserved
    {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
        out.push_back(static_cast<char>((c >> 16) & 0xFF));
        out.push_back('\0');
    }
    out.append(gap, '\0');
    return out;
}
} // namespace

std::string EncodeIndexedBMP(const IndexedBMP& bmp)
{
    if (bmp.width <= 0 || bmp.height <= 0 ||
        bmp.indices.size() != static_cast<std::size_t>(bmp.width) * static_cast<std::size_t>(bmp.height))
        throw std::runtime_error("BMP indices do not match the size");
    if (bmp.palette.size() > 256)
        throw std::runtime_error("BMP palette past 256 entries");
    const std::size_t w = static_cast<std::size_t>(bmp.width);
    // Rounds the row up to a multiple of four bytes: width 5 gives (5 + 3) & ~3 = 8, so three zero
    // bytes follow each row.
    const std::size_t stride = (w + 3) & ~std::size_t{3};
    std::string out = BmpHeaders(bmp.width, bmp.height, 8, bmp.topDown, bmp.palette, bmp.gap,
                                 stride * static_cast<std::size_t>(bmp.height));
    for (int line = 0; line < bmp.height; ++line)
    {
        const std::size_t y = static_cast<std::size_t>(bmp.topDown ? line : bmp.height - 1 - line);
        out.append(reinterpret_cast<const char*>(bmp.indices.data() + y * w), w);
        out.append(stride - w, '\0');
    }
    return out;
}

std::string EncodeBMP(const Image& image, int bitCount, bool topDown)
{
    CheckSize(image);
    if (bitCount != 8 && bitCount != 24 && bitCount != 32)
        throw std::runtime_error("BMP bit count must be 8, 24 or 32");
    if (bitCount == 8)
    {
        const Palette palette = MakePalette(image);
        IndexedBMP bmp;
        bmp.width = image.width;
        bmp.height = image.height;
        bmp.indices.assign(palette.index.begin(), palette.index.end());
        // Swaps red and blue and drops alpha: R 0x11, G 0x22, B 0x33 is held as 0x332211 in the
        // low three bytes and becomes 0x112233.
        for (std::uint32_t c : palette.colours) // R | G << 8 | B << 16 as 0x00RRGGBB
            bmp.palette.push_back((c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF));
        bmp.topDown = topDown;
        return EncodeIndexedBMP(bmp);
    }
    const std::size_t w = static_cast<std::size_t>(image.width);
    // Width 3 at 24 bits needs 9 bytes and is padded to 12. At 32 bits the row is already a
    // multiple of four.
    const std::size_t stride = (w * static_cast<std::size_t>(bitCount) / 8 + 3) & ~std::size_t{3};
    std::string out = BmpHeaders(image.width, image.height, bitCount, topDown, {}, 0,
                                 stride * static_cast<std::size_t>(image.height));
    for (int line = 0; line < image.height; ++line)
    {
        const std::size_t y = static_cast<std::size_t>(topDown ? line : image.height - 1 - line);
        std::string row;
        for (std::size_t x = 0; x < w; ++x)
        {
            const std::uint8_t* px = &image.rgba[(y * w + x) * 4];
            row.push_back(static_cast<char>(px[2]));
            row.push_back(static_cast<char>(px[1]));
            row.push_back(static_cast<char>(px[0]));
            if (bitCount == 32)
                row.push_back(static_cast<char>(px[3]));
        }
        row.resize(stride, '\0');
        out += row;
    }
    return out;
}

std::optional<Image> DecodePNG(const std::string& bytes)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return std::nullopt;
    // Set between the two read calls: the first fills in the size from the header, and the second
    // converts to the format named here. PNG_IMAGE_SIZE also depends on it, giving four bytes a
    // pixel.
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    // Row stride 0 means tightly packed rows from the top, which is the layout Image expects. The
    // input bytes are still read during this call.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr))
    {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // A failure to create the folder is not reported by itself. If the file then cannot be opened,
    // the write fails on the closed stream and the result is false.
    std::error_code ignored;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test brings out errors in data that was still buffered.
    return static_cast<bool>(out.flush());
}

} // namespace imagewriter
