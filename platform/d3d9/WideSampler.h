#pragma once
// The sampler's eight-pixel steps, shared by the span sampler and the one-stage span shader: AVX2
// code, chosen when HasAvx2 says so. Each gives the texel bits of sampling one pixel at a time.

#include "platform/d3d9/RowFilter.h"
#include "platform/d3d9/Sampler.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VEXA_D3D9_AVX2 1

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform::d3d9
{

// The first count (0 to 7) of eight pixels loaded, the other lanes zero, and stored, in pieces of
// four, two and one: masked moves are slow on some processors.
// Up to three pixels, the other lanes zero.
inline __m128i LoadFewSse2(const std::uint32_t* p, int count)
{
    switch (count)
    {
    case 1:
        return _mm_cvtsi32_si128(int(p[0]));
    case 2:
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    case 3:
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                  _mm_cvtsi32_si128(int(p[2])));
    default:
        return _mm_setzero_si128();
    }
}

__attribute__((target("avx2"))) inline __m256i LoadFirstAvx2(const std::uint32_t* p, int count)
{
    if (count & 4)
        return _mm256_setr_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                 LoadFewSse2(p + 4, count & 3));
    return _mm256_setr_m128i(LoadFewSse2(p, count), _mm_setzero_si128());
}

__attribute__((target("avx2"))) inline void StoreFirstAvx2(std::uint32_t* p, int count, __m256i v)
{
    __m128i part = _mm256_castsi256_si128(v);
    int i = 0;
    if (count & 4)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), part);
        part = _mm256_extracti128_si256(v, 1);
        i = 4;
    }
    if (count & 2)
    {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i), part);
        part = _mm_srli_si128(part, 8);
        i += 2;
    }
    if (count & 1)
        p[i] = std::uint32_t(_mm_cvtsi128_si32(part));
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

// (a * g + b * f + 128) >> 8 per channel, as LerpTexel rounds it: channels in 16-bit lanes, f (0 to
// 255) and g = 256 - f repeated over each pixel's four lanes. As a * g + b * f = 256 a + (b - a) f, that
// is a + (((b - a) f + 128) >> 8), whose last part one rounding high multiply gives:
// ((b - a) * 128 * f + 2^14) >> 15 (with b - a at most 255 either way, (b - a) * 128 fits 16 bits).
__attribute__((target("avx2"))) inline __m256i Lerp16Avx2(__m256i a, __m256i b, __m256i /*g*/, __m256i f)
{
    return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), f));
}

// Bilinear of four pixels in 16-bit lanes (two a 128-bit half): vertical first, then horizontal.
__attribute__((target("avx2"))) inline __m256i Bilinear16Avx2(__m256i tl, __m256i tr, __m256i bl, __m256i br,
                                                              __m256i gx, __m256i fx, __m256i gy, __m256i fy)
{
    return Lerp16Avx2(Lerp16Avx2(tl, bl, gy, fy), Lerp16Avx2(tr, br, gy, fy), gx, fx);
}

// The texels row[rel[i]] of eight lanes, rel 0 to 7.
__attribute__((target("avx2"))) inline __m256i TexelsAtAvx2(const std::uint32_t* row, __m256i rel)
{
    return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row)), rel);
}

// The texels row[rel[i]] and row[rel[i] + 1] of eight lanes, rel 0 to 14, from two loads.
__attribute__((target("avx2"), always_inline)) inline void
TexelPairsOf16Avx2(const std::uint32_t* row, __m256i rel, __m256i& left, __m256i& right)
{
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 8));
    // The permutes read the index's low three bits; the lanes at 8 or more take the second load's.
    const __m256i next = _mm256_add_epi32(rel, _mm256_set1_epi32(1));
    const __m256i seven = _mm256_set1_epi32(7);
    left = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, rel), _mm256_permutevar8x32_epi32(high, rel),
                              _mm256_cmpgt_epi32(rel, seven));
    right = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, next),
                               _mm256_permutevar8x32_epi32(high, next), _mm256_cmpgt_epi32(next, seven));
}

