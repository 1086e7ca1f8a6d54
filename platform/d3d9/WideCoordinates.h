#pragma once
// Eight samples at float texel coordinates (AVX2, chosen when HasAvx2 says so), shared by the span
// sampler and the perspective chunk pass: each lane gives the texel bits of sampling its pixel alone.

#include "platform/d3d9/WideSampler.h"

namespace platform::d3d9
{

// Texels; coordinates are clamped to it, keeping the fixed-point positions inside 32 bits.
constexpr float kCoordinateLimit = 1.0e6f;

#if defined(VEXA_D3D9_AVX2)
// Eight coordinates tamed as Tame does: huge values clamp to the limit and NaN becomes 0.
__attribute__((target("avx2"))) inline __m256 TameAvx2(__m256 x)
{
    const __m256 ordered = _mm256_cmp_ps(x, x, _CMP_ORD_Q);
    return _mm256_and_ps(
        _mm256_max_ps(_mm256_min_ps(x, _mm256_set1_ps(kCoordinateLimit)), _mm256_set1_ps(-kCoordinateLimit)),
        ordered);
}

// Eight samples at coordinates u, v (Fixed8 or FloorToInt of each lane); false when one needs addressing
// the wide steps do not cover.
__attribute__((target("avx2"), always_inline)) inline bool
Sample8Avx2(const TextureView& t, const SamplerSetup& s, __m256 u, __m256 v, __m256i& texels)
{
    u = TameAvx2(u);
    v = TameAvx2(v);
    if (s.linear)
    {
        const __m256 scale = _mm256_set1_ps(256.0f), half = _mm256_set1_ps(128.0f);
        return Linear8Avx2(t, s, _mm256_cvtps_epi32(_mm256_sub_ps(_mm256_mul_ps(u, scale), half)),
                           _mm256_cvtps_epi32(_mm256_sub_ps(_mm256_mul_ps(v, scale), half)), texels);
    }
    constexpr int down = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    return Point8Avx2(t, _mm256_cvttps_epi32(_mm256_round_ps(u, down)),
                      _mm256_cvttps_epi32(_mm256_round_ps(v, down)), texels);
}
#endif

} // namespace platform::d3d9
