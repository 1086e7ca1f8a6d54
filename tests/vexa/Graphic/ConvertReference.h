/*
 * Converts a rectangle between two surfaces pixel by pixel, giving tests an expected result to
 * compare with. ReferenceConvert locks both surfaces and picks a source position for each
 * destination pixel, ReferencePixel decides between skipping, raw copying and converting, and
 * ReferenceRead supplies the colour.
 */
#pragma once
// The slow per-pixel copy the specialised row routines are checked against: one ReadPixelARGB and
// one WritePixelARGB a pixel, with palette sources looked up by hand and same-format pixels copied as
// bytes. Rectangles must lie inside their surfaces.

#include "vexa/Graphic/ISurfaceBuffer.h"
#include "vexa/Graphic/PixelAccess.h"

#include <algorithm>
#include <cstring>

namespace surfacetest
{

inline bool IsPaletteFormat(Vexa::PIXELFORMAT f)
{
    return f == Vexa::PIXELFORMAT_P8X8R8G8B8 || f == Vexa::PIXELFORMAT_P8A8R8G8B8;
}

inline Vexa::COLOR_A8R8G8B8 ReferenceRead(Vexa::ISurfaceBufferInfo& v, int x, int y)
{
    if (IsPaletteFormat(v.GetFormat()))
    {
        // Palette entries are 4 bytes in the order blue, green, red, alpha. The X variant's fourth
        // byte is ignored and read as opaque.
        const std::uint8_t* e = v.GetPalette() + 4 * v.GetLinePointer(y)[x];
        return {e[0], e[1], e[2], v.GetFormat() == Vexa::PIXELFORMAT_P8X8R8G8B8 ? std::uint8_t{255} : e[3]};
    }
    Vexa::COLOR_A8R8G8B8 c{};
    Vexa::ReadPixelARGB(v, x, y, c);
    return c;
}

inline void ReferencePixel(Vexa::ISurfaceBufferInfo& dv, int dx, int dy, Vexa::ISurfaceBufferInfo& sv, int sx, int sy)
{
    const Vexa::PIXELFORMAT sf = sv.GetFormat(), df = dv.GetFormat();
    // Formats 9 and 10 are accepted as sources but not as destinations; other values leave the
    // destination untouched.
    if (sf < 2 || sf > 10 || df < 2 || df > 8)
        return;
    // Comes before the conversion so that unused bits survive: an X8R8G8B8 pixel {1, 2, 3, 4}
    // keeps its 4, where a conversion would write 255.
    if (sf == df)
    {
        const int bytes = Vexa::GetBitsPerPixel(sf) / 8;
        std::memcpy(dv.GetLinePointer(dy) + dx * bytes, sv.GetLinePointer(sy) + sx * bytes, bytes);
        return;
    }
    Vexa::WritePixelARGB(dv, dx, dy, ReferenceRead(sv, sx, sy));
}

inline void ReferenceConvert(const Vexa::RECT2DI& dr, Vexa::ISurfaceBuffer& dest, Vexa::ISurfaceBuffer& src,
                             const Vexa::RECT2DI& sr)
{
    boost::shared_ptr<Vexa::ISurfaceBufferInfo> sv, dv;
    src.Lock(sv);
    dest.Lock(dv);
    // Steps are 16.16 fixed point, cut down. The destination rectangle must not be empty, as its
    // sides are the divisors.
    const std::uint32_t stepX = static_cast<std::uint32_t>(sr.w) * 65536u / static_cast<std::uint32_t>(dr.w);
    const std::uint32_t stepY = static_cast<std::uint32_t>(sr.h) * 65536u / static_cast<std::uint32_t>(dr.h);
    const bool equal = sr.w == dr.w && sr.h == dr.h;
    for (int k = 0; k < dr.h; ++k)
    {
        const int sy = equal ? k : static_cast<int>(std::min<std::uint32_t>((k * stepY + 0x7FFF) >> 16, sr.h - 1));
        for (int j = 0; j < dr.w; ++j)
        {
            // Adding 0x7FFF rounds to the nearest column with halves going down. The cap stops an
            // enlargement running past the end: from 2 to 7 columns the step is 18724, and j = 6
            // gives 145111 >> 16 = 2, cut to 1.
            const int sx =
                equal ? j : static_cast<int>(std::min<std::uint32_t>((j * stepX + 0x7FFF) >> 16, sr.w - 1));
            ReferencePixel(*dv, dr.x + j, dr.y + k, *sv, sr.x + sx, sr.y + sy);
        }
    }
    dest.Unlock();
    src.Unlock();
}

} // namespace surfacetest