// The weights of eight pixels over their four 16-bit lanes each, from fractions f (0 to 255, one a
// 32-bit lane): pixels 0 1 | 4 5 in lo, 2 3 | 6 7 in hi, as texels unpack.
__attribute__((target("avx2"), always_inline)) inline void Weights16Avx2(__m256i f, __m256i& lo, __m256i& hi)
{
    const __m256i f2 = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
    lo = _mm256_unpacklo_epi32(f2, f2);
    hi = _mm256_unpackhi_epi32(f2, f2);
}

// Eight bilinear results from their taps and weights (fractions fx, fy, 0 to 255 a lane), with alphaOr.
__attribute__((target("avx2"), always_inline)) inline __m256i
WeighTapsAvx2(__m256i tl, __m256i tr, __m256i bl, __m256i br, __m256i fx, __m256i fyLo, __m256i fyHi,
              std::uint32_t alphaOr)
{
    const __m256i c256 = _mm256_set1_epi16(256), zero = _mm256_setzero_si256();
    __m256i fxLo, fxHi;
    Weights16Avx2(fx, fxLo, fxHi);
    const __m256i lo = Bilinear16Avx2(_mm256_unpacklo_epi8(tl, zero), _mm256_unpacklo_epi8(tr, zero),
                                      _mm256_unpacklo_epi8(bl, zero), _mm256_unpacklo_epi8(br, zero),
                                      _mm256_sub_epi16(c256, fxLo), fxLo, _mm256_sub_epi16(c256, fyLo), fyLo);
    const __m256i hi = Bilinear16Avx2(_mm256_unpackhi_epi8(tl, zero), _mm256_unpackhi_epi8(tr, zero),
                                      _mm256_unpackhi_epi8(bl, zero), _mm256_unpackhi_epi8(br, zero),
                                      _mm256_sub_epi16(c256, fxHi), fxHi, _mm256_sub_epi16(c256, fyHi), fyHi);
    return _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(int(alphaOr)));
}

// The four taps of eight pixels whose footprints lie inside the texture (taps ix, ix + 1 of rows iy,
// iy + 1).
__attribute__((target("avx2"), always_inline)) inline void InsideTapsAvx2(const TextureView& t, __m256i ix,
                                                                          __m256i iy, __m256i& tl,
                                                                          __m256i& tr, __m256i& bl,
                                                                          __m256i& br)
{
    const __m256i rel = _mm256_sub_epi32(ix, _mm256_broadcastd_epi32(_mm256_castsi256_si128(ix)));
    const int ix0 = _mm256_cvtsi256_si32(ix), iy0 = _mm256_cvtsi256_si32(iy);
    if (_mm256_movemask_epi8(_mm256_and_si256(
            _mm256_cmpeq_epi32(iy, _mm256_set1_epi32(iy0)),
            _mm256_cmpeq_epi32(_mm256_max_epu32(rel, _mm256_set1_epi32(7)), _mm256_set1_epi32(7)))) == -1 &&
        ix0 + 9 <= t.width)
    {
        // One texture row pair, and the taps within eight texels of the first: the texels from there,
        // moved into place.
        const std::uint32_t* row = t.texels + std::size_t(iy0) * t.pitch + std::size_t(ix0);
        tl = TexelsAtAvx2(row, rel);
        tr = TexelsAtAvx2(row + 1, rel);
        bl = TexelsAtAvx2(row + t.pitch, rel);
        br = TexelsAtAvx2(row + t.pitch + 1, rel);
        return;
    }
    // Each pixel's two texels of each row are neighbours: one 8-byte load a row, faster here than
    // gathering.
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                       _mm256_add_epi32(_mm256_mullo_epi32(iy, _mm256_set1_epi32(int(t.pitch))), ix));
    const std::uint32_t* const texels = t.texels;
    auto pairs = [&](int first, std::size_t row, __m128i& left, __m128i& right)
    {
        auto load = [&](int i)
        { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + row + std::size_t(at[i]))); };
        // Texels left0 left1 right0 right1 and left2 left3 right2 right3, then split.
        const __m128i a = _mm_unpacklo_epi32(load(first), load(first + 1));
        const __m128i b = _mm_unpacklo_epi32(load(first + 2), load(first + 3));
        left = _mm_unpacklo_epi64(a, b);
        right = _mm_unpackhi_epi64(a, b);
    };
    __m128i l0, r0, l1, r1;
    pairs(0, 0, l0, r0);
    pairs(4, 0, l1, r1);
    tl = _mm256_setr_m128i(l0, l1);
    tr = _mm256_setr_m128i(r0, r1);
    pairs(0, t.pitch, l0, r0);
    pairs(4, t.pitch, l1, r1);
    bl = _mm256_setr_m128i(l0, l1);
    br = _mm256_setr_m128i(r0, r1);
}

