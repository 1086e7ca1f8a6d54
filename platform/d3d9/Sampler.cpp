/*
 * Samples textures with point or linear filtering, one pixel at a time or along spans, applying
 * the address modes at the edges and ORing alphaOr into the texels. FloorToInt and Fixed8 turn
 * float coordinates, measured in texels, into integers, from which PointAt and LinearAt make a
 * pixel; the AVX2 loops for float coordinates fall back on these two when Sample8Avx2 declines a
 * group. SampleSpanAffine steps in 1/65536 texel and may refuse a span, so its result must be
 * checked, while SampleSpan and SampleSpanProjected take any coordinates. HasAvx2 picks the wide
 * versions at run time.
 */
#include "platform/d3d9/Sampler.h"

#include "platform/d3d9/Cpu.h"
#include "platform/d3d9/RowFilter.h"
#include "platform/d3d9/WideCoordinates.h"
#include "platform/d3d9/WideSampler.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::d3d9
{
namespace
{
// Fixed8 multiplies by 256 after this bound is applied, so 256 times the limit has to fit in a
// 32-bit integer.
constexpr float kLimit = kCoordinateLimit;

// NaN fails both ordered comparisons and reaches v == v, which separates it from large negative
// values: NaN gives 0, the others -kLimit. Compiler options that assume there are no NaNs would
// break this.
float Tame(float v)
{
    // NaN and huge values become harmless ones.
    return v > -kLimit ? (v < kLimit ? v : kLimit) : (v == v ? -kLimit : 0.0f);
}

int FloorToInt(float v)
{
    v = Tame(v);
    const int t = _mm_cvttss_si32(_mm_set_ss(v));
    // The conversion truncates toward zero, so negative fractions need one step down: -0.25
    // becomes 0, which is greater than -0.25, and the result is -1. 2.75 stays 2.
    return float(t) > v ? t - 1 : t;
}

// The linear-filter position in 1/256 texel, rounded to nearest: texel s >> 8, weight s & 255.
int Fixed8(float v)
{
    // Subtracting 128, half a texel, gives texel centres weight 0: 1.5 becomes 256, texel 1 alone,
    // while 2.0 becomes 384, texel 1 with weight 128 toward texel 2. The conversion follows the
    // current SSE rounding mode, by default nearest with ties to even.
    return _mm_cvtss_si32(_mm_set_ss(Tame(v) * 256.0f - 128.0f));
}

// Vertical first, then horizontal, each step rounded.
inline std::uint32_t Bilinear(const std::uint32_t* row0, const std::uint32_t* row1, int x0, int x1,
                              std::uint32_t fx, std::uint32_t fy)
{
    // Both steps round, so swapping them could change low bits. BilinearWeighted and the
    // blended-row path in SampleSpanAffine also go vertical first, which keeps their results equal
    // to this one.
    return LerpTexel(LerpTexel(row0[x0], row1[x0], fy), LerpTexel(row0[x1], row1[x1], fy), fx);
}

// The same for two neighbouring texels in each row, four channels at once, with the vertical weights
// (256 - fy and fy in every lane) given.
inline std::uint32_t BilinearWeighted(const std::uint32_t* row0, const std::uint32_t* row1, __m128i wy0,
                                      __m128i wy1, std::uint32_t fx)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i c128 = _mm_set1_epi16(128);
    // Eight bytes are loaded from each row, so the texel to the right of the given one must be
    // readable as well.
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1)), zero);
    // The weights add up to 256, so a lane reaches at most 255 * 256 + 128 = 65408. That fits 16
    // bits unsigned but not signed, hence the logical shift.
    const __m128i v = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wy0), _mm_mullo_epi16(bottom, wy1)), c128), 8);
    // The low four lanes hold the left texel's channels and the high four the right one's.
    // Shifting the products down by 8 bytes then lines the right texel up with the left for the
    // sum.
    const __m128i wx = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - fx)), _mm_set1_epi16(short(fx)));
    const __m128i h = _mm_mullo_epi16(v, wx);
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), c128), 8);
    return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
}

inline std::uint32_t BilinearPair(const std::uint32_t* row0, const std::uint32_t* row1, std::uint32_t fx,
                                  std::uint32_t fy)
{
    return BilinearWeighted(row0, row1, _mm_set1_epi16(short(256 - fy)), _mm_set1_epi16(short(fy)), fx);
}

