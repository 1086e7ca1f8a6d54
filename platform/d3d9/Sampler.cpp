#include "platform/d3d9/Sampler.h"

#include "platform/d3d9/Cpu.h"
#include "platform/d3d9/RowFilter.h"
#include "platform/d3d9/WidePixels.h"

#include <emmintrin.h>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VEXA_D3D9_AVX2 1
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::d3d9
{
namespace
{
constexpr float kLimit = 1.0e6f; // texels; keeps the fixed-point positions inside 32 bits

float Tame(float v)
{
    // NaN and huge values become harmless ones.
    return v > -kLimit ? (v < kLimit ? v : kLimit) : (v == v ? -kLimit : 0.0f);
}

int FloorToInt(float v)
{
    v = Tame(v);
    const int t = _mm_cvttss_si32(_mm_set_ss(v));
    return float(t) > v ? t - 1 : t;
}

// The linear-filter position in 1/256 texel, rounded to nearest: texel s >> 8, weight s & 255.
int Fixed8(float v)
{
    return _mm_cvtss_si32(_mm_set_ss(Tame(v) * 256.0f - 128.0f));
}

// Vertical first, then horizontal, each step rounded.
inline std::uint32_t Bilinear(const std::uint32_t* row0, const std::uint32_t* row1, int x0, int x1,
                              std::uint32_t fx, std::uint32_t fy)
{
    return LerpTexel(LerpTexel(row0[x0], row1[x0], fy), LerpTexel(row0[x1], row1[x1], fy), fx);
}

// The same for two neighbouring texels in each row, four channels at once, with the vertical weights
// (256 - fy and fy in every lane) given.
inline std::uint32_t BilinearWeighted(const std::uint32_t* row0, const std::uint32_t* row1, __m128i wy0,
                                      __m128i wy1, std::uint32_t fx)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1)), zero);
    const __m128i v = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wy0), _mm_mullo_epi16(bottom, wy1)), c128), 8);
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
    const int ix = su >> 8, iy = sv >> 8;
    const std::uint32_t fx = std::uint32_t(su & 255), fy = std::uint32_t(sv & 255);
    const std::uint32_t* base = t.texels;
    if (unsigned(ix) < unsigned(t.width - 1) && unsigned(iy) < unsigned(t.height - 1))
    {
        const std::uint32_t* row0 = base + std::size_t(iy) * t.pitch + ix;
        return BilinearPair(row0, row0 + t.pitch, fx, fy) | t.alphaOr;
    }
    const int x0 = AddressTexel(ix, t.width, s.addressU), x1 = AddressTexel(ix + 1, t.width, s.addressU);
    const int y0 = AddressTexel(iy, t.height, s.addressV), y1 = AddressTexel(iy + 1, t.height, s.addressV);
    return Bilinear(base + std::size_t(y0) * t.pitch, base + std::size_t(y1) * t.pitch, x0, x1, fx, fy) |
           t.alphaOr;
}

#if defined(VEXA_D3D9_AVX2)
// One pixel of the eight below: its two texel pairs, blended vertically with wy ((256 - fy) | fy << 16
// in every lane) and rounded, then each column weighted by wx (256 - fx in the low half, fx in the
// high half). The caller adds the halves and rounds.
__attribute__((target("avx2"))) inline __m256i WeighedPixelAvx2(const std::uint32_t* top, std::size_t pitch,
                                                                __m256i wy, __m256i wx)
{
    const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + pitch));
    // Channels of the upper and lower texel side by side: one multiply-add blends them.
    const __m256i tb = _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(t, b));
    const __m256i v =
        _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(tb, wy), _mm256_set1_epi32(128)), 8);
    return _mm256_madd_epi16(v, wx);
}

// The same for four texels fetched one at a time, where addressing has moved them apart.
__attribute__((target("avx2"))) inline __m256i WeighedTexelsAvx2(const std::uint32_t* row0,
                                                                 const std::uint32_t* row1, int x0, int x1,
                                                                 __m256i wy, __m256i wx)
{
    const __m128i t = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(row0[x0])), _mm_cvtsi32_si128(int(row0[x1])));
    const __m128i b = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(row1[x0])), _mm_cvtsi32_si128(int(row1[x1])));
    const __m256i tb = _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(t, b));
    const __m256i v =
        _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(tb, wy), _mm256_set1_epi32(128)), 8);
    return _mm256_madd_epi16(v, wx);
}