// The four taps of eight pixels whose footprints lie inside the texture, each pixel's two texels of a
// row read with one 8-byte load: for lanes of different spans, whose rows and columns need not be near
// one another.
__attribute__((target("avx2"), always_inline)) inline void
PairTapsAvx2(const TextureView& t, __m256i ix, __m256i iy, __m256i& tl, __m256i& tr, __m256i& bl, __m256i& br)
{
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                       _mm256_add_epi32(_mm256_mullo_epi32(iy, _mm256_set1_epi32(int(t.pitch))), ix));
    const std::uint32_t* const top = t.texels;
    const std::uint32_t* const bottom = t.texels + t.pitch;
    auto load = [&](const std::uint32_t* rows, int i)
    { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows + std::ptrdiff_t(at[i]))); };
    // Texels left0 left1 right0 right1 and left2 left3 right2 right3 of four lanes, then split.
    auto quad = [&](const std::uint32_t* rows, int first, __m128i& left, __m128i& right)
    {
        const __m128i a = _mm_unpacklo_epi32(load(rows, first), load(rows, first + 1));
        const __m128i b = _mm_unpacklo_epi32(load(rows, first + 2), load(rows, first + 3));
        left = _mm_unpacklo_epi64(a, b);
        right = _mm_unpackhi_epi64(a, b);
    };
    __m128i l0, r0, l1, r1;
    quad(top, 0, l0, r0);
    quad(top, 4, l1, r1);
    tl = _mm256_setr_m128i(l0, l1);
    tr = _mm256_setr_m128i(r0, r1);
    quad(bottom, 0, l0, r0);
    quad(bottom, 4, l1, r1);
    bl = _mm256_setr_m128i(l0, l1);
    br = _mm256_setr_m128i(r0, r1);
}

// Eight linear samples at positions u, v in 1/65536 texel (taps half a texel earlier), one a lane,
// whose footprints all lie inside the texture: the texels EachEightAvx2 gives for such pixels. Lanes
// of one span, near one another, read their taps as InsideTapsAvx2 does; Packed: lanes of several
// spans, each pixel's taps read on their own.
template <bool Packed>
__attribute__((target("avx2"), always_inline)) inline __m256i LinearInsideAvx2(const TextureView& t,
                                                                               __m256i u, __m256i v)
{
    const __m256i c128 = _mm256_set1_epi32(128), c255 = _mm256_set1_epi32(255);
    const __m256i su8 = _mm256_srai_epi32(_mm256_add_epi32(u, c128), 8);
    const __m256i sv8 = _mm256_srai_epi32(_mm256_add_epi32(v, c128), 8);
    const __m256i ix = _mm256_srai_epi32(su8, 8), iy = _mm256_srai_epi32(sv8, 8);
    __m256i tl, tr, bl, br;
    if constexpr (Packed)
        PairTapsAvx2(t, ix, iy, tl, tr, bl, br);
    else
        InsideTapsAvx2(t, ix, iy, tl, tr, bl, br);
    __m256i fyLo, fyHi;
    Weights16Avx2(_mm256_and_si256(sv8, c255), fyLo, fyHi);
    return WeighTapsAvx2(tl, tr, bl, br, _mm256_and_si256(su8, c255), fyLo, fyHi, t.alphaOr);
}

