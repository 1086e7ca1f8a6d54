#pragma once
// The depth test's eight-pixel steps (AVX2, chosen when HasAvx2 says so), shared by the span depth test
// and the shading passes that test depth on their own: each gives the values of one pixel at a time.

#include "platform/d3d9/Types.h"
#include "platform/d3d9/WidePixels.h"
#include "platform/d3d9/WideSampler.h"

#if defined(VEXA_D3D9_AVX2)
#include <cstdint>

namespace platform::d3d9
{

// QuantiseDepth of float(z0 + dz * i) for pixels first .. first + 3, in the same double and float
// arithmetic; top holds maxValue in each lane.
__attribute__((target("avx2"), always_inline)) inline __m128i
Quantise4Avx2(__m256d vz0, __m256d vdz, __m256d vmax, __m128i top, int first)
{
    const __m256d index =
        _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(first), _mm_setr_epi32(0, 1, 2, 3)));
    const __m128 z = _mm256_cvtpd_ps(_mm256_add_pd(vz0, _mm256_mul_pd(vdz, index)));
    const __m128i q =
        _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(z), vmax), _mm256_set1_pd(0.5)));
    const __m128i above = _mm_castps_si128(_mm_cmpgt_ps(z, _mm_setzero_ps())); // false for NaN
    const __m128i full = _mm_castps_si128(_mm_cmpge_ps(z, _mm_set1_ps(1.0f)));
    return _mm_or_si128(_mm_and_si128(full, top), _mm_andnot_si128(full, _mm_and_si128(above, q)));
}

// Which of eight lanes pass the comparison of z against the stored values (all ones where they do).
__attribute__((target("avx2"), always_inline)) inline __m256i Passes8Avx2(DWORD func, __m256i z, __m256i s)
{
    // Unsigned order through the signed comparison, the top bits flipped.
    const __m256i flip = _mm256_set1_epi32(std::int32_t(0x80000000u)), ones = _mm256_set1_epi32(-1);
    const __m256i greater = _mm256_cmpgt_epi32(_mm256_xor_si256(z, flip), _mm256_xor_si256(s, flip));
    const __m256i equal = _mm256_cmpeq_epi32(z, s);
    switch (func)
    {
    case D3DCMP_LESS:
        return _mm256_xor_si256(_mm256_or_si256(greater, equal), ones);
    case D3DCMP_EQUAL:
        return equal;
    case D3DCMP_LESSEQUAL:
        return _mm256_xor_si256(greater, ones);
    case D3DCMP_GREATER:
        return greater;
    case D3DCMP_NOTEQUAL:
        return _mm256_xor_si256(equal, ones);
    case D3DCMP_GREATEREQUAL:
        return _mm256_or_si256(greater, equal);
    case D3DCMP_ALWAYS:
        return ones;
    default:
        return _mm256_setzero_si256();
    }
}

// Eight lanes' results (0 or -1) as mask bytes of 0 and 1, lane 0 in the lowest byte.
__attribute__((target("avx2"), always_inline)) inline std::uint64_t MaskBytes8Avx2(__m256i pass)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i bytes = _mm256_packs_epi16(_mm256_packs_epi32(pass, zero), zero);
    const std::uint64_t low = std::uint32_t(_mm256_cvtsi256_si32(bytes));
    const std::uint64_t high = std::uint32_t(_mm256_extract_epi32(bytes, 4));
    return (low | high << 32) & 0x0101010101010101ull;
}

// One step of the plane depth test: pixels first .. first + count - 1 (count 1 to 8) at depth
// float(z0 + dz * i) against stored[0 .. count - 1], stored where they pass (when write), their mask
// bytes written. Returns the passing pixels' bits, pixel first in bit 0.
__attribute__((target("avx2"), always_inline)) inline unsigned
DepthPlane8Avx2(DWORD func, bool write, __m256d vz0, __m256d vdz, __m256d vmax, __m128i top, int first,
                int count, std::uint32_t* stored, std::uint8_t* mask)
{
    const __m256i vz = _mm256_setr_m128i(Quantise4Avx2(vz0, vdz, vmax, top, first),
                                         Quantise4Avx2(vz0, vdz, vmax, top, first + 4));
    __m256i* sp = reinterpret_cast<__m256i*>(stored);
    const __m256i vs = count == 8 ? _mm256_loadu_si256(sp) : LoadFirstAvx2(stored, count);
    const __m256i pass = Passes8Avx2(func, vz, vs);
    // Lanes past the span count for nothing.
    const unsigned bits = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(pass))) & ((1u << count) - 1);
    if (write && bits != 0)
    {
        const __m256i out = _mm256_blendv_epi8(vs, vz, pass);
        if (count == 8)
            _mm256_storeu_si256(sp, out);
        else
            StoreFirstAvx2(stored, count, out);
    }
    StoreMaskBytes(MaskBytes8Avx2(pass), mask, count);
    return bits;
}

} // namespace platform::d3d9
#endif