inline std::uint32_t LinearAt(const TextureView& t, const SamplerSetup& s, int su, int sv)
{
    // The arithmetic shift rounds down and the mask stays non-negative, so the two agree below
    // zero: su -96 is texel -1 with weight 160, as -256 + 160 = -96.
    const int ix = su >> 8, iy = sv >> 8;
    const std::uint32_t fx = std::uint32_t(su & 255), fy = std::uint32_t(sv & 255);
    const std::uint32_t* base = t.texels;
    // As unsigned numbers, negative indices become huge and fail the same test as those too large.
    // Stopping at width - 2 and height - 2 keeps the right and lower neighbours inside; a texture
    // one texel wide or high never passes.
    if (unsigned(ix) < unsigned(t.width - 1) && unsigned(iy) < unsigned(t.height - 1))
    {
        const std::uint32_t* row0 = base + std::size_t(iy) * t.pitch + ix;
        return BilinearPair(row0, row0 + t.pitch, fx, fy) | t.alphaOr;
    }
    // The neighbours are addressed separately because they need not be adjacent: when wrapping at
    // width 4, index 3 pairs column 3 with column 0. BilinearPair could not read those with one
    // load.
    const int x0 = AddressTexel(ix, t.width, s.addressU), x1 = AddressTexel(ix + 1, t.width, s.addressU);
    const int y0 = AddressTexel(iy, t.height, s.addressV), y1 = AddressTexel(iy + 1, t.height, s.addressV);
    return Bilinear(base + std::size_t(y0) * t.pitch, base + std::size_t(y1) * t.pitch, x0, x1, fx, fy) |
           t.alphaOr;
}

std::uint32_t PointAt(const TextureView& t, const SamplerSetup& s, int x, int y)
{
    // Indices already inside the texture are left unchanged by every address mode, so AddressTexel
    // and its possible division are skipped for them.
    if (unsigned(x) >= unsigned(t.width))
        x = AddressTexel(x, t.width, s.addressU);
    if (unsigned(y) >= unsigned(t.height))
        y = AddressTexel(y, t.height, s.addressV);
    return t.texels[std::size_t(y) * t.pitch + std::size_t(x)] | t.alphaOr;
}

#if defined(VEXA_D3D9_AVX2)
// Stores the texels the span sampler hands over.
struct TexelStore
{
    std::uint32_t* out;
    __attribute__((target("avx2"))) void operator()(int i, int count, __m256i texels) const
    {
        // A full store would write past the end of the span when fewer than eight pixels remain.
        if (count == 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), texels);
        else
            StoreFirstAvx2(out + i, count, texels);
    }
};

// Samples along a span stepped in 1/65536 texel from (su, sv), eight at a time.
__attribute__((target("avx2"))) void SpanAffineAvx2(const TextureView& t, const SamplerSetup& s,
                                                    const AffineSteps& steps, int n, std::uint32_t* out)
{
    TexelStore store{out};
    EachEightAvx2(t, s, steps, n, store);
}

using platform::d3d9::Sample8Avx2;

// The same at coordinates u[0 .. 7], v[0 .. 7].
__attribute__((target("avx2"))) inline bool Sample8Avx2(const TextureView& t, const SamplerSetup& s,
                                                        const float* u, const float* v, __m256i& texels)
{
    return Sample8Avx2(t, s, _mm256_loadu_ps(u), _mm256_loadu_ps(v), texels);
}

// Samples at coordinates given per pixel, eight at a time.
__attribute__((target("avx2"))) void CoordinateSpanAvx2(const TextureView& t, const SamplerSetup& s,
                                                        const float* u, const float* v, int n,
                                                        std::uint32_t* out)
{
    alignas(32) float pu[8], pv[8];
    for (int i = 0; i < n; i += 8)
    {
        const int count = std::min(8, n - i);
        __m256i texels;
        if (count == 8)
        {
            if (Sample8Avx2(t, s, u + i, v + i, texels))
            {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), texels);
                continue;
            }
        }
        else
        {
            // The last pixel's coordinates repeated in the lanes past the span.
            std::fill(std::copy_n(u + i, count, pu), pu + 8, u[i + count - 1]);
            std::fill(std::copy_n(v + i, count, pv), pv + 8, v[i + count - 1]);
            if (Sample8Avx2(t, s, pu, pv, texels))
            {
                StoreFirstAvx2(out + i, count, texels);
                continue;
            }
        }
        // Reached when Sample8Avx2 returned false for this group. It reads u and v directly
        // instead of the padded copies, and count keeps it within the span.
        for (int j = 0; j < count; ++j)
            out[i + j] = s.linear ? LinearAt(t, s, Fixed8(u[i + j]), Fixed8(v[i + j]))
                                  : PointAt(t, s, FloorToInt(u[i + j]), FloorToInt(v[i + j]));
    }
}

