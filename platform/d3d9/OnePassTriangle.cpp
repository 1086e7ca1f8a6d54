#include "platform/d3d9/OnePassTriangle.h"

#include "platform/d3d9/ColorMath.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/WideRows.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace platform::d3d9
{
namespace
{
// Spans are cut into chunks of this many pixels, each starting from its own position, as the general
// path's buffers cut them.
constexpr int kChunk = 128;
constexpr int kBatch = 64;

// u and v of a stage's texture in texels, side by side in the two lanes: the plane c + dx * x + dy * y
// of each, evaluated in the same double operations as Plane::At.
struct PlanePair
{
    __m128d c, dx, dy;
    __m128d At(__m128d x, __m128d y) const
    {
        return _mm_add_pd(_mm_add_pd(c, _mm_mul_pd(dx, x)), _mm_mul_pd(dy, y));
    }
};

// Whether both planes' values over the triangle's bounding box (columns x0 to x1) lie well inside the range
// the pass's stepping covers, so that every span of the triangle may be stepped without a check (a plane's
// extremes over a box lie at its corners).
bool InsideStepRange(const Triangle& tri, double x0, double x1, const PlanePair& p)
{
    const __m128d limit = _mm_set1_pd(8000.0); // texels, well short of the stepping's 8192
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d top = _mm_set1_pd(double(tri.minY)), bottom = _mm_set1_pd(double(tri.maxY));
    __m128d inside = _mm_castsi128_pd(_mm_set1_epi32(-1));
    for (const double x : {x0, x1})
    {
        const __m128d vx = _mm_set1_pd(x);
        // Not below the limit (NaN included) clears the lane.
        inside = _mm_and_pd(inside, _mm_cmplt_pd(_mm_andnot_pd(sign, p.At(vx, top)), limit));
        inside = _mm_and_pd(inside, _mm_cmplt_pd(_mm_andnot_pd(sign, p.At(vx, bottom)), limit));
    }
    return _mm_movemask_pd(inside) == 3;
}

// Whether every pixel's linear footprint lies inside the texture, with a margin for the rounding of
// the spans' positions. The planes' values at the pixel centres a triangle covers lie between their
// values at its vertices (a rectangle's: at its corner pixels). A span's positions, its start rounded
// to 1/65536 texel and up to kChunk - 1 steps rounded alike, stay within kChunk / 2 of those 1/65536
// texel; the taps of a position p (the offset taken) are floor(p + 1/512) and the texel after it.
bool FootprintsInside(const Triangle& tri, const Plane& u, const Plane& v, double offset,
                      const TextureView& tex)
{
    // Texels kept clear of the edges. A position lies within kChunk / 2 / 65536 (1/1024) texel of the
    // planes' value; the taps' rounding up by 1/512 gives room below and asks for that much more above
    // (193/65536 texel in all there).
    constexpr double kLow = 1.0 / 1024.0, kHigh = 1.0 / 256.0;
    static_assert(kChunk / 2 <= 64, "a span's rounding stays within the margin");
    const double uMax = tex.width - 1 - kHigh, vMax = tex.height - 1 - kHigh;
    double xs[4], ys[4];
    int corners = 3;
    if (tri.rectangle)
    {
        const double x0 = tri.rectX0, x1 = tri.rectX1 - 1, y0 = tri.minY, y1 = tri.maxY;
        const double rx[4] = {x0, x1, x0, x1}, ry[4] = {y0, y0, y1, y1};
        std::copy(rx, rx + 4, xs);
        std::copy(ry, ry + 4, ys);
        corners = 4;
    }
    else
    {
        for (int i = 0; i < 3; ++i)
        {
            xs[i] = double(tri.edges[i].xa) / 256.0;
            ys[i] = double(tri.edges[i].ya) / 256.0;
        }
    }
    for (int i = 0; i < corners; ++i)
    {
        const double pu = u.At(xs[i], ys[i]) - offset, pv = v.At(xs[i], ys[i]) - offset;
        // NaN fails.
        if (!(pu >= kLow && pu <= uMax && pv >= kLow && pv <= vMax))
            return false;
    }
    return true;
}

// Where the spans of a triangle's rows go: from row y on, the span of each row of the bands, from
// rows of the target at base.
struct RowWalk
{
    const Triangle& tri;
    const RowBands& bands;
    int y;
    // The rows before bandEnd are the bands': bands are looked up once a band, not once a row.
    int bandEnd;
};

// Adds the spans of the walk's rows to batch (as the chunks of SpanStart that the pass's batch takes)
// until the batch is full or the rows end, the walker and walk.y left at the first row not added.
// No calls but the walker's skips between bands: the walker's bounds stay in registers.
template <SpanWalker::Shape S>
int FillBatch(RowWalk& walk, SpanWalker& walker, const PlanePair& uv, __m128d offset, std::uint8_t* base,
              std::size_t pitch, SpanStart* batch, int count)
{
    const Triangle& tri = walk.tri;
    const RowBands& bands = walk.bands;
    const __m128d fixedOne = _mm_set1_pd(65536.0);
    for (int& y = walk.y; y <= tri.maxY; ++y, walker.NextOf<S>())
    {
        if (y >= walk.bandEnd) [[unlikely]]
        {
            if (!bands.Has(y))
            {
                // On to the bands' next row (the loop's own step makes the last move), skipping on a
                // copy so that the walker itself may stay in registers.
                const int to = std::min(NextBandRow(bands, y), tri.maxY + 1);
                SpanWalker skipped = walker;
                skipped.Skip(to - y - 1);
                walker = skipped;
                y = to - 1;
                continue;
            }
            walk.bandEnd = (y / bands.height + 1) * bands.height;
        }
        int xs, xe;
        walker.SpanOf<S>(xs, xe);
        if (xs >= xe)
            continue;
        if (count + (xe - xs + kChunk - 1) / kChunk > kBatch) [[unlikely]]
            return count;
        std::uint8_t* const row = base + std::size_t(y) * pitch;
        if (y < tri.maxY)
            __builtin_prefetch(row + pitch + std::size_t(xs) * 4, 1);
        std::uint32_t* const pixels = reinterpret_cast<std::uint32_t*>(row);
        const __m128d vy = _mm_set1_pd(double(y));
        for (int x = xs; x < xe; x += kChunk)
        {
            // AffineFixed(u.At(x, y) - offset) and the same of v, in the two lanes.
            const __m128i s =
                _mm_cvtpd_epi32(_mm_mul_pd(_mm_sub_pd(uv.At(_mm_set1_pd(double(x)), vy), offset), fixedOne));
            batch[count++] = SpanStart{pixels + x, std::min(kChunk, xe - x), _mm_cvtsi128_si32(s),
                                       _mm_cvtsi128_si32(_mm_shuffle_epi32(s, 1))};
        }
    }
    return count;
}

// How the triangle's batches are shaded: the pass, its input, the positions' steps a pixel, and whether
// every pixel's footprint lies inside the texture (see FootprintsInside).
struct BatchShading
{
    const OneStagePass& pass;
    const OneStageInput& in;
    std::int32_t dsu, dsv;
    bool inside;
};

// Shades a batch of the triangle's spans. When they step one texel a pixel along a texel row, those
// that read their texels in place are shaded so (the spans cover pixels no other span does, so their
// order does not matter).
void ShadeBatch(SpanStart* batch, int count, const BatchShading& shading)
{
    const OneStagePass& pass = shading.pass;
    const OneStageInput& in = shading.in;
    const std::int32_t dsu = shading.dsu, dsv = shading.dsv;
    if (dsu == 65536 && dsv == 0)
    {
        int kept = 0;
        for (int k = 0; k < count; ++k)
        {
            const SpanStart& sp = batch[k];
            int tx, ty;
            if (OneTexelSteps(in.sampler, AffineSteps{sp.su, dsu, sp.sv, dsv}, in.tex, sp.n, tx, ty))
                pass.ShadeDirect(in, in.tex.texels + std::size_t(ty) * in.tex.pitch + tx, sp.n, sp.dst);
            else
                batch[kept++] = sp;
        }
        count = kept;
    }
    if (count > 0)
        pass.ShadeSpans(in, dsu, dsv, batch, count, shading.inside);
}

// Shades the walk's spans a batch at a time.
template <SpanWalker::Shape S>
void ShadeBatches(RowWalk walk, SpanWalker walker, const PlanePair& uv, __m128d offset, std::uint8_t* base,
                  std::size_t pitch, const BatchShading& shading)
{
    SpanStart batch[kBatch];
    while (walk.y <= walk.tri.maxY)
        ShadeBatch(batch, FillBatch<S>(walk, walker, uv, offset, base, pitch, batch, 0), shading);
}

#if defined(VEXA_D3D9_AVX2)
// The planes of u and v for four pixels at once, each lane in Plane::At's double operations.
struct WidePlanes
{
    __m256d cu, dxu, dyu, cv, dxv, dyv;
};

// Adds the spans of rows y .. end - 1 (each one chunk at most) to batch, four rows at a time, as
// FillBatch adds them, until the batch has no room for four more or the rows end; y is left at the
// first row not added. The batch holds three spans more than kBatch: a row without a span writes
// one that the next overwrites.
template <SpanWalker::Shape S>
__attribute__((target("avx2"))) int FillBatchWide(WideRows<S>& rows, int& y, int end, const WidePlanes& p,
                                                  double offset, std::uint8_t* base, std::size_t pitch,
                                                  SpanStart* batch, int count)
{
    static_assert(offsetof(SpanStart, su) == offsetof(SpanStart, n) + 4 &&
                      offsetof(SpanStart, sv) == offsetof(SpanStart, n) + 8 &&
                      sizeof(SpanStart) >= offsetof(SpanStart, n) + 16,
                  "a span's count and positions are 16 bytes after its pixels");
    const __m256d off = _mm256_set1_pd(offset), fixedOne = _mm256_set1_pd(65536.0);
    const __m256i step = _mm256_setr_epi64x(0, 1, 2, 3);
    for (; y < end && count <= kBatch - 4; y += 4, rows.Next())
    {
        __m128i x0, n;
        int have = rows.Spans(x0, n);
        if (end - y < 4)
            have &= (1 << (end - y)) - 1;
        const __m128i ys = _mm_add_epi32(_mm_set1_epi32(y), _mm_setr_epi32(0, 1, 2, 3));
        const __m256d vx = _mm256_cvtepi32_pd(x0), vy = _mm256_cvtepi32_pd(ys);
        // AffineFixed(u.At(x, y) - offset) and the same of v, a row a lane.
        const __m128i su = _mm256_cvtpd_epi32(_mm256_mul_pd(
            _mm256_sub_pd(
                _mm256_add_pd(_mm256_add_pd(p.cu, _mm256_mul_pd(p.dxu, vx)), _mm256_mul_pd(p.dyu, vy)), off),
            fixedOne));
        const __m128i sv = _mm256_cvtpd_epi32(_mm256_mul_pd(
            _mm256_sub_pd(
                _mm256_add_pd(_mm256_add_pd(p.cv, _mm256_mul_pd(p.dxv, vx)), _mm256_mul_pd(p.dyv, vy)), off),
            fixedOne));
        // The rows' first pixels: the row's start and four bytes a column.
        const __m256i rowsAt =
            _mm256_add_epi64(_mm256_set1_epi64x(std::int64_t(base + std::size_t(y) * pitch)),
                             _mm256_mul_epu32(step, _mm256_set1_epi64x(std::int64_t(pitch))));
        alignas(32) std::uint32_t* dst[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(dst),
                           _mm256_add_epi64(rowsAt, _mm256_slli_epi64(_mm256_cvtepi32_epi64(x0), 2)));
        // Each row's count and positions side by side, as the span holds them.
        const __m128i a = _mm_unpacklo_epi32(n, sv), b = _mm_unpacklo_epi32(su, _mm_setzero_si128());
        const __m128i c = _mm_unpackhi_epi32(n, sv), d = _mm_unpackhi_epi32(su, _mm_setzero_si128());
        const __m128i lanes[4] = {_mm_unpacklo_epi32(a, b), _mm_unpackhi_epi32(a, b),
                                  _mm_unpacklo_epi32(c, d), _mm_unpackhi_epi32(c, d)};
        for (int k = 0; k < 4; ++k)
        {
            SpanStart& sp = batch[count];
            sp.dst = dst[k];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&sp.n), lanes[k]);
            if (have >> k & 1)
                __builtin_prefetch(dst[k], 1);
            count += have >> k & 1;
        }
    }
    return count;
}

