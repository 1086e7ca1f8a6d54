#pragma once
// Picture files written in memory with libpng and libjpeg-turbo, for the reader tests and benchmarks.
// Pixels are given as R, G, B (and A) bytes per pixel, rows top-down.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace imagefixture
{

// Deterministic test pixels: n bytes of a smooth pattern with some noise, so that both lossless
// and lossy files have something to get wrong.
inline std::vector<std::uint8_t> Pattern(int w, int h, int channels, std::uint32_t seed = 1)
{
    std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * h * channels);
    std::uint32_t x = seed * 2654435761u | 1u;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i)
            for (int c = 0; c < channels; ++c)
            {
                x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                p[(static_cast<std::size_t>(y) * w + i) * channels + c] =
                    static_cast<std::uint8_t>((i * 7 + y * 5 + c * 60) + (x & 15));
            }
    return p;
}

struct PngOptions
{
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlace = false;
    std::vector<png_color> palette;   // colour type 3
    std::vector<std::uint8_t> trns;   // palette alpha values
};

// rows: packed rows as libpng expects them for the colour type and bit depth.
inline std::string WritePng(int w, int h, const std::vector<std::uint8_t>& rows, const PngOptions& o)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png write failed");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, std::size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), o.bitDepth, o.colourType,
                 o.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!o.palette.empty())
        png_set_PLTE(png, info, o.palette.data(), static_cast<int>(o.palette.size()));
    if (!o.trns.empty())
        png_set_tRNS(png, info, o.trns.data(), static_cast<int>(o.trns.size()), nullptr);
    png_write_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> pointers(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        pointers[static_cast<std::size_t>(y)] = const_cast<png_bytep>(rows.data() + rowBytes * y);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct JpegOptions
{
    J_COLOR_SPACE space = JCS_RGB; // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK input
    int quality = 85;
    bool progressive = false;
};

inline std::string WriteJpeg(int w, int h, const std::vector<std::uint8_t>& pixels, const JpegOptions& o)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = o.space == JCS_GRAYSCALE ? 1 : o.space == JCS_CMYK ? 4 : 3;
    c.in_color_space = o.space;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, o.quality, TRUE);
    if (o.progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    const std::size_t stride = static_cast<std::size_t>(w) * c.input_components;
    while (c.next_scanline < c.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + stride * c.next_scanline);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

// The plain library's decoding of a colour or grey JPEG from memory, as blue-green-red rows.
inline std::vector<std::uint8_t> DecodeJpegPlain(const std::string& file, int& w, int& h)
{
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    err.output_message = [](j_common_ptr) {};
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(file.data()), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&d);
    w = static_cast<int>(d.output_width);
    h = static_cast<int>(d.output_height);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 3);
    while (d.output_scanline < d.output_height)
    {
        JSAMPROW row = out.data() + static_cast<std::size_t>(d.output_scanline) * w * 3;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return out;
}

// 64-bit FNV-1a, for comparing pixel blocks in failure messages compactly.
inline std::uint64_t Hash(const std::uint8_t* p, std::size_t n)
{
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

inline std::uint64_t Hash(const std::vector<std::uint8_t>& v)
{
    return Hash(v.data(), v.size());
}

// R, G, B(, A) pixels as the texture stores them: B, G, R(, A).
inline std::vector<std::uint8_t> ToBgr(const std::vector<std::uint8_t>& rgb, int channels)
{
    std::vector<std::uint8_t> out = rgb;
    for (std::size_t i = 0; i + channels <= out.size(); i += channels)
        std::swap(out[i], out[i + 2]);
    return out;
}

} // namespace imagefixture
