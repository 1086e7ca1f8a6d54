/*
 * Copies a rectangle of pixels between two locked surfaces, converting the format on the way.
 * ConvertSurfaceRect resolves and cuts the rectangles, picks one row routine from a compile-time
 * table by the format pair, and calls it once per destination row. Rectangles of equal size use
 * the equal-row table, others the nearest-pixel table with fixed-point steps.
 */
#include "vexa/Graphic/ConvertSurfaceRect.h"

#include "vexa/Graphic/PixelCodec.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"
#include "vexa/Graphic/SurfaceRect.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace Vexa
{

namespace
{
using PixelCodec::Codec;
using PixelCodec::FIRST_FORMAT;
using PixelCodec::FORMAT_COUNT;
using PixelCodec::IsPalette;

// One routine per (source, destination) pair and family, so no row tests a format per pixel.
using EqualRow = void (*)(std::uint8_t* dst, const std::uint8_t* src, int count, const std::uint8_t* palette);
using NearestRow = void (*)(std::uint8_t* dst, const std::uint8_t* src, int count, const std::uint8_t* palette,
                            std::uint32_t step, std::uint32_t lastColumn);

template <int S, int D>
void CopyEqualRow(std::uint8_t* dst, const std::uint8_t* src, int count, const std::uint8_t* palette)
{
    if constexpr (IsPalette(D))
    {
        // Palette destinations get nothing.
    }
    else if constexpr (S == D)
    {
        // Equal formats need no decoding, so the row is copied as raw bytes.
        std::memcpy(dst, src, static_cast<std::size_t>(count) * Codec<S>::bytes);
    }
    else
    {
        constexpr int sb = Codec<S>::bytes, db = Codec<D>::bytes;
        int j = 0;
        // Whole groups of eight go first, the rest singly: 19 pixels take two groups and three
        // single steps.
        for (; j + 8 <= count; j += 8, src += 8 * sb, dst += 8 * db)
        {
            for (int k = 0; k < 8; ++k)
                Codec<D>::Write(dst + k * db, Codec<S>::Read(src + k * sb, palette));
        }
        for (; j < count; ++j, src += sb, dst += db)
            Codec<D>::Write(dst, Codec<S>::Read(src, palette));
    }
}

// Columns are sampled at 16.16 positions starting half a step early (0x7FFF), never past lastColumn.
template <int S, int D>
void CopyNearestRow(std::uint8_t* dst, const std::uint8_t* src, int count, const std::uint8_t* palette,
                    std::uint32_t step, std::uint32_t lastColumn)
{
    if constexpr (!IsPalette(D))
    {
        constexpr int sb = Codec<S>::bytes, db = Codec<D>::bytes;
        std::uint32_t position = 0x7FFF;
        for (int j = 0; j < count; ++j, position += step, dst += db)
        {
            // The upper 16 bits are the source column. Shrinking 4 columns to 2 gives step
            // 0x20000, positions 0x7FFF and 0x27FFF, and so columns 0 and 2.
            const std::uint8_t* p = src + std::min(position >> 16, lastColumn) * sb;
            if constexpr (S == D)
                std::memcpy(dst, p, sb);
            else
                Codec<D>::Write(dst, Codec<S>::Read(p, palette));
        }
    }
}

template <std::size_t... I>
constexpr auto MakeEqualTable(std::index_sequence<I...>)
{
    // The quotient of the index selects the source format and the remainder the destination;
    // PixelCodec::PairIndex has to number the pairs the same way.
    return std::array<EqualRow, sizeof...(I)>{
        &CopyEqualRow<FIRST_FORMAT + static_cast<int>(I / FORMAT_COUNT), FIRST_FORMAT + static_cast<int>(I % FORMAT_COUNT)>...};
}

template <std::size_t... I>
constexpr auto MakeNearestTable(std::index_sequence<I...>)
{
    return std::array<NearestRow, sizeof...(I)>{&CopyNearestRow<FIRST_FORMAT + static_cast<int>(I / FORMAT_COUNT),
                                                                FIRST_FORMAT + static_cast<int>(I % FORMAT_COUNT)>...};
}

constexpr auto EQUAL_ROWS = MakeEqualTable(std::make_index_sequence<FORMAT_COUNT * FORMAT_COUNT>());
constexpr auto NEAREST_ROWS = MakeNearestTable(std::make_index_sequence<FORMAT_COUNT * FORMAT_COUNT>());

// Asks the view for each line's address instead of adding a pitch, so the order of lines in memory
// stays the view's concern.
std::uint8_t* PixelAt(ISurfaceBufferInfo& view, int x, int y, int bytes)
{
    return view.GetLinePointer(y) + static_cast<std::ptrdiff_t>(x) * bytes;
}
} // namespace

void ConvertSurfaceRect(const RECT2DI* destRect, ISurfaceBuffer& dest, ISurfaceBuffer& src, const RECT2DI* srcRect)
{
    ScopedSurfaceLock srcLock(src);
    ScopedSurfaceLock dstLock(dest);
    ISurfaceBufferInfo* sv = srcLock.View();
    ISurfaceBufferInfo* dv = dstLock.View();
    // Nothing below tests the views or formats again; the dereferences and the table index rely on
    // this answer.
    if (!PixelCodec::CanCopy(sv, dv))
        return;
    const PIXELFORMAT sf = sv->GetFormat(), df = dv->GetFormat();
    const std::uint8_t* palette = sv->GetPalette();

    RECT2DI sr = SurfaceRect::Resolve(srcRect, *sv);
    RECT2DI dr = SurfaceRect::Resolve(destRect, *dv);
    const int sb = GetBitsPerPixel(sf) / 8, db = GetBitsPerPixel(df) / 8;
    const std::size_t pair = PixelCodec::PairIndex(sf, df);

    // Compared before any cutting, so a same-size copy that overhangs an edge stays pixel for
    // pixel. Both rectangles are then cut together to keep their pixels paired.
    if (sr.w == dr.w && sr.h == dr.h)
    {
        SurfaceRect::ClipTogether(dr, dv->GetWidth(), dv->GetHeight(), sr, sv->GetWidth(), sv->GetHeight());
        if (SurfaceRect::IsEmpty(dr))
            return;
        const EqualRow row = EQUAL_ROWS[pair];
        for (int k = 0; k < dr.h; ++k)
            row(PixelAt(*dv, dr.x, dr.y + k, db), PixelAt(*sv, sr.x, sr.y + k, sb), dr.w, palette);
        return;
    }

    // Here each rectangle is cut on its own, and the scale follows from the sizes left after
    // cutting.
    SurfaceRect::ClipToSurface(sr, sv->GetWidth(), sv->GetHeight());
    SurfaceRect::ClipToSurface(dr, dv->GetWidth(), dv->GetHeight());
    if (SurfaceRect::IsEmpty(sr) || SurfaceRect::IsEmpty(dr))
        return;
    // Samples past the last column or row (an enlargement of more than two) repeat the last one.
    const auto stepX = static_cast<std::uint32_t>((std::uint64_t{static_cast<std::uint32_t>(sr.w)} << 16) / dr.w);
    // The shift is done in 64 bits because a length of 65536 or more would overflow 32. The empty
    // test above keeps the divisor from being zero.
    const auto stepY = static_cast<std::uint32_t>((std::uint64_t{static_cast<std::uint32_t>(sr.h)} << 16) / dr.h);
    const auto lastColumn = static_cast<std::uint32_t>(sr.w - 1), lastRow = static_cast<std::uint32_t>(sr.h - 1);
    const NearestRow row = NEAREST_ROWS[pair];
    std::uint32_t position = 0x7FFF;
    for (int k = 0; k < dr.h; ++k, position += stepY)
    {
        // Enlarging 1 row to 4 gives step 0x4000; the fourth position, 0x13FFF, would mean row 1,
        // and the minimum holds it at row 0.
        const int sy = sr.y + static_cast<int>(std::min(position >> 16, lastRow));
        row(PixelAt(*dv, dr.x, dr.y + k, db), PixelAt(*sv, sr.x, sy, sb), dr.w, palette, stepX, lastColumn);
    }
}

} // namespace Vexa