// SampleSpanProjected eight pixels a step, the coordinates made in registers: lanes past the span
// repeat its last pixel.
__attribute__((target("avx2"))) void ProjectedSpanAvx2(const TextureView& t, const SamplerSetup& s, float u0,
                                                       float du, float v0, float dv, const float* w, int n,
                                                       std::uint32_t* out)
{
    const __m256 vu0 = _mm256_set1_ps(u0), vdu = _mm256_set1_ps(du), vv0 = _mm256_set1_ps(v0),
                 vdv = _mm256_set1_ps(dv);
    const __m256 lanes = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    for (int i = 0; i < n; i += 8)
    {
        const int count = std::min(8, n - i);
        // Pixel indices below 2^24 are exact in float, so these are float(i + lane).
        __m256 index = _mm256_add_ps(_mm256_set1_ps(float(i)), lanes);
        __m256 vw;
        if (count == 8)
        {
            vw = _mm256_loadu_ps(w + i);
        }
        else
        {
            alignas(32) float pw[8];
            // With n 10 the second step has count 2: the weights are w[8], w[9], w[9] and so on,
            // and capping index at 9 matches them, so the spare lanes compute pixel 9 again
            // without reading beyond w.
            std::fill(std::copy_n(w + i, count, pw), pw + 8, w[n - 1]);
            vw = _mm256_load_ps(pw);
            index = _mm256_min_ps(index, _mm256_set1_ps(float(n - 1)));
        }
        // The operations follow the order of the scalar loop in SampleSpanProjected. A fused
        // multiply-add would skip one rounding and could move a sample to another texel or weight.
        const __m256 u = _mm256_mul_ps(_mm256_add_ps(vu0, _mm256_mul_ps(vdu, index)), vw);
        const __m256 v = _mm256_mul_ps(_mm256_add_ps(vv0, _mm256_mul_ps(vdv, index)), vw);
        __m256i texels;
        if (Sample8Avx2(t, s, u, v, texels))
        {
            if (count == 8)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), texels);
            else
                StoreFirstAvx2(out + i, count, texels);
            continue;
        }
        alignas(32) float pu[8], pv[8];
        _mm256_store_ps(pu, u);
        _mm256_store_ps(pv, v);
        for (int j = 0; j < count; ++j)
            out[i + j] = s.linear ? LinearAt(t, s, Fixed8(pu[j]), Fixed8(pv[j]))
                                  : PointAt(t, s, FloorToInt(pu[j]), FloorToInt(pv[j]));
    }
}
#endif

} // namespace

// Brings any index into 0 to size - 1. The size must be at least 1, since the mirror and wrap
// cases work modulo a multiple of it.
int AddressTexel(int i, int size, DWORD mode)
{
    switch (mode)
    {
    case D3DTADDRESS_MIRROR:
    {
        const int period = 2 * size;
        int m = i % period;
        if (m < 0)
            m += period;
        // The second half of the period runs backwards and repeats the edge texel. At size 4,
        // index 5 gives 8 - 1 - 5 = 2, and index -1 becomes 7, then 0.
        return m < size ? m : period - 1 - m;
    }
    case D3DTADDRESS_CLAMP:
    case D3DTADDRESS_BORDER:
        return i < 0 ? 0 : (i >= size ? size - 1 : i);
    default:
    {
        // For a power of two the mask also wraps negative indices, thanks to two's complement: at
        // size 8, -3 & 7 is 5. Other sizes need the remainder, which takes the dividend's sign: at
        // size 6, -1 % 6 is -1, corrected to 5.
        if ((size & (size - 1)) == 0)
            return i & (size - 1);
        int m = i % size;
        return m < 0 ? m + size : m;
    }
    }
}

