#pragma once
// Picture files for the reader tests and benchmarks, written with the image writer, and the plain
// library's JPEG decoding to compare with. Pixels are given as R, G, B (and A) bytes per pixel, rows
// top-down.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/imagewriter/ImageWriter.h"

#include <jpeglib.h>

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

// A PNG file of packed rows in the layout's colour type and bit depth (its size set here).
inline std::string WritePng(int w, int h, const std::vector<std::uint8_t>& rows,
                            imagewriter::PngLayout layout)
{
    layout.width = w;
    layout.height = h;
    return imagewriter::EncodePNGRows(layout, rows);
}

// A JPEG file of grey, R, G, B or CMYK pixels as the layout's components say (its size set here).
inline std::string WriteJpeg(int w, int h, const std::vector<std::uint8_t>& pixels,
                             imagewriter::JpegLayout layout)
{
    layout.width = w;
    layout.height = h;
    return imagewriter::EncodeJPEGPixels(layout, pixels);
}

// The plain library's decoding of a colour or grey JPEG from memory, as blue-green-red rows.
inline std::vector<std::uint8_t> DecodeJpegPlain(const std::string& file, int& w, int& h)
{
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    err.output_message = [](j_common_ptr) {};
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(file.data()),
                 static_cast<unsigned long>(file.size()));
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