// Copies count (1 to 16) pixels from src to dst in two overlapping moves of the largest width that
// fits, touching no pixel outside the count at either end.
__attribute__((target("avx2"), always_inline)) inline void CopyFewAvx2(std::uint32_t* dst,
                                                                       const std::uint32_t* src, int count)
{
    if (count >= 8)
    {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + count - 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + count - 8), b);
    }
    else if (count >= 4)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + count - 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + count - 4), b);
    }
    else if (count >= 2)
    {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + count - 2));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), a);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + count - 2), b);
    }
    else
    {
        dst[0] = src[0];
    }
}

// Eight linear samples at positions su8, sv8 (1/256 texel, as LinearAt takes them): the same
// arithmetic as LinearAt in 16-bit lanes. Returns false, writing nothing, when a footprint leaves the
// texture under an address mode other than clamping or power-of-two wrapping.
__attribute__((target("avx2"), always_inline)) inline bool
Linear8Avx2(const TextureView& t, const SamplerSetup& s, __m256i su8, __m256i sv8, __m256i& result)
{
    const __m256i ix = _mm256_srai_epi32(su8, 8), iy = _mm256_srai_epi32(sv8, 8);
    const __m256i minus1 = _mm256_set1_epi32(-1);
    const __m256i inside =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(t.width - 1), ix),
                                          _mm256_cmpgt_epi32(ix, minus1)),
                         _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(t.height - 1), iy),
                                          _mm256_cmpgt_epi32(iy, minus1)));
    __m256i tl, tr, bl, br;
    if (_mm256_movemask_epi8(inside) == -1)
    {
        InsideTapsAvx2(t, ix, iy, tl, tr, bl, br);
    }
    else
    {
        __m256i x0, x1, y0, y1;
        if (!AddressPairAvx2(ix, t.width, s.addressU, x0, x1) ||
            !AddressPairAvx2(iy, t.height, s.addressV, y0, y1))
            return false;
        const __m256i pitch = _mm256_set1_epi32(int(t.pitch));
        const int* base = reinterpret_cast<const int*>(t.texels);
        const __m256i top = _mm256_mullo_epi32(y0, pitch), bottom = _mm256_mullo_epi32(y1, pitch);
        tl = _mm256_i32gather_epi32(base, _mm256_add_epi32(top, x0), 4);
        tr = _mm256_i32gather_epi32(base, _mm256_add_epi32(top, x1), 4);
        bl = _mm256_i32gather_epi32(base, _mm256_add_epi32(bottom, x0), 4);
        br = _mm256_i32gather_epi32(base, _mm256_add_epi32(bottom, x1), 4);
    }
    const __m256i c255 = _mm256_set1_epi32(255);
    __m256i fyLo, fyHi;
    Weights16Avx2(_mm256_and_si256(sv8, c255), fyLo, fyHi);
    result = WeighTapsAvx2(tl, tr, bl, br, _mm256_and_si256(su8, c255), fyLo, fyHi, t.alphaOr);
    return true;
}

