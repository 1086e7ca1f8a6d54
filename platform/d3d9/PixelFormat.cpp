/*
 * Converts rows of pixels between the stored surface layouts and 32-bit ARGB words, and answers
 * which formats may serve as texture, render target or depth buffer. Each conversion picks its
 * loop once per row by format, so callers pass whole runs of pixels. The triangle shader reads a
 * run, blends into the words and writes the run back, including pixels that failed the depth test,
 * so narrowing has to undo widening exactly. No state is kept between calls.
 */
#include "platform/d3d9/PixelFormat.h"

#include <cstring>

namespace platform::d3d9
{
namespace
{
// Widening of narrow channels by repeating the top bits.
constexpr std::uint32_t Widen5(std::uint32_t v)
{
    // Expects a value already masked to 5 bits, as higher bits would spill into the neighbouring
    // channel. 31 gives 248 | 7 = 255 and 16 gives 128 | 4 = 132; shifting 132 right by 3 gives 16
    // again.
    return (v << 3) | (v >> 2);
}
constexpr std::uint32_t Widen6(std::uint32_t v)
{
    return (v << 2) | (v >> 4);
}
constexpr std::uint32_t Widen4(std::uint32_t v)
{
    // Equals v * 17, so 15 becomes 255 and 8 becomes 136.
    return (v << 4) | v;
}

std::uint16_t Load16(const std::uint8_t* p)
{
    // Assembling the value from bytes, low byte first, puts no alignment requirement on the row
    // pointer.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
void Store16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
} // namespace

unsigned BytesPerPixel(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_D24X8:
    case D3DFMT_D24S8:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_D16:
        return 2;
    default:
        // Depth formats have a size here, yet the row conversions below do not handle them.
        return 0;
    }
}

bool HasAlpha(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5 || format == D3DFMT_A4R4G4B4;
}

bool IsDepthFormat(D3DFORMAT format)
{
    return format == D3DFMT_D16 || format == D3DFMT_D24X8 || format == D3DFMT_D24S8;
}

bool IsTextureFormat(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return true;
    default:
        return false;
    }
}

bool IsRenderTargetFormat(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return true;
    default:
        return false;
    }
}

void ReadRow(D3DFORMAT format, const std::uint8_t* src, std::uint32_t* dst, std::size_t n)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
        std::memcpy(dst, src, n * 4);
        return;
    case D3DFMT_X8R8G8B8:
        for (std::size_t i = 0; i < n; ++i)
        {
            std::uint32_t v;
            // Copying through memcpy avoids reading the byte row through a misaligned word
            // pointer.
            std::memcpy(&v, src + i * 4, 4);
            dst[i] = v | 0xFF000000u;
        }
        return;
    case D3DFMT_R8G8B8:
        for (std::size_t i = 0; i < n; ++i)
        {
            const std::uint8_t* p = src + i * 3;
            // The three bytes lie in memory as blue, green, red.
            dst[i] = 0xFF000000u | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
        }
        return;
    case D3DFMT_R5G6B5:
        for (std::size_t i = 0; i < n; ++i)
        {
            const std::uint32_t v = Load16(src + i * 2);
            dst[i] = 0xFF000000u | (Widen5(v >> 11) << 16) | (Widen6((v >> 5) & 63) << 8) | Widen5(v & 31);
        }
        return;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        for (std::size_t i = 0; i < n; ++i)
        {
            const std::uint32_t v = Load16(src + i * 2);
            // The single alpha bit becomes 0 or 255; for X1R5G5B5 the stored top bit is ignored.
            const std::uint32_t a = (format == D3DFMT_X1R5G5B5 || (v & 0x8000)) ? 0xFF000000u : 0;
            dst[i] = a | (Widen5((v >> 10) & 31) << 16) | (Widen5((v >> 5) & 31) << 8) | Widen5(v & 31);
        }
        return;
    case D3DFMT_A4R4G4B4:
        for (std::size_t i = 0; i < n; ++i)
        {
            const std::uint32_t v = Load16(src + i * 2);
            dst[i] = (Widen4(v >> 12) << 24) | (Widen4((v >> 8) & 15) << 16) | (Widen4((v >> 4) & 15) << 8) |
                     Widen4(v & 15);
        }
        return;
    default:
        // Other formats, depth included, give transparent black, so dst is filled in every case.
        for (std::size_t i = 0; i < n; ++i)
            dst[i] = 0;
        return;
    }
}

void WriteRow(D3DFORMAT format, const std::uint32_t* src, std::uint8_t* dst, std::size_t n)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        // For X8R8G8B8 the source alpha lands in the unused byte, which ReadRow replaces with 255.
        std::memcpy(dst, src, n * 4);
        return;
    case D3DFMT_R8G8B8:
        for (std::size_t i = 0; i < n; ++i)
        {
            dst[i * 3 + 0] = static_cast<std::uint8_t>(src[i]);
            dst[i * 3 + 1] = static_cast<std::uint8_t>(src[i] >> 8);
            dst[i * 3 + 2] = static_cast<std::uint8_t>(src[i] >> 16);
        }
        return;
    case D3DFMT_R5G6B5:
        for (std::size_t i = 0; i < n; ++i)
        {
            const std::uint32_t c = src[i];
            // Each shift lines up a channel's top bits with its field: 0xFF8040 gives 0xF800 |
            // 0x0400 | 0x0008 = 0xFC08.
            Store16(dst + i * 2, ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
        }
        return;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        for (std::size_t i = 0; i < n; ++i)
        {
            const std::uint32_t c = src[i];
            // Alpha's top bit is kept, so 128 and above store 1 and 127 stores 0; X1R5G5B5 gets
            // its spare bit set.
            const std::uint32_t a = format == D3DFMT_A1R5G5B5 ? ((c >> 16) & 0x8000) : 0x8000;
            Store16(dst + i * 2, a | ((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) | ((c >> 3) & 0x001F));
        }
        return;
    case D3DFMT_A4R4G4B4:
        for (std::size_t i = 0; i < n; ++i)
        {
            const std::uint32_t c = src[i];
            Store16(dst + i * 2,
                    ((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) | ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F));
        }
        return;
    default:
        // Nothing is written for other formats, so dst keeps its contents.
        return;
    }
}

} // namespace platform::d3d9
