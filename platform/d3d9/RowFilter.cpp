#include "platform/d3d9/RowFilter.h"

#include "platform/d3d9/Cpu.h"
#include "platform/d3d9/WidePixels.h"
#include "platform/d3d9/WideSampler.h"

#include <emmintrin.h>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VEXA_D3D9_AVX2 1
#endif

#include <algorithm>
#include <cstring>

namespace platform::d3d9
{
namespace
{
// Blends n pixels of two rows with weights 256 - f and f, four at a time; returns how many it did.
int BlendRowsSse2(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t f, std::uint32_t* out, int n)
{
    const __m128i zero = _mm_setzero_si128(), c128 = _mm_set1_epi16(128);
    const __m128i wa = _mm_set1_epi16(short(256 - f)), wb = _mm_set1_epi16(short(f));
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i lo =
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), wa),
                                                       _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), wb)),
                                         c128),
                           8);
        const __m128i hi =
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), wa),
                                                       _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), wb)),
                                         c128),
                           8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    return i;
}

#if defined(VEXA_D3D9_AVX2)
// (a * (256 - f) + b * f + 128) >> 8 per channel of eight pixels, f 1 to 255, with one multiply-add of
// byte pairs: the channels taken 128 down (signed bytes) against the weights 256 - f and f (unsigned,
// both at most 255). The sum, (256 - f) a + f b - 128 * 256, lies in -32768 .. 32512; adding 32768 and
// the 128 of the rounding (wrapping 16-bit lanes) leaves (256 - f) a + f b + 128 as an unsigned word.
__attribute__((target("avx2"), always_inline)) inline __m256i BlendRows8Avx2(__m256i va, __m256i vb,
                                                                             __m256i weights)
{
    const __m256i bias = _mm256_set1_epi8(char(0x80)), round = _mm256_set1_epi16(short(0x8080));
    const __m256i sa = _mm256_xor_si256(va, bias), sb = _mm256_xor_si256(vb, bias);
    const __m256i lo = _mm256_add_epi16(_mm256_maddubs_epi16(weights, _mm256_unpacklo_epi8(sa, sb)), round);
    const __m256i hi = _mm256_add_epi16(_mm256_maddubs_epi16(weights, _mm256_unpackhi_epi8(sa, sb)), round);
    return _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
}

// BlendRows for f 1 to 255, eight pixels at a time and the last few on their own.
__attribute__((target("avx2"))) void BlendRowsAvx2(const std::uint32_t* a, const std::uint32_t* b,
                                                   std::uint32_t f, std::uint32_t* out, int n)
{
    const __m256i weights = _mm256_set1_epi16(short((256 - f) | f << 8));
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), BlendRows8Avx2(va, vb, weights));
    }
    if (i < n)
        StoreFirstAvx2(out + i, n - i,
                       BlendRows8Avx2(LoadFirstAvx2(a + i, n - i), LoadFirstAvx2(b + i, n - i), weights));
}

// Two output pixels, i and i + 1, as 32-bit channels. Each pixel's two taps are neighbours in the
// blended row, so one 64-bit load fetches both; a byte shuffle interleaves their channels in 16-bit
// lanes (left, right, left, right...) and one multiply-add applies the column's weights (256 - f, f).
__attribute__((target("avx2"))) inline __m256i
ScalePairAvx2(const std::uint32_t* blend, const std::int32_t* taps, const std::uint32_t* weights, int i)
{
    const __m256i interleave = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1, 0, -1,
                                                4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blend + taps[i]));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blend + taps[i + 1]));
    const __m256i both =
        _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1), interleave);
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + std::size_t(i) * 4));
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(both, w), _mm256_set1_epi32(128)), 8);
}

// Eight output pixels a step; returns how many pixels it did. Streamed: stored with non-temporal
// stores, out 32-byte aligned.
template <bool Streamed>
__attribute__((target("avx2"))) int ScaleRowAvx2(const std::uint32_t* blend, const std::int32_t* taps,
                                                 const std::uint32_t* weights, std::uint32_t alphaOr,
                                                 std::uint32_t* out, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256i p01 = ScalePairAvx2(blend, taps, weights, i),
                      p23 = ScalePairAvx2(blend, taps, weights, i + 2);
        const __m256i p45 = ScalePairAvx2(blend, taps, weights, i + 4),
                      p67 = ScalePairAvx2(blend, taps, weights, i + 6);
        if constexpr (Streamed)
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i),
                                PackEightAvx2(p01, p23, p45, p67, alphaOr));
        else
            StoreEightAvx2(p01, p23, p45, p67, alphaOr, out + i);
    }
    return i;
}
#endif