// Eight point samples at texels x, y: false, reading nothing, when one lies outside the texture.
__attribute__((target("avx2"))) inline bool Point8Avx2(const TextureView& t, __m256i x, __m256i y,
                                                       __m256i& result)
{
    const __m256i minus1 = _mm256_set1_epi32(-1);
    const __m256i inside = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(t.width), x), _mm256_cmpgt_epi32(x, minus1)),
        _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(t.height), y), _mm256_cmpgt_epi32(y, minus1)));
    if (_mm256_movemask_epi8(inside) != -1)
        return false;
    const __m256i alphaOr = _mm256_set1_epi32(int(t.alphaOr));
    // Texels of one row within eight of the first (a magnified or short span): one load, moved into
    // place, instead of gathering.
    const int x0 = _mm256_cvtsi256_si32(x), y0 = _mm256_cvtsi256_si32(y);
    const __m256i rel = _mm256_sub_epi32(x, _mm256_set1_epi32(x0));
    if (x0 + 8 <= t.width &&
        _mm256_movemask_epi8(_mm256_and_si256(
            _mm256_cmpeq_epi32(y, _mm256_set1_epi32(y0)),
            _mm256_cmpeq_epi32(_mm256_max_epu32(rel, _mm256_set1_epi32(7)), _mm256_set1_epi32(7)))) == -1)
    {
        result = _mm256_or_si256(TexelsAtAvx2(t.texels + std::size_t(y0) * t.pitch + std::size_t(x0), rel),
                                 alphaOr);
        return true;
    }
    const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(y, _mm256_set1_epi32(int(t.pitch))), x);
    result = _mm256_or_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(t.texels), at, 4), alphaOr);
    return true;
}

// Eight samples at positions u, v in 1/65536 texel (linear taps already half a texel earlier), each
// addressed on its own.
__attribute__((target("avx2"))) __m256i SampleEachAvx2(const TextureView& t, const SamplerSetup& s, __m256i u,
                                                       __m256i v);

// The texels of pixels first .. first + count - 1 (count 1 to 8) of an affine span, in order; the
// lanes past count repeat the last pixel. The same texels as SampleSpanAffine gives for those pixels.
__attribute__((target("avx2"), always_inline)) inline __m256i
SampleEightAvx2(const TextureView& t, const SamplerSetup& s, const AffineSteps& steps, int first, int count)
{
    const __m256i k =
        _mm256_add_epi32(_mm256_set1_epi32(first), _mm256_min_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                                                    _mm256_set1_epi32(count - 1)));
    const __m256i u =
        _mm256_add_epi32(_mm256_set1_epi32(steps.su), _mm256_mullo_epi32(k, _mm256_set1_epi32(steps.dsu)));
    const __m256i v =
        _mm256_add_epi32(_mm256_set1_epi32(steps.sv), _mm256_mullo_epi32(k, _mm256_set1_epi32(steps.dsv)));
    __m256i result;
    if (s.linear)
    {
        const __m256i c128 = _mm256_set1_epi32(128);
        if (Linear8Avx2(t, s, _mm256_srai_epi32(_mm256_add_epi32(u, c128), 8),
                        _mm256_srai_epi32(_mm256_add_epi32(v, c128), 8), result))
            return result;
    }
    else if (Point8Avx2(t, _mm256_srai_epi32(u, 16), _mm256_srai_epi32(v, 16), result))
    {
        return result;
    }
    return SampleEachAvx2(t, s, u, v);
}

// Eight pixels magnified twice along a row (half a texel a pixel), from the columns at[0 ..] blended
// vertically: pixel 2m lerps columns m and m + 1 by wEven; pixel 2m + 1 lerps by wOdd the same columns,
// or (late: the first pixel's weight 128 or more) columns m + 1 and m + 2. Each texel pair so serves
// two pixels, with the lerps of taking each pixel's taps on its own.
__attribute__((target("avx2"), always_inline)) inline __m256i
TwiceFromColumnsAvx2(const std::uint32_t* at, bool late, __m256i wEven, __m256i wOdd)
{
    const __m256i c = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    const __m256i d = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)));
    // Pixels 2m, 2m + 2 of each 128-bit half and, below, 2m + 1, 2m + 3 (16-bit lanes, two a half).
    const __m256i even = Lerp16Avx2(c, d, wEven, wEven);
    __m256i odd;
    if (late)
    {
        const __m256i e = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2)));
        odd = Lerp16Avx2(d, e, wOdd, wOdd);
    }
    else
    {
        odd = Lerp16Avx2(c, d, wOdd, wOdd);
    }
    // Interleaved a pixel at a time: the packs keep each half's order, pixels 0 to 3 and 4 to 7.
    return _mm256_packus_epi16(_mm256_unpacklo_epi64(even, odd), _mm256_unpackhi_epi64(even, odd));
}