// Texel indices i and i + 1 of eight lanes under clamping or, for a power-of-two size, wrapping, as
// AddressTexel gives them; false for the other modes.
__attribute__((target("avx2"))) inline bool AddressPairAvx2(__m256i i, int size, DWORD mode, __m256i& first,
                                                            __m256i& second)
{
    const __m256i next = _mm256_add_epi32(i, _mm256_set1_epi32(1));
    if (mode == D3DTADDRESS_CLAMP || mode == D3DTADDRESS_BORDER)
    {
        const __m256i zero = _mm256_setzero_si256(), last = _mm256_set1_epi32(size - 1);
        first = _mm256_min_epi32(_mm256_max_epi32(i, zero), last);
        second = _mm256_min_epi32(_mm256_max_epi32(next, zero), last);
        return true;
    }
    if (mode == D3DTADDRESS_WRAP && (size & (size - 1)) == 0)
    {
        const __m256i m = _mm256_set1_epi32(size - 1);
        first = _mm256_and_si256(i, m);
        second = _mm256_and_si256(next, m);
        return true;
    }
    return false;
}

// Pixels p and q side by side, each column's half added and rounded.
__attribute__((target("avx2"))) inline __m256i SumPairAvx2(__m256i p, __m256i q)
{
    const __m256i sum =
        _mm256_add_epi32(_mm256_permute2x128_si256(p, q, 0x20), _mm256_permute2x128_si256(p, q, 0x31));
    return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(128)), 8);
}

// The taps and weights of eight pixels; Pixel(i) weighs pixel i's four texels.
// Inside the texture the right and lower taps follow the first ones (x1s and y1s unused); where
// addressing moved them, they come from x1s and y1s.
struct WeighingAvx2
{
    const std::uint32_t* base;
    std::size_t pitch;
    const std::int32_t* xs;
    const std::int32_t* ys;
    const std::int32_t* x1s;
    const std::int32_t* y1s;
    bool addressed;
    __m256i gf0, gf1; // (256 - fx, fx) of pixels 0 1 | 4 5 and 2 3 | 6 7
    __m256i wy;

    __attribute__((target("avx2"))) __m256i Pixel(int i) const
    {
        const int k = (i & 1) * 2 + (i & 4);
        const __m256i wx = _mm256_permutevar8x32_epi32(
            (i & 2) ? gf1 : gf0, _mm256_setr_epi32(k, k, k, k, k + 1, k + 1, k + 1, k + 1));
        const __m256i wyi = _mm256_permutevar8x32_epi32(wy, _mm256_set1_epi32(i));
        if (addressed)
            return WeighedTexelsAvx2(base + std::size_t(ys[i]) * pitch, base + std::size_t(y1s[i]) * pitch,
                                     xs[i], x1s[i], wyi, wx);
        return WeighedPixelAvx2(base + std::size_t(ys[i]) * pitch + std::size_t(xs[i]), pitch, wyi, wx);
    }
};

// Eight linear samples at positions su8, sv8 (1/256 texel, as LinearAt takes them): the same
// arithmetic as LinearAt, when all eight footprints lie inside the texture. Returns false, writing
// nothing, when one does not.
__attribute__((target("avx2"))) bool Linear8Avx2(const TextureView& t, const SamplerSetup& s, __m256i su8,
                                                 __m256i sv8, std::uint32_t* out)
{
    const __m256i ix = _mm256_srai_epi32(su8, 8), iy = _mm256_srai_epi32(sv8, 8);
    const __m256i minus1 = _mm256_set1_epi32(-1);
    const __m256i inside =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(t.width - 1), ix),
                                          _mm256_cmpgt_epi32(ix, minus1)),
                         _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(t.height - 1), iy),
                                          _mm256_cmpgt_epi32(iy, minus1)));
    alignas(32) std::int32_t xs[8], ys[8], x1s[8], y1s[8];
    const bool addressed = _mm256_movemask_epi8(inside) != -1;
    if (addressed)
    {
        __m256i x0, x1, y0, y1;
        if (!AddressPairAvx2(ix, t.width, s.addressU, x0, x1) ||
            !AddressPairAvx2(iy, t.height, s.addressV, y0, y1))
            return false;
        _mm256_store_si256(reinterpret_cast<__m256i*>(xs), x0);
        _mm256_store_si256(reinterpret_cast<__m256i*>(ys), y0);
        _mm256_store_si256(reinterpret_cast<__m256i*>(x1s), x1);
        _mm256_store_si256(reinterpret_cast<__m256i*>(y1s), y1);
    }
    else
    {
        _mm256_store_si256(reinterpret_cast<__m256i*>(xs), ix);
        _mm256_store_si256(reinterpret_cast<__m256i*>(ys), iy);
    }
    const __m256i c255 = _mm256_set1_epi32(255), c256 = _mm256_set1_epi32(256);
    const __m256i fx = _mm256_and_si256(su8, c255), fy = _mm256_and_si256(sv8, c255);
    const __m256i wy = _mm256_or_si256(_mm256_sub_epi32(c256, fy), _mm256_slli_epi32(fy, 16));
    const __m256i gf0 = _mm256_unpacklo_epi32(_mm256_sub_epi32(c256, fx), fx); // pixels 0 1 | 4 5
    const __m256i gf1 = _mm256_unpackhi_epi32(_mm256_sub_epi32(c256, fx), fx); // pixels 2 3 | 6 7
    const WeighingAvx2 w{t.texels, t.pitch, xs, ys, x1s, y1s, addressed, gf0, gf1, wy};
    const __m256i s01 = SumPairAvx2(w.Pixel(0), w.Pixel(1)), s23 = SumPairAvx2(w.Pixel(2), w.Pixel(3));
    const __m256i s45 = SumPairAvx2(w.Pixel(4), w.Pixel(5)), s67 = SumPairAvx2(w.Pixel(6), w.Pixel(7));
    StoreEightAvx2(s01, s23, s45, s67, t.alphaOr, out);
    return true;
}

