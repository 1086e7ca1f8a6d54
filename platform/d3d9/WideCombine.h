#pragma once
// The stage combiner's operations on eight pixels at once (AVX2, chosen when HasAvx2 says so), shared by
// the shading passes: each lane gives CombineChannel's results for its pixel's four channels.

#include "platform/d3d9/Types.h"
#include "platform/d3d9/WideSampler.h"

#if defined(VEXA_D3D9_AVX2)
namespace platform::d3d9
{

// One stage operation on eight pixels, all four channels: CombineChannel's results (the unpacking and
// packing stay within each 128-bit half, so the pixels keep their order).
__attribute__((target("avx2"), always_inline)) inline __m256i Operate8(DWORD op, __m256i a, __m256i b,
                                                                       __m256i current)
{
    switch (op)
    {
    case D3DTOP_SELECTARG1:
        return a;
    case D3DTOP_SELECTARG2:
        return b;
    case D3DTOP_MODULATE:
    {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i c128 = _mm256_set1_epi16(128), c257 = _mm256_set1_epi16(257);
        const __m256i lo = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero)), c128);
        const __m256i hi = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero)), c128);
        return _mm256_packus_epi16(_mm256_mulhi_epu16(lo, c257), _mm256_mulhi_epu16(hi, c257));
    }
    case D3DTOP_ADD:
        return _mm256_adds_epu8(a, b);
    case D3DTOP_SUBTRACT:
        return _mm256_subs_epu8(a, b);
    default:
        return current;
    }
}

} // namespace platform::d3d9
#endif