// The left and right taps of eight pixels two texels a pixel apart along a row, from the sixteen
// texels at row: the even texels are the left taps, the odd ones the right.
__attribute__((target("avx2"), always_inline)) inline void HalvedTapsAvx2(const std::uint32_t* row,
                                                                          __m256i& left, __m256i& right)
{
    const __m256i split = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i low =
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row)), split);
    const __m256i high =
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 8)), split);
    left = _mm256_permute2x128_si256(low, high, 0x20);
    right = _mm256_permute2x128_si256(low, high, 0x31);
}

// Eight linear samples along one texel row from its columns blended vertically (column x at
// columns[x - first]): both taps of each pixel from them, then the horizontal step alone. su8: the
// positions in 1/256 texel.
__attribute__((target("avx2"), always_inline)) inline __m256i
FromColumnsAvx2(const std::uint32_t* columns, int first, __m256i su8, std::uint32_t alphaOr)
{
    const __m256i ix = _mm256_srai_epi32(su8, 8);
    const int ix0 = _mm256_cvtsi256_si32(ix);
    const __m256i rel = _mm256_sub_epi32(ix, _mm256_set1_epi32(ix0));
    const std::uint32_t* at = columns + (ix0 - first);
    const __m256i left = TexelsAtAvx2(at, rel), right = TexelsAtAvx2(at + 1, rel);
    __m256i fxLo, fxHi;
    Weights16Avx2(_mm256_and_si256(su8, _mm256_set1_epi32(255)), fxLo, fxHi);
    const __m256i c256 = _mm256_set1_epi16(256), zero = _mm256_setzero_si256();
    const __m256i lo = Lerp16Avx2(_mm256_unpacklo_epi8(left, zero), _mm256_unpacklo_epi8(right, zero),
                                  _mm256_sub_epi16(c256, fxLo), fxLo);
    const __m256i hi = Lerp16Avx2(_mm256_unpackhi_epi8(left, zero), _mm256_unpackhi_epi8(right, zero),
                                  _mm256_sub_epi16(c256, fxHi), fxHi);
    return _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(int(alphaOr)));
}