// Linear samples along a span stepped in 1/65536 texel from (su, sv), eight at a time (a last,
// shorter group repeats its last pixel's position in the lanes past the span); a group whose
// footprints leave the texture is addressed one pixel at a time.
__attribute__((target("avx2"))) void LinearSpanAffineAvx2(const TextureView& t, const SamplerSetup& s,
                                                          std::int32_t su, std::int32_t dsu, std::int32_t sv,
                                                          std::int32_t dsv, int n, std::uint32_t* out)
{
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i c128 = _mm256_set1_epi32(128);
    alignas(32) std::uint32_t part[8];
    for (int i = 0; i < n; i += 8)
    {
        const int count = std::min(8, n - i);
        const std::int32_t u0 = std::int32_t(std::int64_t(su) + std::int64_t(dsu) * i);
        const std::int32_t v0 = std::int32_t(std::int64_t(sv) + std::int64_t(dsv) * i);
        const __m256i k = _mm256_min_epi32(steps, _mm256_set1_epi32(count - 1));
        const __m256i u =
            _mm256_add_epi32(_mm256_set1_epi32(u0), _mm256_mullo_epi32(k, _mm256_set1_epi32(dsu)));
        const __m256i v =
            _mm256_add_epi32(_mm256_set1_epi32(v0), _mm256_mullo_epi32(k, _mm256_set1_epi32(dsv)));
        const __m256i u8 = _mm256_srai_epi32(_mm256_add_epi32(u, c128), 8);
        const __m256i v8 = _mm256_srai_epi32(_mm256_add_epi32(v, c128), 8);
        if (count == 8 && Linear8Avx2(t, s, u8, v8, out + i))
            continue;
        if (count < 8 && Linear8Avx2(t, s, u8, v8, part))
        {
            std::copy_n(part, count, out + i);
            continue;
        }
        for (int j = 0; j < count; ++j)
            out[i + j] = LinearAt(t, s, (u0 + dsu * j + 128) >> 8, (v0 + dsv * j + 128) >> 8);
    }
}

// Fixed8 of eight coordinates: huge values clamp to the limit and NaN becomes 0, as Tame does.
__attribute__((target("avx2"))) inline __m256i Fixed8Avx2(const float* p)
{
    const __m256 x = _mm256_loadu_ps(p);
    const __m256 ordered = _mm256_cmp_ps(x, x, _CMP_ORD_Q);
    const __m256 tame = _mm256_and_ps(
        _mm256_max_ps(_mm256_min_ps(x, _mm256_set1_ps(kLimit)), _mm256_set1_ps(-kLimit)), ordered);
    return _mm256_cvtps_epi32(
        _mm256_sub_ps(_mm256_mul_ps(tame, _mm256_set1_ps(256.0f)), _mm256_set1_ps(128.0f)));
}

