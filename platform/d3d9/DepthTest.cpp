#include "platform/d3d9/DepthTest.h"

#include "platform/d3d9/Cpu.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VEXA_D3D9_AVX2 1
#endif

#include <cstring>

namespace platform::d3d9
{
namespace
{
#if defined(VEXA_D3D9_AVX2)
// QuantiseDepth of float(z0 + dz * i), four pixels a step in the same double and float arithmetic.
// Returns how many it did.
__attribute__((target("avx2"))) int QuantiseDepthSpanAvx2(double z0, double dz, std::uint32_t maxValue,
                                                          std::uint32_t* out, int n)
{
    const __m256d vz0 = _mm256_set1_pd(z0), vdz = _mm256_set1_pd(dz);
    const __m256d vmax = _mm256_set1_pd(double(maxValue)), half = _mm256_set1_pd(0.5);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128i top = _mm_set1_epi32(int(maxValue));
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d index =
            _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(i), _mm_setr_epi32(0, 1, 2, 3)));
        const __m128 z = _mm256_cvtpd_ps(_mm256_add_pd(vz0, _mm256_mul_pd(vdz, index)));
        const __m128i q = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(z), vmax), half));
        const __m128i above = _mm_castps_si128(_mm_cmpgt_ps(z, zero)); // false for NaN
        const __m128i full = _mm_castps_si128(_mm_cmpge_ps(z, one));
        const __m128i v =
            _mm_or_si128(_mm_and_si128(full, top), _mm_andnot_si128(full, _mm_and_si128(above, q)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
    }
    return i;
}

// The less and less-or-equal tests, eight pixels a step; returns how many it did and adds the passes.
__attribute__((target("avx2"))) int DepthTestLessAvx2(bool orEqual, bool write, const std::uint32_t* z,
                                                      std::uint32_t* stored, std::uint8_t* mask, int n,
                                                      int& passed)
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        std::uint64_t m8;
        std::memcpy(&m8, mask + i, 8);
        const __m256i on =
            _mm256_xor_si256(_mm256_cmpeq_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(std::int64_t(m8))),
                                                _mm256_setzero_si256()),
                             _mm256_set1_epi32(-1));
        const __m256i vz = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(z + i));
        __m256i* sp = reinterpret_cast<__m256i*>(stored + i);
        const __m256i vs = _mm256_loadu_si256(sp);
        // Unsigned order through the signed comparison, the top bits flipped.
        const __m256i flip = _mm256_set1_epi32(std::int32_t(0x80000000u));
        const __m256i greater = _mm256_cmpgt_epi32(_mm256_xor_si256(vz, flip), _mm256_xor_si256(vs, flip));
        const __m256i pass = _mm256_and_si256(
            on, orEqual ? _mm256_xor_si256(greater, _mm256_set1_epi32(-1))
                        : _mm256_xor_si256(_mm256_or_si256(greater, _mm256_cmpeq_epi32(vz, vs)),
                                           _mm256_set1_epi32(-1)));
        const int bits = _mm256_movemask_ps(_mm256_castsi256_ps(pass));
        passed += __builtin_popcount(unsigned(bits));
        if (write)
            _mm256_storeu_si256(sp, _mm256_blendv_epi8(vs, vz, pass));
        // The lanes' results as mask bytes of 0 and 1: each lane's 0 or -1 narrowed to a byte.
        const __m256i zero = _mm256_setzero_si256();
        const __m256i bytes = _mm256_packs_epi16(_mm256_packs_epi32(pass, zero), zero);
        const std::uint64_t low = std::uint32_t(_mm256_cvtsi256_si32(bytes));
        const std::uint64_t high = std::uint32_t(_mm256_extract_epi32(bytes, 4));
        const std::uint64_t out = (low | high << 32) & 0x0101010101010101ull;
        std::memcpy(mask + i, &out, 8);
    }
    return i;
}
#endif
} // namespace

void QuantiseDepthSpan(double z0, double dz, std::uint32_t maxValue, std::uint32_t* out, int n)
{
    int i = 0;
#if defined(VEXA_D3D9_AVX2)
    if (HasAvx2())
        i = QuantiseDepthSpanAvx2(z0, dz, maxValue, out, n);
#endif
    for (; i < n; ++i)
        out[i] = QuantiseDepth(float(z0 + dz * i), maxValue);
}

int DepthTestSpan(DWORD func, bool write, const std::uint32_t* z, std::uint32_t* stored, std::uint8_t* mask,
                  int n)
{
    int passed = 0;
    int i = 0;
#if defined(VEXA_D3D9_AVX2)
    if ((func == D3DCMP_LESSEQUAL || func == D3DCMP_LESS) && HasAvx2())
        i = DepthTestLessAvx2(func == D3DCMP_LESSEQUAL, write, z, stored, mask, n, passed);
#endif
    for (; i < n; ++i)
    {
        if (!mask[i])
            continue;
        if (DepthPasses(func, z[i], stored[i]))
        {
            ++passed;
            if (write)
                stored[i] = z[i];
        }
        else
        {
            mask[i] = 0;
        }
    }
    return passed;
}

} // namespace platform::d3d9
