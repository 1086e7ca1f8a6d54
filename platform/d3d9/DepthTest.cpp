/*
 * Quantises depth and tests it over spans of pixels, in AVX2 steps where HasAvx2 allows and in
 * scalar loops otherwise. In the two span functions the wide helper returns how many pixels it did
 * and the scalar loop goes on from that index, so n need not be a multiple of the step.
 * DepthTestPlane hands the whole span to one version or the other.
 */
#include "platform/d3d9/DepthTest.h"

#include "platform/d3d9/Cpu.h"
#include "platform/d3d9/WideDepth.h"
#include "platform/d3d9/WidePixels.h"
#include "platform/d3d9/WideSampler.h"

#include <algorithm>
#include <cstring>

namespace platform::d3d9
{
namespace
{
#if defined(VEXA_D3D9_AVX2)
// Four pixels a step; returns how many it did.
__attribute__((target("avx2"))) int QuantiseDepthSpanAvx2(double z0, double dz, std::uint32_t maxValue,
                                                          std::uint32_t* out, int n)
{
    const __m256d vz0 = _mm256_set1_pd(z0), vdz = _mm256_set1_pd(dz), vmax = _mm256_set1_pd(double(maxValue));
    const __m128i top = _mm_set1_epi32(int(maxValue));
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Quantise4Avx2(vz0, vdz, vmax, top, i));
    return i;
}

// The tests of DepthTestSpan, eight pixels a step; returns how many it did and adds the passes.
__attribute__((target("avx2"))) int DepthTestAvx2(DWORD func, bool write, const std::uint32_t* z,
                                                  std::uint32_t* stored, std::uint8_t* mask, int n,
                                                  int& passed)
{
    // Stops before a partial group of eight; the caller's scalar loop takes the rest.
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        std::uint64_t m8;
        std::memcpy(&m8, mask + i, 8);
        // Widens eight mask bytes to lanes. The compare marks the zero bytes and the xor flips
        // that, so any nonzero byte counts as on: bytes 0 and 1 give lanes of all zeros and all
        // ones.
        const __m256i on =
            _mm256_xor_si256(_mm256_cmpeq_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(std::int64_t(m8))),
                                                _mm256_setzero_si256()),
                             _mm256_set1_epi32(-1));
        const __m256i vz = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(z + i));
        __m256i* sp = reinterpret_cast<__m256i*>(stored + i);
        const __m256i vs = _mm256_loadu_si256(sp);
        const __m256i pass = _mm256_and_si256(on, Passes8Avx2(func, vz, vs));
        passed += __builtin_popcount(unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(pass))));
        // All eight values are written back, failing pixels with the value just read, so no other
        // thread may be writing them meanwhile.
        if (write)
            _mm256_storeu_si256(sp, _mm256_blendv_epi8(vs, vz, pass));
        StoreMaskBytes(MaskBytes8Avx2(pass), mask + i, 8);
    }
    return i;
}

// DepthTestPlane eight pixels a step, the last step covering the pixels left; adds the passes.
__attribute__((target("avx2"))) int DepthTestPlaneAvx2(DWORD func, bool write, double z0, double dz,
                                                       std::uint32_t maxValue, std::uint32_t* stored,
                                                       std::uint8_t* mask, int n)
{
    const __m256d vz0 = _mm256_set1_pd(z0), vdz = _mm256_set1_pd(dz), vmax = _mm256_set1_pd(double(maxValue));
    const __m128i top = _mm_set1_epi32(int(maxValue));
    int passed = 0;
    // No scalar tail is needed because the last step passes a smaller count: n = 19 gives steps of
    // 8, 8 and 3.
    for (int i = 0; i < n; i += 8)
    {
        const int count = std::min(8, n - i);
        passed += __builtin_popcount(
            DepthPlane8Avx2(func, write, vz0, vdz, vmax, top, i, count, stored + i, mask + i));
    }
    return passed;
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
    // Depth comes from z0 and the index, not from a running sum, so rounding errors do not build
    // up. With z0 = 0.25, dz = 0.125 and maxValue = 65535, pixel 2 has depth 0.5 and stores 32768.
    for (; i < n; ++i)
        out[i] = QuantiseDepth(float(z0 + dz * i), maxValue);
}

int DepthTestSpan(DWORD func, bool write, const std::uint32_t* z, std::uint32_t* stored, std::uint8_t* mask,
                  int n)
{
    int passed = 0;
    int i = 0;
#if defined(VEXA_D3D9_AVX2)
    // The wide part adds its passes to passed, and the loop below counts on from there.
    if (HasAvx2())
        i = DepthTestAvx2(func, write, z, stored, mask, n, passed);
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

int DepthTestPlane(DWORD func, bool write, double z0, double dz, std::uint32_t maxValue,
                   std::uint32_t* stored, std::uint8_t* mask, int n)
{
#if defined(VEXA_D3D9_AVX2)
    if (HasAvx2())
        return DepthTestPlaneAvx2(func, write, z0, dz, maxValue, stored, mask, n);
#endif
    int passed = 0;
    for (int i = 0; i < n; ++i)
    {
        const std::uint32_t z = QuantiseDepth(float(z0 + dz * i), maxValue);
        const bool pass = DepthPasses(func, z, stored[i]);
        // The mask is output only here; what it held before is not read.
        mask[i] = std::uint8_t(pass);
        if (pass)
        {
            ++passed;
            if (write)
                stored[i] = z;
        }
    }
    return passed;
}

} // namespace platform::d3d9
