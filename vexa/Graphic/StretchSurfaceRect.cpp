/*
 * Scales a rectangle of one surface into another by averaging, with one compiled Filter for each
 * pair of source and destination formats. StretchSurfaceRect settles the rectangles, hands equal
 * sizes to ConvertSurfaceRect, and otherwise locks both surfaces, clips and picks the Filter from
 * FILTERS. For each destination pixel, Filter finds its footprint in the source, lets SampleSpan
 * sum every row the footprint touches, divides by the area and passes the mean to StorePixel. The
 * views must stay locked for as long as a Job refers to them.
 */
#include "vexa/Graphic/StretchSurfaceRect.h"

#include "vexa/Graphic/ConvertSurfaceRect.h"
#include "vexa/Graphic/PixelCodec.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"
#include "vexa/Graphic/SurfaceRect.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace Vexa
{

namespace
{
using PixelCodec::Argb;
using PixelCodec::Codec;
using PixelCodec::FIRST_FORMAT;
using PixelCodec::FORMAT_COUNT;
using PixelCodec::IsPalette;

// Running channel sums in float. SampleSpan fills one per row with horizontal weights, and Filter
// adds those into a total with vertical weights, so a pixel ends up weighted by the product of
// both overlaps.
struct Sums
{
    float a = 0, r = 0, g = 0, b = 0;

    void Add(Argb c, float weight)
    {
        a += static_cast<float>(c >> 24) * weight;
        r += static_cast<float>((c >> 16) & 255) * weight;
        g += static_cast<float>((c >> 8) & 255) * weight;
        b += static_cast<float>(c & 255) * weight;
    }
    void Add(const Sums& s, float weight)
    {
        a += s.a * weight;
        r += s.r * weight;
        g += s.g * weight;
        b += s.b * weight;
    }
};

// The span sampler of a source format: channel sums over [x0, x1) of one row, each pixel weighted by
// its overlap with the span.
template <int S>
Sums SampleSpan(const std::uint8_t* row, const std::uint8_t* palette, float x0, float x1)
{
    constexpr int sb = Codec<S>::bytes;
    Sums s;
    // For the span [1.25, 3.5) pixel 1 weighs 0.75, pixel 2 weighs 1 and pixel 3 weighs 0.5. The
    // weights add up to 2.25, the span's length, which is what lets Filter divide by the area. A
    // span inside a single pixel takes the early return with its own length as weight.
    const int x0i = static_cast<int>(x0), x1i = static_cast<int>(x1);
    const float fx0 = x0 - static_cast<float>(x0i), fx1 = x1 - static_cast<float>(x1i);
    if (x0i == x1i)
    {
        s.Add(Codec<S>::Read(row + x0i * sb, palette), x1 - x0);
        return s;
    }
    s.Add(Codec<S>::Read(row + x0i * sb, palette), 1.0f - fx0);
    int x = x0i + 1;
    for (; x + 4 <= x1i; x += 4)
    {
        s.Add(Codec<S>::Read(row + x * sb, palette), 1.0f);
        s.Add(Codec<S>::Read(row + (x + 1) * sb, palette), 1.0f);
        s.Add(Codec<S>::Read(row + (x + 2) * sb, palette), 1.0f);
        s.Add(Codec<S>::Read(row + (x + 3) * sb, palette), 1.0f);
    }
    for (; x < x1i; ++x)
        s.Add(Codec<S>::Read(row + x * sb, palette), 1.0f);
    // A span that ends on a pixel boundary does not overlap pixel x1i. At the right edge of the
    // surface x1i equals the width, so this test also keeps the read inside the row.
    if (fx1 != 0.0f)
        s.Add(Codec<S>::Read(row + x1i * sb, palette), fx1);
    return s;
}

// Drops the fraction, so 127.9 becomes 127, and caps larger means so that the result fits the
// eight bits of a channel.
std::uint32_t Channel(float mean)
{
    return mean > 255.0f ? 255u : static_cast<std::uint32_t>(mean);
}

// Stores the averaged colour at the precision of the source format, then converts that pixel into
// the destination as ConvertSurfaceRect would. Palette sources have no pixel of their own to store
// the mean in: their averaged colour goes to the destination directly.
template <int S, int D>
void StorePixel(std::uint8_t* dst, Argb mean)
{
    if constexpr (IsPalette(D))
    {
        // Palette destinations get nothing.
    }
    else if constexpr (IsPalette(S))
    {
        Codec<D>::Write(dst, mean);
    }
    else
    {
        // Writing and reading back through the source codec is what reduces the mean to the
        // source's precision; four bytes are the room allowed for one such pixel.
        std::uint8_t pixel[4] = {};
        Codec<S>::Write(pixel, mean);
        if constexpr (S == D)
            std::memcpy(dst, pixel, Codec<S>::bytes);
        else
            Codec<D>::Write(dst, Codec<S>::Read(pixel, nullptr));
    }
}

// What a Filter needs for one call. The clipping happens after construction, so the rectangles are
// ready for Filter once StretchSurfaceRect has cut them and found neither empty.
struct Job
{
    ISurfaceBufferInfo& src;
    ISurfaceBufferInfo& dst;
    RECT2DI sr;
    RECT2DI dr;
};

// Both rectangles must be non-empty and inside their surfaces, since the scales divide by the
// destination size and the row pointers are not checked. Reducing 3 columns to 2 gives scaleX 1.5,
// so the footprints are [0, 1.5) and [1.5, 3), relative to sr.x.
template <int S, int D>
void Filter(const Job& job)
{
    const std::uint8_t* palette = job.src.GetPalette();
    const float srcWidth = static_cast<float>(job.src.GetWidth());
    const float srcHeight = static_cast<float>(job.src.GetHeight());
    const float scaleX = static_cast<float>(job.sr.w) / static_cast<float>(job.dr.w);
    const float scaleY = static_cast<float>(job.sr.h) / static_cast<float>(job.dr.h);
    for (int k = 0; k < job.dr.h; ++k)
    {
        const float y0 = static_cast<float>(job.sr.y) + scaleY * static_cast<float>(k);
        float y1 = static_cast<float>(job.sr.y) + scaleY * static_cast<float>(k + 1);
        // Float rounding can put the last edge slightly past the surface. Capped to the height, it
        // leaves fy1 at 0, and the row after the last one is not read.
        if (y1 >= srcHeight)
            y1 = srcHeight;
        const int y0i = static_cast<int>(y0), y1i = static_cast<int>(y1);
        const float fy0 = y0 - static_cast<float>(y0i), fy1 = y1 - static_cast<float>(y1i);
        std::uint8_t* out = job.dst.GetLinePointer(job.dr.y + k) + job.dr.x * Codec<D>::bytes;
        for (int j = 0; j < job.dr.w; ++j)
        {
            const float x0 = static_cast<float>(job.sr.x) + scaleX * static_cast<float>(j);
            float x1 = static_cast<float>(job.sr.x) + scaleX * static_cast<float>(j + 1);
            if (x1 >= srcWidth)
                x1 = srcWidth;
            Sums total;
            // When enlarging, a footprint often lies within one source row; its weight is then the
            // footprint's height.
            if (y0i == y1i)
            {
                total.Add(SampleSpan<S>(job.src.GetLinePointer(y0i), palette, x0, x1), y1 - y0);
            }
            else
            {
                total.Add(SampleSpan<S>(job.src.GetLinePointer(y0i), palette, x0, x1), 1.0f - fy0);
                for (int y = y0i + 1; y < y1i; ++y)
                    total.Add(SampleSpan<S>(job.src.GetLinePointer(y), palette, x0, x1), 1.0f);
                if (fy1 != 0.0f)
                    total.Add(SampleSpan<S>(job.src.GetLinePointer(y1i), palette, x0, x1), fy1);
            }
            const float area = (x1 - x0) * (y1 - y0);
            const Argb mean = PixelCodec::Make(Channel(total.a / area), Channel(total.r / area),
                                               Channel(total.g / area), Channel(total.b / area));
            StorePixel<S, D>(out + j * Codec<D>::bytes, mean);
        }
    }
}

using FilterFn = void (*)(const Job&);

template <std::size_t... I>
constexpr auto MakeFilterTable(std::index_sequence<I...>)
{
    return std::array<FilterFn, sizeof...(I)>{
        &Filter<FIRST_FORMAT + static_cast<int>(I / FORMAT_COUNT), FIRST_FORMAT + static_cast<int>(I % FORMAT_COUNT)>...};
}

constexpr auto FILTERS = MakeFilterTable(std::make_index_sequence<FORMAT_COUNT * FORMAT_COUNT>());

RECT2DI Whole(ISurfaceBuffer& surface)
{
    const SIZE2DI size = surface.GetSize();
    return RECT2DI{0, 0, size.w, size.h};
}
} // namespace

void StretchSurfaceRect(ISurfaceBuffer& dest, const RECT2DI* destRect, ISurfaceBuffer& src, const RECT2DI* srcRect)
{
    // Decided before locking, so that the plain copy does not lock the surfaces a second time.
    {
        const RECT2DI sr = srcRect ? *srcRect : Whole(src);
        const RECT2DI dr = destRect ? *destRect : Whole(dest);
        if (sr.w == dr.w && sr.h == dr.h)
        {
            ConvertSurfaceRect(destRect, dest, src, srcRect);
            return;
        }
    }

    ScopedSurfaceLock srcLock(src);
    ScopedSurfaceLock dstLock(dest);
    ISurfaceBufferInfo* sv = srcLock.View();
    ISurfaceBufferInfo* dv = dstLock.View();
    // This has to precede any use of the views through their pointers, and the table lookup by
    // their formats.
    if (!PixelCodec::CanCopy(sv, dv))
        return;
    Job job{*sv, *dv, SurfaceRect::Resolve(srcRect, *sv), SurfaceRect::Resolve(destRect, *dv)};
    SurfaceRect::ClipToSurface(job.sr, sv->GetWidth(), sv->GetHeight());
    SurfaceRect::ClipToSurface(job.dr, dv->GetWidth(), dv->GetHeight());
    // A zero-area side has no mean to take (0 / 0): nothing is copied.
    if (SurfaceRect::IsEmpty(job.sr) || SurfaceRect::IsEmpty(job.dr))
        return;
    FILTERS[PixelCodec::PairIndex(sv->GetFormat(), dv->GetFormat())](job);
}

} // namespace Vexa
