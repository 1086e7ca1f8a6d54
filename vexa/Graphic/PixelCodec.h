#pragma once
// Per-format pixel reading and writing as 32-bit colours 0xAARRGGBB, for the copy routines that are
// specialised per format pair. Reading widens narrow channels by repeating their top bits; writing
// narrows by dropping low bits; formats without alpha read as alpha 255.

#include "vexa/Graphic/ISurfaceBufferInfo.h"
#include "vexa/Graphic/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Vexa::PixelCodec
{

using Argb = std::uint32_t;

inline std::uint16_t LoadWord(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline void StoreWord(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline Argb LoadDword(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4); // pixels are little-endian, as is every target of this program
    return v;
}

inline void StoreDword(std::uint8_t* p, std::uint32_t v)
{
    std::memcpy(p, &v, 4);
}

inline Argb Make(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

inline std::uint32_t Widen5(std::uint32_t v) { return (v << 3) | (v >> 2); }
inline std::uint32_t Widen6(std::uint32_t v) { return (v << 2) | (v >> 4); }

// Codec<F>: bytes per pixel, Read(pixel, palette) and Write(pixel, colour).
template <int F>
struct Codec;

template <>
struct Codec<PIXELFORMAT_A8R8G8B8>
{
    static constexpr int bytes = 4;
    static Argb Read(const std::uint8_t* p, const std::uint8_t*) { return LoadDword(p); }
    static void Write(std::uint8_t* p, Argb c) { StoreDword(p, c); }
};

template <>
struct Codec<PIXELFORMAT_X8R8G8B8>
{
    static constexpr int bytes = 4;
    static Argb Read(const std::uint8_t* p, const std::uint8_t*) { return LoadDword(p) | 0xFF000000u; }
    static void Write(std::uint8_t* p, Argb c) { StoreDword(p, c | 0xFF000000u); }
};

template <>
struct Codec<PIXELFORMAT_R8G8B8>
{
    static constexpr int bytes = 3;
    static Argb Read(const std::uint8_t* p, const std::uint8_t*) { return Make(255, p[2], p[1], p[0]); }
    static void Write(std::uint8_t* p, Argb c)
    {
        p[0] = static_cast<std::uint8_t>(c);
        p[1] = static_cast<std::uint8_t>(c >> 8);
        p[2] = static_cast<std::uint8_t>(c >> 16);
    }
};

template <>
struct Codec<PIXELFORMAT_A4R4G4B4>
{
    static constexpr int bytes = 2;
    static Argb Read(const std::uint8_t* p, const std::uint8_t*)
    {
        const std::uint32_t w = LoadWord(p);
        return Make((w >> 12) * 17, ((w >> 8) & 15) * 17, ((w >> 4) & 15) * 17, (w & 15) * 17);
    }
    static void Write(std::uint8_t* p, Argb c)
    {
        StoreWord(p, ((c >> 28) << 12) | (((c >> 20) & 15) << 8) | (((c >> 12) & 15) << 4) | ((c >> 4) & 15));
    }
};

template <>
struct Codec<PIXELFORMAT_R5G6B5>
{
    static constexpr int bytes = 2;
    static Argb Read(const std::uint8_t* p, const std::uint8_t*)
    {
        const std::uint32_t w = LoadWord(p);
        return Make(255, Widen5(w >> 11), Widen6((w >> 5) & 63), Widen5(w & 31));
    }
    static void Write(std::uint8_t* p, Argb c)
    {
        StoreWord(p, (((c >> 19) & 31) << 11) | (((c >> 10) & 63) << 5) | ((c >> 3) & 31));
    }
};

inline std::uint32_t Pack555(Argb c)
{
    return (((c >> 19) & 31) << 10) | (((c >> 11) & 31) << 5) | ((c >> 3) & 31);
}

template <>
struct Codec<PIXELFORMAT_X1R5G5B5>
{
    static constexpr int bytes = 2;
    static Argb Read(const std::uint8_t* p, const std::uint8_t*)
    {
        const std::uint32_t w = LoadWord(p);
        return Make(255, Widen5((w >> 10) & 31), Widen5((w >> 5) & 31), Widen5(w & 31));
    }
    // Bit 15 carries no colour: it keeps what the destination held.
    static void Write(std::uint8_t* p, Argb c) { StoreWord(p, (LoadWord(p) & 0x8000u) | Pack555(c)); }
};

template <>
struct Codec<PIXELFORMAT_A1R5G5B5>
{
    static constexpr int bytes = 2;
    static Argb Read(const std::uint8_t* p, const std::uint8_t*)
    {
        const std::uint32_t w = LoadWord(p);
        return Make(w & 0x8000u ? 255 : 0, Widen5((w >> 10) & 31), Widen5((w >> 5) & 31), Widen5(w & 31));
    }
    static void Write(std::uint8_t* p, Argb c) { StoreWord(p, ((c >> 31) << 15) | Pack555(c)); }
};

// The palette formats are only read: the index byte chooses an entry of bytes B, G, R, X or A.
template <>
struct Codec<PIXELFORMAT_P8X8R8G8B8>
{
    static constexpr int bytes = 1;
    static Argb Read(const std::uint8_t* p, const std::uint8_t* palette)
    {
        return LoadDword(palette + 4 * p[0]) | 0xFF000000u;
    }
};

template <>
struct Codec<PIXELFORMAT_P8A8R8G8B8>
{
    static constexpr int bytes = 1;
    static Argb Read(const std::uint8_t* p, const std::uint8_t* palette) { return LoadDword(palette + 4 * p[0]); }
};

inline constexpr bool IsPalette(int f)
{
    return f == PIXELFORMAT_P8X8R8G8B8 || f == PIXELFORMAT_P8A8R8G8B8;
}

// The formats the copy routines handle: 2 to 10 as sources, 2 to 8 as written destinations.
inline constexpr int FIRST_FORMAT = PIXELFORMAT_A8R8G8B8;
inline constexpr int LAST_FORMAT = PIXELFORMAT_P8A8R8G8B8;
inline constexpr int FORMAT_COUNT = LAST_FORMAT - FIRST_FORMAT + 1;

inline constexpr bool IsCopyFormat(int f)
{
    return f >= FIRST_FORMAT && f <= LAST_FORMAT;
}

// True when the copies have anything to do between the two views: both exist, the source is of a
// format they read (with its palette), the destination of a format they write.
inline bool CanCopy(ISurfaceBufferInfo* src, ISurfaceBufferInfo* dst)
{
    if (!src || !dst)
        return false;
    const int sf = src->GetFormat(), df = dst->GetFormat();
    return IsCopyFormat(sf) && IsCopyFormat(df) && !IsPalette(df) && (!IsPalette(sf) || src->GetPalette());
}

// Index of a (source, destination) pair of copy formats in the routine tables.
inline std::size_t PairIndex(int sf, int df)
{
    return static_cast<std::size_t>((sf - FIRST_FORMAT) * FORMAT_COUNT + (df - FIRST_FORMAT));
}

} // namespace Vexa::PixelCodec