// ShadeBatches for a triangle whose spans are each one chunk at most, walked four rows at a time.
template <SpanWalker::Shape S>
__attribute__((target("avx2"))) void ShadeBatchesWide(RowWalk walk, SpanWalker walker, const PlanePair& uv,
                                                      double offset, std::uint8_t* base, std::size_t pitch,
                                                      const BatchShading& shading)
{
    const Triangle& tri = walk.tri;
    const RowBands& bands = walk.bands;
    // Lane 0 of the pair is u's, lane 1 v's.
    alignas(16) double c[2], dx[2], dy[2];
    _mm_store_pd(c, uv.c);
    _mm_store_pd(dx, uv.dx);
    _mm_store_pd(dy, uv.dy);
    const WidePlanes p{_mm256_set1_pd(c[0]), _mm256_set1_pd(dx[0]), _mm256_set1_pd(dy[0]),
                       _mm256_set1_pd(c[1]), _mm256_set1_pd(dx[1]), _mm256_set1_pd(dy[1])};
    SpanStart batch[kBatch + 3];
    int count = 0;
    for (int y = tri.minY; y <= tri.maxY;)
    {
        // The rows of one band at a time, the walker moved on to each.
        if (!bands.Has(y))
        {
            const int to = std::min(NextBandRow(bands, y), tri.maxY + 1);
            walker.Skip(to - y);
            y = to;
            continue;
        }
        const int end =
            bands.count == 1 ? tri.maxY + 1 : std::min(tri.maxY + 1, (y / bands.height + 1) * bands.height);
        const int from = y;
        WideRows<S> rows(walker);
        while (y < end)
        {
            count = FillBatchWide<S>(rows, y, end, p, offset, base, pitch, batch, count);
            if (y < end)
            {
                ShadeBatch(batch, count, shading);
                count = 0;
            }
        }
        y = end;
        if (y <= tri.maxY)
            walker.Skip(end - from);
    }
    ShadeBatch(batch, count, shading);
}
#endif
} // namespace