// Together with LinearPosition, this gives RectScaler the same conversions that SamplePoint and
// SampleLinear use, so its tables cannot drift from the single-pixel results.
int PointTexel(float u)
{
    return FloorToInt(u);
}

int LinearPosition(float u)
{
    return Fixed8(u);
}

std::uint32_t SamplePoint(const TextureView& tex, const SamplerSetup& s, float u, float v)
{
    return PointAt(tex, s, FloorToInt(u), FloorToInt(v));
}

std::uint32_t SampleLinear(const TextureView& tex, const SamplerSetup& s, float u, float v)
{
    return LinearAt(tex, s, Fixed8(u), Fixed8(v));
}

#if defined(VEXA_D3D9_AVX2)
// Takes eight positions in 1/65536 texel and samples them one by one through the scalar functions.
// For linear filtering the half texel must already have been subtracted, since LinearAt takes the
// integer part as the left tap.
__attribute__((target("avx2"))) __m256i SampleEachAvx2(const TextureView& t, const SamplerSetup& s, __m256i u,
                                                       __m256i v)
{
    alignas(32) std::int32_t pu[8], pv[8];
    alignas(32) std::uint32_t texels[8];
    if (s.linear)
    {
        // Adding 128 rounds to the nearest 1/256 texel: 40000 becomes 40128 >> 8 = 156, texel 0
        // with weight 156. The point case below shifts by 16 without rounding, because it needs
        // the floor.
        const __m256i c128 = _mm256_set1_epi32(128);
        _mm256_store_si256(reinterpret_cast<__m256i*>(pu), _mm256_srai_epi32(_mm256_add_epi32(u, c128), 8));
        _mm256_store_si256(reinterpret_cast<__m256i*>(pv), _mm256_srai_epi32(_mm256_add_epi32(v, c128), 8));
        for (int j = 0; j < 8; ++j)
            texels[j] = LinearAt(t, s, pu[j], pv[j]);
    }
    else
    {
        _mm256_store_si256(reinterpret_cast<__m256i*>(pu), _mm256_srai_epi32(u, 16));
        _mm256_store_si256(reinterpret_cast<__m256i*>(pv), _mm256_srai_epi32(v, 16));
        for (int j = 0; j < 8; ++j)
            texels[j] = PointAt(t, s, pu[j], pv[j]);
    }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(texels));
}
#endif