// Hands the texels of an affine span to sink(i, count, texels) eight pixels at a time (count real
// ones, the lanes past them repeating the last), as SampleEightAvx2 gives them. Linear spans whose
// footprints all lie inside the texture skip the per-group checks (positions run monotonically, so
// the first and last pixels bound the rest), and those along one texel row no wider than a texel a
// pixel keep their rows and vertical weights for the whole span.
template <class Sink>
__attribute__((target("avx2"), always_inline)) inline void
EachEightAvx2(const TextureView& t, const SamplerSetup& s, const AffineSteps& steps, int n, Sink& sink)
{
    const std::int64_t lastU = std::int64_t(steps.su) + std::int64_t(steps.dsu) * (n - 1);
    const std::int64_t lastV = std::int64_t(steps.sv) + std::int64_t(steps.dsv) * (n - 1);
    const int u0 = (steps.su + 128) >> 16, v0 = (steps.sv + 128) >> 16;
    const int u1 = int((lastU + 128) >> 16), v1 = int((lastV + 128) >> 16);
    const bool inside = s.linear && std::min(u0, u1) >= 0 && std::max(u0, u1) < t.width - 1 &&
                        std::min(v0, v1) >= 0 && std::max(v0, v1) < t.height - 1;
    if (!inside)
    {
        for (int i = 0; i < n; i += 8)
        {
            const int count = std::min(8, n - i);
            sink(i, count, SampleEightAvx2(t, s, steps, i, count));
        }
        return;
    }
    const __m256i c128 = _mm256_set1_epi32(128), c255 = _mm256_set1_epi32(255);
    const __m256i k = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i u =
        _mm256_add_epi32(_mm256_set1_epi32(steps.su), _mm256_mullo_epi32(k, _mm256_set1_epi32(steps.dsu)));
    __m256i v =
        _mm256_add_epi32(_mm256_set1_epi32(steps.sv), _mm256_mullo_epi32(k, _mm256_set1_epi32(steps.dsv)));
    // Wrapping: a step that large leaves a single group, which never uses it.
    const __m256i du8 = _mm256_set1_epi32(int(std::uint32_t(steps.dsu) * 8u)),
                  dv8 = _mm256_set1_epi32(int(std::uint32_t(steps.dsv) * 8u));
    // Up to 255/256 of a texel a pixel, eight pixels' taps lie within eight texels of the first.
    const bool row = steps.dsv == 0 && steps.dsu >= 0 && steps.dsu <= 65280 && u1 + 9 <= t.width;
    // Up to two texels a pixel (a halving), eight pixels' taps lie within 16 texels of the first:
    // (u + 7 * dsu) / 65536 is less than 15 texels past the first tap's texel.
    const bool pairRow = steps.dsv == 0 && steps.dsu > 65280 && steps.dsu <= 131072 && u1 + 16 <= t.width;
    const int sv8 = (steps.sv + 128) >> 8;
    const std::uint32_t* row0 = t.texels + std::size_t(sv8 >> 8) * t.pitch;
    __m256i fyLo, fyHi;
    Weights16Avx2(_mm256_set1_epi32(sv8 & 255), fyLo, fyHi);
    // Along a row, each texture column the span reads is blended vertically once (as the span
    // sampler's row path does), when they are not too many.
    constexpr int kColumnsMax = 256;
    alignas(32) std::uint32_t columns[kColumnsMax];
    // A short span reads its few groups' taps straight from the rows instead.
    const bool blended = row && n > 16 && u1 - u0 + 9 <= kColumnsMax;
    if (blended)
        BlendRows(row0 + u0, row0 + t.pitch + u0, std::uint32_t(sv8 & 255), columns, u1 - u0 + 9);
    int i = 0;
    // Exactly two pixels a texel or two texels a pixel (the glow's magnified and halved passes): every
    // whole group's taps and weights follow from its first pixel's, as 32768 and 131072 are multiples
    // of 256 (the weights' step), so the weights stay the same for the whole span. The last group, when
    // short, goes the general way below.
    const int first8 = (steps.su + 128) >> 8;
    if (blended && steps.dsu == 32768)
    {
        const int f = first8 & 255;
        const __m256i wEven = _mm256_set1_epi16(short(f)), wOdd = _mm256_set1_epi16(short((f + 128) & 255));
        const __m256i alphaOr = _mm256_set1_epi32(int(t.alphaOr));
        for (; i + 8 <= n; i += 8, u = _mm256_add_epi32(u, du8), v = _mm256_add_epi32(v, dv8))
        {
            // Pixel i's column: (first8 + 128 i) >> 8, i a multiple of 8.
            const std::uint32_t* at = columns + ((first8 >> 8) + i / 2 - u0);
            sink(i, 8, _mm256_or_si256(TwiceFromColumnsAvx2(at, f >= 128, wEven, wOdd), alphaOr));
        }
    }
    else if (pairRow && steps.dsu == 131072)
    {
        const __m256i fx = _mm256_set1_epi32(first8 & 255);
        for (; i + 8 <= n; i += 8, u = _mm256_add_epi32(u, du8), v = _mm256_add_epi32(v, dv8))
        {
            // Pixel i's left tap: (first8 + 512 i) >> 8.
            const std::uint32_t* at = row0 + ((first8 >> 8) + 2 * i);
            __m256i tl, tr, bl, br;
            HalvedTapsAvx2(at, tl, tr);
            HalvedTapsAvx2(at + t.pitch, bl, br);
            sink(i, 8, WeighTapsAvx2(tl, tr, bl, br, fx, fyLo, fyHi, t.alphaOr));
        }
    }
    else if (blended)
    {
        // The whole groups of other steps along the blended columns, in a loop of their own; the last
        // group, when short, goes the general way below. Along a row v stays as it is.
        const __m256i c128 = _mm256_set1_epi32(128);
        for (; i + 8 <= n; i += 8, u = _mm256_add_epi32(u, du8))
            sink(i, 8,
                 FromColumnsAvx2(columns, u0, _mm256_srai_epi32(_mm256_add_epi32(u, c128), 8), t.alphaOr));
    }
    for (; i < n; i += 8, u = _mm256_add_epi32(u, du8), v = _mm256_add_epi32(v, dv8))
    {
        const int count = std::min(8, n - i);
        __m256i pu = u, pv = v;
        if (count < 8)
        {
            // The lanes past the span at the last pixel.
            const __m256i past = _mm256_cmpgt_epi32(k, _mm256_set1_epi32(count - 1));
            pu = _mm256_blendv_epi8(u, _mm256_set1_epi32(std::int32_t(lastU)), past);
            pv = _mm256_blendv_epi8(v, _mm256_set1_epi32(std::int32_t(lastV)), past);
        }
        const __m256i su8 = _mm256_srai_epi32(_mm256_add_epi32(pu, c128), 8);
        const __m256i ix = _mm256_srai_epi32(su8, 8);
        __m256i tl, tr, bl, br;
        if (blended)
        {
            sink(i, count, FromColumnsAvx2(columns, u0, su8, t.alphaOr));
            continue;
        }
        if (row)
        {
            const __m256i rel = _mm256_sub_epi32(ix, _mm256_broadcastd_epi32(_mm256_castsi256_si128(ix)));
            const std::uint32_t* at = row0 + _mm256_cvtsi256_si32(ix);
            tl = TexelsAtAvx2(at, rel);
            tr = TexelsAtAvx2(at + 1, rel);
            bl = TexelsAtAvx2(at + t.pitch, rel);
            br = TexelsAtAvx2(at + t.pitch + 1, rel);
            sink(i, count, WeighTapsAvx2(tl, tr, bl, br, _mm256_and_si256(su8, c255), fyLo, fyHi, t.alphaOr));
            continue;
        }
        if (pairRow)
        {
            // Sixteen texels of each row from the first tap's, and each lane's two taps picked from
            // them.
            const int ix0 = _mm256_cvtsi256_si32(ix);
            const __m256i rel = _mm256_sub_epi32(ix, _mm256_set1_epi32(ix0));
            const std::uint32_t* at = row0 + ix0;
            TexelPairsOf16Avx2(at, rel, tl, tr);
            TexelPairsOf16Avx2(at + t.pitch, rel, bl, br);
            sink(i, count, WeighTapsAvx2(tl, tr, bl, br, _mm256_and_si256(su8, c255), fyLo, fyHi, t.alphaOr));
            continue;
        }
        const __m256i sv8v = _mm256_srai_epi32(_mm256_add_epi32(pv, c128), 8);
        InsideTapsAvx2(t, ix, _mm256_srai_epi32(sv8v, 8), tl, tr, bl, br);
        __m256i gLo, gHi;
        Weights16Avx2(_mm256_and_si256(sv8v, c255), gLo, gHi);
        sink(i, count, WeighTapsAvx2(tl, tr, bl, br, _mm256_and_si256(su8, c255), gLo, gHi, t.alphaOr));
    }
}

} // namespace platform::d3d9
#endif