// The same for coordinates given per pixel.
__attribute__((target("avx2"))) void LinearSpanAvx2(const TextureView& t, const SamplerSetup& s,
                                                    const float* u, const float* v, int n, std::uint32_t* out)
{
    alignas(32) float pu[8], pv[8];
    alignas(32) std::uint32_t part[8];
    for (int i = 0; i < n; i += 8)
    {
        const int count = std::min(8, n - i);
        if (count == 8 && Linear8Avx2(t, s, Fixed8Avx2(u + i), Fixed8Avx2(v + i), out + i))
            continue;
        if (count < 8)
        {
            std::fill(std::copy_n(u + i, count, pu), pu + 8, u[i + count - 1]);
            std::fill(std::copy_n(v + i, count, pv), pv + 8, v[i + count - 1]);
            if (Linear8Avx2(t, s, Fixed8Avx2(pu), Fixed8Avx2(pv), part))
            {
                std::copy_n(part, count, out + i);
                continue;
            }
        }
        for (int j = 0; j < count; ++j)
            out[i + j] = LinearAt(t, s, Fixed8(u[i + j]), Fixed8(v[i + j]));
    }
}
#endif

std::uint32_t PointAt(const TextureView& t, const SamplerSetup& s, int x, int y)
{
    if (unsigned(x) >= unsigned(t.width))
        x = AddressTexel(x, t.width, s.addressU);
    if (unsigned(y) >= unsigned(t.height))
        y = AddressTexel(y, t.height, s.addressV);
    return t.texels[std::size_t(y) * t.pitch + std::size_t(x)] | t.alphaOr;
}
} // namespace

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
        return m < size ? m : period - 1 - m;
    }
    case D3DTADDRESS_CLAMP:
    case D3DTADDRESS_BORDER:
        return i < 0 ? 0 : (i >= size ? size - 1 : i);
    default:
    {
        if ((size & (size - 1)) == 0)
            return i & (size - 1);
        int m = i % size;
        return m < 0 ? m + size : m;
    }
    }
}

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

bool SampleSpanAffine(const TextureView& tex, const SamplerSetup& s, double u, double du, double v, double dv,
                      int n, std::uint32_t* out)
{
    constexpr double kRange = 8192.0; // texels: positions and their span differences fit 32 bits
    const double ue = u + du * (n - 1), ve = v + dv * (n - 1);
    if (!(std::fabs(u) < kRange && std::fabs(ue) < kRange && std::fabs(v) < kRange && std::fabs(ve) < kRange))
        return false;
    // Linear taps sit half a texel earlier; positions in 1/65536 texel.
    const double offset = s.linear ? 0.5 : 0.0;
    // Rounded to nearest; every value is far inside 32 bits after the range check.
    auto fixed = [](double x) { return std::int32_t(_mm_cvtsd_si32(_mm_set_sd(x * 65536.0))); };
    std::int32_t su = fixed(u - offset), sv = fixed(v - offset);
    const std::int32_t dsu = fixed(du), dsv = fixed(dv);
    if (s.linear)
    {
        const int firstX = (su + 128) >> 16;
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
            const int lo = std::min(firstX, lastX), columns = std::max(firstX, lastX) - lo + 2;
            constexpr int kColumnsMax = 1024;
            if (columns <= kColumnsMax && columns <= 4 * n + 8)
            {
                // Each texture column the span reads is blended vertically once, then each pixel
                // blends its two columns.
                std::uint32_t blend[kColumnsMax];
                BlendRows(row0 + lo, row1 + lo, fy, blend, columns);
                LerpStepped(blend, su - lo * 65536, dsu, alphaOr, out, n);
                return true;
            }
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
            LinearSpanAffineAvx2(local, s, su, dsu, sv, dsv, n, out);
            return true;
        }
#endif
        for (int i = 0; i < n; ++i, su += dsu, sv += dsv)
            out[i] = LinearAt(local, s, (su + 128) >> 8, (sv + 128) >> 8);
    }
    else
    {
        for (int i = 0; i < n; ++i, su += dsu, sv += dsv)
            out[i] = PointAt(tex, s, su >> 16, sv >> 16);
    }
    return true;
}

void SampleSpan(const TextureView& tex, const SamplerSetup& s, const float* u, const float* v, int n,
                std::uint32_t* out)
{
    if (s.linear)
    {
#if defined(VEXA_D3D9_AVX2)
        if (HasAvx2())
        {
            LinearSpanAvx2(tex, s, u, v, n, out);
            return;
        }
#endif
        for (int i = 0; i < n; ++i)
            out[i] = LinearAt(tex, s, Fixed8(u[i]), Fixed8(v[i]));
    }
    else
    {
        for (int i = 0; i < n; ++i)
            out[i] = PointAt(tex, s, FloorToInt(u[i]), FloorToInt(v[i]));
    }
}

} // namespace platform::d3d9