bool SampleSpanAffine(const TextureView& tex, const SamplerSetup& s, double u, double du, double v, double dv,
                      int n, std::uint32_t* out)
{
    AffineSteps steps;
    // Nothing has been written to out at this point, so after false the caller can still draw the
    // whole span another way.
    if (!AffineSpanSteps(s, u, du, v, dv, n, steps))
        return false;
    std::int32_t su = steps.su, sv = steps.sv;
    const std::int32_t dsu = steps.dsu, dsv = steps.dsv;
    if (s.linear)
    {
        const int firstX = (su + 128) >> 16;
        // The product is formed in 64 bits, as dsu * (n - 1) need not fit in 32. Positions move in
        // one direction along the span, so the first and last taps bound all those between.
        const int lastX = int((std::int64_t(su) + std::int64_t(dsu) * (n - 1) + 128) >> 16);
        const int row = (sv + 128) >> 16;
        if (dsv == 0 && std::min(firstX, lastX) >= 0 && std::max(firstX, lastX) < tex.width - 1 && row >= 0 &&
            row < tex.height - 1)
        {
            // A row of a scaled picture: the two texture rows and the vertical weights hold for the
            // whole span.
            const std::uint32_t fy = std::uint32_t(((sv + 128) >> 8) & 255);
            const std::uint32_t* row0 = tex.texels + std::size_t(row) * tex.pitch;
            const std::uint32_t* row1 = row0 + tex.pitch;
            const std::uint32_t alphaOr = tex.alphaOr;
            // One column for each tap from lowest to highest, plus the right neighbour of the
            // last: taps 10 to 14 need columns 10 to 15, six in all.
            const int lo = std::min(firstX, lastX), columns = std::max(firstX, lastX) - lo + 2;
            constexpr int kColumnsMax = 1024;
            // The first limit is the size of the stack buffer. The second avoids blending many
            // columns no pixel reads when the picture shrinks strongly: 100 pixels allow at most
            // 408 columns.
            if (columns <= kColumnsMax && columns <= 4 * n + 8)
            {
                // Each texture column the span reads is blended vertically once, then each pixel
                // blends its two columns.
                std::uint32_t blend[kColumnsMax];
                BlendRows(row0 + lo, row1 + lo, fy, blend, columns);
                // Moves the origin so that texture column lo becomes entry 0 of blend. Because lo
                // is the smaller end, this also holds for a mirrored span, where dsu is negative.
                LerpStepped(blend, su - lo * 65536, dsu, alphaOr, out, n);
                return true;
            }
            // Too many columns for the buffer or for the pixel count: each pixel blends its own
            // four texels, but the vertical weights are still set up once, as the row does not
            // change.
            const __m128i wy0 = _mm_set1_epi16(short(256 - fy)), wy1 = _mm_set1_epi16(short(fy));
            for (int i = 0; i < n; ++i, su += dsu)
            {
                const int s8 = (su + 128) >> 8;
                const int ix = s8 >> 8;
                out[i] = BilinearWeighted(row0 + ix, row1 + ix, wy0, wy1, std::uint32_t(s8 & 255)) | alphaOr;
            }
            return true;
        }
        const TextureView local = tex; // no reloads through the output pointer
#if defined(VEXA_D3D9_AVX2)
        if (HasAvx2())
        {
            SpanAffineAvx2(local, s, steps, n, out);
            return true;
        }
#endif
        for (int i = 0; i < n; ++i, su += dsu, sv += dsv)
            out[i] = LinearAt(local, s, (su + 128) >> 8, (sv + 128) >> 8);
    }
    else
    {
#if defined(VEXA_D3D9_AVX2)
        if (HasAvx2())
        {
            SpanAffineAvx2(tex, s, steps, n, out);
            return true;
        }
#endif
        for (int i = 0; i < n; ++i, su += dsu, sv += dsv)
            out[i] = PointAt(tex, s, su >> 16, sv >> 16);
    }
    return true;
}

void SampleSpan(const TextureView& tex, const SamplerSetup& s, const float* u, const float* v, int n,
                std::uint32_t* out)
{
#if defined(VEXA_D3D9_AVX2)
    if (HasAvx2())
    {
        CoordinateSpanAvx2(tex, s, u, v, n, out);
        return;
    }
#endif
    // Here Fixed8 and FloorToInt bound every coordinate through Tame, so a NaN samples as
    // coordinate 0 and huge values as the limit, before the address mode applies.
    if (s.linear)
    {
        for (int i = 0; i < n; ++i)
            out[i] = LinearAt(tex, s, Fixed8(u[i]), Fixed8(v[i]));
    }
    else
    {
        for (int i = 0; i < n; ++i)
            out[i] = PointAt(tex, s, FloorToInt(u[i]), FloorToInt(v[i]));
    }
}

void SampleSpanProjected(const TextureView& tex, const SamplerSetup& s, float u0, float du, float v0,
                         float dv, const float* w, int n, std::uint32_t* out)
{
#if defined(VEXA_D3D9_AVX2)
    if (HasAvx2())
    {
        ProjectedSpanAvx2(tex, s, u0, du, v0, dv, w, n, out);
        return;
    }
#endif
    // The coordinates pass through fixed stack buffers in blocks, so a span of 150 pixels is
    // sampled as 64, 64 and 22.
    constexpr int kStep = 64;
    float u[kStep], v[kStep];
    for (int first = 0; first < n; first += kStep)
    {
        const int count = std::min(kStep, n - first);
        for (int i = 0; i < count; ++i)
        {
            // w is a factor to multiply by, not a divisor. Using the index from the start of the
            // span, rather than adding du repeatedly, keeps rounding errors from building up and
            // makes the coordinates independent of block boundaries.
            u[i] = (u0 + du * float(first + i)) * w[first + i];
            v[i] = (v0 + dv * float(first + i)) * w[first + i];
        }
        SampleSpan(tex, s, u, v, count, out + first);
    }
}

} // namespace platform::d3d9
