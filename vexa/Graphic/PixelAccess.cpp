/*
 * Reads or writes one pixel of a view: both functions find its address from the line pointer and
 * the format's bit count, then switch on the format to unpack or pack the channels.
 */
#include "vexa/Graphic/PixelAccess.h"

#include <cstddef>
#include <cstdint>

// Written channel by channel from the format tables, apart from the specialised copy routines, so
// that each can check the other.

namespace Vexa
{

namespace
{
// Multiplying by 17 repeats the four bits: 8 becomes 136 and 15 becomes 255.
std::uint8_t Widen4(unsigned v) { return static_cast<std::uint8_t>(v * 17); }
// The top bits refill the low ones so that full stays full: 31 gives 248 + 7 = 255, and 16 gives
// 132.
std::uint8_t Widen5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t Widen6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// Assembled low byte first, whatever the alignment of the address.
unsigned Word(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
void SetWord(std::uint8_t* p, unsigned v)
{
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
} // namespace

void ReadPixelARGB(ISurfaceBufferInfo& view, int x, int y, COLOR_A8R8G8B8& colour)
{
    const PIXELFORMAT format = view.GetFormat();
    const int bits = GetBitsPerPixel(format);
    // Multiplies before dividing: x = 3 at 24 bits is 72 / 8 = 9 bytes into the line.
    const std::uint8_t* p = view.GetLinePointer(y) + static_cast<std::ptrdiff_t>(x) * bits / 8;
    switch (format)
    {
    case PIXELFORMAT_A8R8G8B8:
        // Relies on the colour's members being declared in the order b, g, r, a, the byte order
        // WritePixelARGB stores.
        colour = {p[0], p[1], p[2], p[3]};
        return;
    case PIXELFORMAT_X8R8G8B8:
    case PIXELFORMAT_R8G8B8:
        colour = {p[0], p[1], p[2], 255};
        return;
    case PIXELFORMAT_A4R4G4B4:
    {
        const unsigned w = Word(p);
        colour = {Widen4(w & 15), Widen4((w >> 4) & 15), Widen4((w >> 8) & 15), Widen4(w >> 12)};
        return;
    }
    case PIXELFORMAT_R5G6B5:
    {
        const unsigned w = Word(p);
        colour = {Widen5(w & 31), Widen6((w >> 5) & 63), Widen5(w >> 11), 255};
        return;
    }
    case PIXELFORMAT_X1R5G5B5:
    case PIXELFORMAT_A1R5G5B5:
    {
        const unsigned w = Word(p);
        // The condition covers both tests: the X format is opaque whatever bit 15 holds, the A
        // format only when it is set.
        const std::uint8_t alpha = format == PIXELFORMAT_X1R5G5B5 || (w & 0x8000) ? 255 : 0;
        colour = {Widen5(w & 31), Widen5((w >> 5) & 31), Widen5((w >> 10) & 31), alpha};
        return;
    }
    default:
        return;
    }
}

void WritePixelARGB(ISurfaceBufferInfo& view, int x, int y, const COLOR_A8R8G8B8& colour)
{
    const PIXELFORMAT format = view.GetFormat();
    const int bits = GetBitsPerPixel(format);
    std::uint8_t* p = view.GetLinePointer(y) + static_cast<std::ptrdiff_t>(x) * bits / 8;
    const unsigned a = colour.a, r = colour.r, g = colour.g, b = colour.b;
    switch (format)
    {
    case PIXELFORMAT_A8R8G8B8:
        p[0] = colour.b, p[1] = colour.g, p[2] = colour.r, p[3] = colour.a;
        return;
    case PIXELFORMAT_X8R8G8B8:
        p[0] = colour.b, p[1] = colour.g, p[2] = colour.r, p[3] = 255;
        return;
    case PIXELFORMAT_R8G8B8:
        p[0] = colour.b, p[1] = colour.g, p[2] = colour.r;
        return;
    case PIXELFORMAT_A4R4G4B4:
        // Low bits are dropped without rounding, so a value may not read back the same: 130 is
        // stored as 8 and returns as 136.
        SetWord(p, (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
        return;
    case PIXELFORMAT_R5G6B5:
        SetWord(p, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        return;
    case PIXELFORMAT_X1R5G5B5:
        // The old word is read first to preserve bit 15, which holds no colour in this format.
        SetWord(p, (Word(p) & 0x8000) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        return;
    case PIXELFORMAT_A1R5G5B5:
        // One bit of alpha remains: 128 and above read back as 255, lower values as 0.
        SetWord(p, (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        return;
    default:
        return;
    }
}

} // namespace Vexa