#if defined(VEXA_D3D9_AVX2)
// Eight pixels at stepped positions; returns how many pixels it did.
__attribute__((target("avx2"))) int LerpSteppedAvx2(const std::uint32_t* blend, std::int32_t s,
                                                    std::int32_t ds, std::uint32_t alphaOr,
                                                    std::uint32_t* out, int n)
{
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i c255 = _mm256_set1_epi32(255), c256 = _mm256_set1_epi32(256);
    alignas(32) std::int32_t taps[8];
    alignas(32) std::uint32_t weights[32];
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const std::int32_t p0 = std::int32_t(std::int64_t(s) + std::int64_t(ds) * i);
        const __m256i p =
            _mm256_add_epi32(_mm256_set1_epi32(p0), _mm256_mullo_epi32(steps, _mm256_set1_epi32(ds)));
        const __m256i p8 = _mm256_srai_epi32(_mm256_add_epi32(p, _mm256_set1_epi32(128)), 8);
        const __m256i f = _mm256_and_si256(p8, c255);
        _mm256_store_si256(reinterpret_cast<__m256i*>(taps), _mm256_srai_epi32(p8, 8));
        const __m256i w = _mm256_or_si256(_mm256_sub_epi32(c256, f), _mm256_slli_epi32(f, 16));
        // Each pixel's weights four times, as ScalePairAvx2 reads them.
        const __m256i w0 = _mm256_unpacklo_epi32(w, w), w1 = _mm256_unpackhi_epi32(w, w); // 0 0 1 1 | 4 4 5 5
        const __m256i q0 = _mm256_unpacklo_epi64(w0, w0), q1 = _mm256_unpackhi_epi64(w0, w0); // 0 | 4, 1 | 5
        const __m256i q2 = _mm256_unpacklo_epi64(w1, w1), q3 = _mm256_unpackhi_epi64(w1, w1); // 2 | 6, 3 | 7
        __m256i* wv = reinterpret_cast<__m256i*>(weights);
        _mm256_store_si256(wv + 0, _mm256_permute2x128_si256(q0, q1, 0x20));
        _mm256_store_si256(wv + 1, _mm256_permute2x128_si256(q2, q3, 0x20));
        _mm256_store_si256(wv + 2, _mm256_permute2x128_si256(q0, q1, 0x31));
        _mm256_store_si256(wv + 3, _mm256_permute2x128_si256(q2, q3, 0x31));
        const __m256i p01 = ScalePairAvx2(blend, taps, weights, 0),
                      p23 = ScalePairAvx2(blend, taps, weights, 2);
        const __m256i p45 = ScalePairAvx2(blend, taps, weights, 4),
                      p67 = ScalePairAvx2(blend, taps, weights, 6);
        StoreEightAvx2(p01, p23, p45, p67, alphaOr, out + i);
    }
    return i;
}
#endif
} // namespace

void BlendRows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t f, std::uint32_t* out, int n)
{
    if (f == 0)
    {
        std::memcpy(out, a, std::size_t(n) * 4);
        return;
    }
#if defined(VEXA_D3D9_AVX2)
    if (HasAvx2())
    {
        BlendRowsAvx2(a, b, f, out, n);
        return;
    }
#endif
    int i = BlendRowsSse2(a, b, f, out, n);
    for (; i < n; ++i)
        out[i] = LerpTexel(a[i], b[i], f);
}

void LerpTaps(const std::uint32_t* blend, const std::int32_t* taps, const std::uint32_t* weights,
              const std::uint32_t* frac, std::uint32_t alphaOr, std::uint32_t* out, int n)
{
    int i = 0;
#if defined(VEXA_D3D9_AVX2)
    if (HasAvx2())
        i = ScaleRowAvx2<false>(blend, taps, weights, alphaOr, out, n);
#else
    (void)weights;
#endif
    for (; i < n; ++i)
        out[i] = LerpTexel(blend[taps[i]], blend[taps[i] + 1], frac[i]) | alphaOr;
}

void LerpTapsStreamed(const std::uint32_t* blend, const std::int32_t* taps, const std::uint32_t* weights,
                      const std::uint32_t* frac, std::uint32_t alphaOr, std::uint32_t* out, int n)
{
#if defined(VEXA_D3D9_AVX2)
    if (HasAvx2())
    {
        // Plain stores up to the first 32-byte boundary, streamed ones from there, plain ones after.
        const int head = std::min(n, int((32 - reinterpret_cast<std::uintptr_t>(out) % 32) % 32 / 4));
        LerpTaps(blend, taps, weights, frac, alphaOr, out, head);
        const int wide = ScaleRowAvx2<true>(blend, taps + head, weights + std::size_t(head) * 4, alphaOr,
                                            out + head, n - head);
        const int done = head + wide;
        LerpTaps(blend, taps + done, weights + std::size_t(done) * 4, frac + done, alphaOr, out + done,
                 n - done);
        return;
    }
#endif
    LerpTaps(blend, taps, weights, frac, alphaOr, out, n);
}

void StreamedStoresDone()
{
    _mm_sfence();
}

void LerpStepped(const std::uint32_t* blend, std::int32_t s, std::int32_t ds, std::uint32_t alphaOr,
                 std::uint32_t* out, int n)
{
    int i = 0;
#if defined(VEXA_D3D9_AVX2)
    if (HasAvx2())
        i = LerpSteppedAvx2(blend, s, ds, alphaOr, out, n);
#endif
    for (; i < n; ++i)
    {
        const std::int32_t p8 = std::int32_t(std::int64_t(s) + std::int64_t(ds) * i + 128) >> 8;
        out[i] = LerpTexel(blend[p8 >> 8], blend[(p8 >> 8) + 1], std::uint32_t(p8 & 255)) | alphaOr;
    }
}

} // namespace platform::d3d9
