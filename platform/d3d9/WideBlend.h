#pragma once
// The blends fixed at compile time on pixels in AVX2 registers, shared by the span blender and the
// one-stage span shader: the arithmetic of the general blend (saturating sums and differences of the
// factored channels, then the rounded division by 255), so the same pixels. Chosen when HasAvx2 says so.

#include "platform/d3d9/Types.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VEXA_D3D9_AVX2 1

namespace platform::d3d9
{

// A blend factor fixed at compile time, on four channels of four pixels (16-bit lanes).
template <DWORD F>
__attribute__((target("avx2"))) inline __m256i Factor16Avx2(__m256i s, __m256i sa, __m256i d, __m256i da)
{
    const __m256i c255 = _mm256_set1_epi16(255);
    if constexpr (F == D3DBLEND_ONE)
        return c255;
    else if constexpr (F == D3DBLEND_SRCCOLOR)
        return s;
    else if constexpr (F == D3DBLEND_INVSRCCOLOR)
        return _mm256_sub_epi16(c255, s);
    else if constexpr (F == D3DBLEND_SRCALPHA)
        return sa;
    else if constexpr (F == D3DBLEND_INVSRCALPHA)
        return _mm256_sub_epi16(c255, sa);
    else if constexpr (F == D3DBLEND_DESTALPHA)
        return da;
    else if constexpr (F == D3DBLEND_INVDESTALPHA)
        return _mm256_sub_epi16(c255, da);
    else if constexpr (F == D3DBLEND_DESTCOLOR)
        return d;
    else if constexpr (F == D3DBLEND_INVDESTCOLOR)
        return _mm256_sub_epi16(c255, d);
    else
        return _mm256_setzero_si256();
}

// BlendHalf's arithmetic for fixed factors and operation, on four pixels in 16-bit lanes.
template <DWORD Src, DWORD Dest, DWORD Op>
__attribute__((target("avx2"))) inline __m256i BlendHalfAvx2(__m256i s, __m256i d)
{
    const __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m256i da = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(d, 0xFF), 0xFF);
    const __m256i ts = _mm256_mullo_epi16(s, Factor16Avx2<Src>(s, sa, d, da));
    const __m256i td = _mm256_mullo_epi16(d, Factor16Avx2<Dest>(s, sa, d, da));
    __m256i v;
    if constexpr (Op == D3DBLENDOP_SUBTRACT)
        v = _mm256_subs_epu16(ts, td);
    else if constexpr (Op == D3DBLENDOP_REVSUBTRACT)
        v = _mm256_subs_epu16(td, ts);
    else
        v = _mm256_adds_epu16(ts, td);
    return _mm256_mulhi_epu16(_mm256_adds_epu16(v, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// The normal blend of eight pixels s over d, (s * a + d * (255 - a) + 128) * 257 >> 16 per channel, alpha
// included: BlendHalfAvx2's arithmetic for its factors, so the same pixels, for any alpha (255 gives s,
// 0 gives d). One multiply-add of byte pairs gives s * a + d * (255 - a): the channels taken 128 down
// (signed bytes), the weights a and 255 - a unsigned. The sum, s * a + d * (255 - a) - 255 * 128, lies in
// -32640 .. 32385 (no saturation); adding 32768 (flipping the top bit) gives the sum plus the 128 of the
// rounding.
__attribute__((target("avx2"))) inline __m256i BlendNormal8Avx2(__m256i s, __m256i d)
{
    const __m256i bias = _mm256_set1_epi8(char(0x80)), top = _mm256_set1_epi16(short(0x8000)),
                  c257 = _mm256_set1_epi16(257), ones = _mm256_set1_epi8(char(0xFF));
    const __m256i alphaBytes = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3, 3,
                                                3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    const __m256i sb = _mm256_xor_si256(s, bias), db = _mm256_xor_si256(d, bias);
    const __m256i alpha = _mm256_shuffle_epi8(s, alphaBytes), inverse = _mm256_xor_si256(alpha, ones);
    const __m256i lo =
        _mm256_maddubs_epi16(_mm256_unpacklo_epi8(alpha, inverse), _mm256_unpacklo_epi8(sb, db));
    const __m256i hi =
        _mm256_maddubs_epi16(_mm256_unpackhi_epi8(alpha, inverse), _mm256_unpackhi_epi8(sb, db));
    return _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_xor_si256(lo, top), c257),
                               _mm256_mulhi_epu16(_mm256_xor_si256(hi, top), c257));
}

// Eight pixels s blended over d by the fixed factors and operation (MAX and MIN take each channel's
// larger or smaller byte).
template <DWORD Src, DWORD Dest, DWORD Op>
__attribute__((target("avx2"))) inline __m256i Blend8Avx2(__m256i s, __m256i d)
{
    if constexpr (Src == D3DBLEND_SRCALPHA && Dest == D3DBLEND_INVSRCALPHA && Op == D3DBLENDOP_ADD)
        return BlendNormal8Avx2(s, d);
    else if constexpr (Op == D3DBLENDOP_MAX)
        return _mm256_max_epu8(s, d);
    else if constexpr (Op == D3DBLENDOP_MIN)
        return _mm256_min_epu8(s, d);
    else
    {
        // Unpacking and packing both work within each 128-bit half, so the pixels come back in order.
        const __m256i zero = _mm256_setzero_si256();
        const __m256i lo =
            BlendHalfAvx2<Src, Dest, Op>(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
        const __m256i hi =
            BlendHalfAvx2<Src, Dest, Op>(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
        return _mm256_packus_epi16(lo, hi);
    }
}

} // namespace platform::d3d9
#endif
