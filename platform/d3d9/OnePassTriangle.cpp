#include "platform/d3d9/OnePassTriangle.h"

#include "platform/d3d9/ColorMath.h"
#include "platform/d3d9/Surface.h"

#include <emmintrin.h>

#include <algorithm>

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

// Whether both planes' values over the triangle's bounding box lie well inside the range the pass's
// stepping covers, so that every span of the triangle may be stepped without a check (a plane's
// extremes over a box lie at its corners).
bool InsideStepRange(const Triangle& tri, const PlanePair& p)
{
    double x0, x1;
    StepRangeColumns(tri, x0, x1);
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

// Shades the walk's spans a batch at a time. When they step one texel a pixel along a texel row, those
// that read their texels in place are shaded so (the spans cover pixels no other span does, so their
// order does not matter).
template <SpanWalker::Shape S>
void ShadeBatches(RowWalk walk, SpanWalker walker, const PlanePair& uv, __m128d offset, std::uint8_t* base,
                  std::size_t pitch, const OneStagePass& pass, const OneStageInput& in, std::int32_t dsu,
                  std::int32_t dsv)
{
    const bool oneTexel = dsu == 65536 && dsv == 0;
    SpanStart batch[kBatch];
    while (walk.y <= walk.tri.maxY)
    {
        int count = FillBatch<S>(walk, walker, uv, offset, base, pitch, batch, 0);
        if (oneTexel)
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
            pass.ShadeSpans(in, dsu, dsv, batch, count);
    }
}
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
    if (!InsideStepRange(tri, uv))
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
    const std::int32_t dsu = AffineFixed(u.dx), dsv = AffineFixed(v.dx);
    const __m128d offset = _mm_set1_pd(draw.onePassOffset);
    const OneStagePass& pass = draw.oneStage;

    const std::size_t pitch = color.Pitch();
    const SpanWalker walker(tri);
    const RowWalk walk{tri, bands, tri.minY, bands.count == 1 ? tri.maxY + 1 : tri.minY};
    switch (walker.EdgeShape())
    {
    case SpanWalker::Shape::kTwoLower:
        ShadeBatches<SpanWalker::Shape::kTwoLower>(walk, walker, uv, offset, base, pitch, pass, in, dsu, dsv);
        break;
    case SpanWalker::Shape::kTwoUpper:
        ShadeBatches<SpanWalker::Shape::kTwoUpper>(walk, walker, uv, offset, base, pitch, pass, in, dsu, dsv);
        break;
    case SpanWalker::Shape::kFlat:
        ShadeBatches<SpanWalker::Shape::kFlat>(walk, walker, uv, offset, base, pitch, pass, in, dsu, dsv);
        break;
    default:
        ShadeBatches<SpanWalker::Shape::kAny>(walk, walker, uv, offset, base, pitch, pass, in, dsu, dsv);
        break;
    }
    if (bands.count == 1)
        color.Touch();
    return true;
}

} // namespace platform::d3d9