bool ShadeOnePassTriangle(const Triangle& tri, bool perspective, const DrawShading& draw,
                          const RowBands& bands)
{
    // A row of the target must fit one batch (see FillBatch): wider targets than any the engine makes
    // go the general way.
    if (!draw.onePassDraw || perspective || tri.clipX1 - tri.clipX0 > kChunk * kBatch)
        return false;
    const TextureView& tex = draw.onePassInput.tex;
    const Plane& pu = tri.a[kAttrTex0];
    const Plane& pv = tri.a[kAttrTex0 + 1];
    const double w = tex.width, h = tex.height;
    const Plane u{pu.c * w, pu.dx * w, pu.dy * w}, v{pv.c * h, pv.dx * h, pv.dy * h};
    // Mapped perhaps one texel per pixel: the general path reads such triangles' texels in place.
    if (u.dx == 1.0 && u.dy == 0.0 && v.dx == 0.0 && v.dy == 1.0)
        return false;
    const PlanePair uv{_mm_set_pd(v.c, u.c), _mm_set_pd(v.dx, u.dx), _mm_set_pd(v.dy, u.dy)};
    double x0, x1;
    StepRangeColumns(tri, x0, x1);
    if (!InsideStepRange(tri, x0, x1, uv))
        return false;
    Surface& color = draw.color;
    // Rows from the surface's first one: Row(0) settles the whole surface.
    std::uint8_t* const base = color.Row(0);
    // A texture that is the target itself changes under earlier spans: not batched.
    if (tex.texels == reinterpret_cast<const std::uint32_t*>(base))
        return false;

    // One diffuse colour over the triangle, as the general path finds and rounds it.
    std::uint32_t diffuse;
    if (tri.flatDiffuse)
    {
        diffuse = PackArgb(ToByte(tri.diffuse[3]), ToByte(tri.diffuse[0]), ToByte(tri.diffuse[1]),
                           ToByte(tri.diffuse[2]));
    }
    else
    {
        for (int k = 0; k < 4; ++k)
        {
            const Plane& p = tri.a[kAttrDiffuse + k];
            if (p.dx != 0.0 || p.dy != 0.0)
                return false;
        }
        diffuse = PackArgb(ToByte(float(tri.a[3].c)), ToByte(float(tri.a[0].c)), ToByte(float(tri.a[1].c)),
                           ToByte(float(tri.a[2].c)));
    }
    OneStageInput in = draw.onePassInput;
    in.diffuse = diffuse;
    in.passTexture = diffuse == 0xFFFFFFFFu && draw.modulatesTexture;
    in.fadeTexture = !in.passTexture && (diffuse | 0xFF000000u) == 0xFFFFFFFFu && draw.modulatesTexture &&
                     tex.alphaOr == 0xFF000000u;
    const BatchShading shading{draw.oneStage, in, AffineFixed(u.dx), AffineFixed(v.dx),
                               FootprintsInside(tri, u, v, draw.onePassOffset, tex)};
    const __m128d offset = _mm_set1_pd(draw.onePassOffset);

    const std::size_t pitch = color.Pitch();
    const SpanWalker walker(tri);
    const RowWalk walk{tri, bands, tri.minY, bands.count == 1 ? tri.maxY + 1 : tri.minY};
    // Spans of one chunk at most (see StepRangeColumns) are walked four rows at a time when the pass
    // has AVX2.
#if defined(VEXA_D3D9_AVX2)
    const bool wide = x1 - x0 <= kChunk;
#endif
    const auto shade = [&](auto shape)
    {
        constexpr SpanWalker::Shape kShape = decltype(shape)::value;
#if defined(VEXA_D3D9_AVX2)
        if constexpr (kShape != SpanWalker::Shape::kAny)
            if (wide)
                return ShadeBatchesWide<kShape>(walk, walker, uv, draw.onePassOffset, base, pitch, shading);
#endif
        ShadeBatches<kShape>(walk, walker, uv, offset, base, pitch, shading);
    };
    using Shape = SpanWalker::Shape;
    switch (walker.EdgeShape())
    {
    case Shape::kTwoLower:
        shade(std::integral_constant<Shape, Shape::kTwoLower>{});
        break;
    case Shape::kTwoUpper:
        shade(std::integral_constant<Shape, Shape::kTwoUpper>{});
        break;
    case Shape::kFlat:
        shade(std::integral_constant<Shape, Shape::kFlat>{});
        break;
    default:
        shade(std::integral_constant<Shape, Shape::kAny>{});
        break;
    }
    if (bands.count == 1)
        color.Touch();
    return true;
}

} // namespace platform::d3d9
