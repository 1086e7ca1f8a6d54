#include "platform/d3d9/PerspectiveChunk.h"

#include "platform/d3d9/Cpu.h"
#include "platform/d3d9/DepthTest.h"
#include "platform/d3d9/WideCombine.h"
#include "platform/d3d9/WideCoordinates.h"
#include "platform/d3d9/WideDepth.h"

#include <algorithm>

namespace platform::d3d9
{
namespace
{
// The tone model's stages: the texture by the diffuse colour, then the colour (not the alpha) by the
// second texture.
bool IsToneSetup(const StageSetup* stages, int active)
{
    auto is = [](DWORD arg, DWORD want) { return (arg & D3DTA_SELECTMASK) == want; };
    const StageSetup& a = stages[0];
    const StageSetup& b = stages[1];
    return active == 2 && a.colorOp == D3DTOP_MODULATE && is(a.colorArg1, D3DTA_TEXTURE) &&
           is(a.colorArg2, D3DTA_DIFFUSE) && a.alphaOp == D3DTOP_MODULATE && is(a.alphaArg1, D3DTA_TEXTURE) &&
           is(a.alphaArg2, D3DTA_DIFFUSE) && b.colorOp == D3DTOP_MODULATE && is(b.colorArg1, D3DTA_TEXTURE) &&
           is(b.colorArg2, D3DTA_CURRENT) && b.alphaOp == D3DTOP_DISABLE;
}

#if defined(VEXA_D3D9_AVX2)
__attribute__((target("avx2"), always_inline)) inline __m256i Argument8(DWORD arg, __m256i diffuse,
                                                                        __m256i texture, __m256i current)
{
    switch (arg & D3DTA_SELECTMASK)
    {
    case D3DTA_TEXTURE:
        return texture;
    case D3DTA_CURRENT:
        return current;
    default:
        return diffuse;
    }
}

// Eight samples one pixel at a time, for addressing the wide step does not cover (kept out of the hot
// loop, whose registers it would otherwise spill); lanes from count on are zero.
__attribute__((target("avx2"), noinline, cold)) __m256i EachTexel8(const PerspectiveStage& st, __m256 u,
                                                                   __m256 v, int count)
{
    alignas(32) float pu[8], pv[8];
    alignas(32) std::uint32_t each[8] = {};
    _mm256_store_ps(pu, u);
    _mm256_store_ps(pv, v);
    for (int j = 0; j < count; ++j)
        each[j] = st.sampler.linear ? SampleLinear(*st.tex, st.sampler, pu[j], pv[j])
                                    : SamplePoint(*st.tex, st.sampler, pu[j], pv[j]);
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(each));
}

// One stage's texels for eight pixels at indices index (pixels of the chunk) and 1/w w, as
// SampleSpanProjected gives them; lanes from count on may hold anything. White without a texture.
__attribute__((target("avx2"), always_inline)) inline __m256i StageTexels8(const PerspectiveStage& st,
                                                                           __m256 index, __m256 w, int count)
{
    if (!st.tex)
        return _mm256_set1_epi32(-1);
    const __m256 u =
        _mm256_mul_ps(_mm256_add_ps(_mm256_set1_ps(st.u0), _mm256_mul_ps(_mm256_set1_ps(st.du), index)), w);
    const __m256 v =
        _mm256_mul_ps(_mm256_add_ps(_mm256_set1_ps(st.v0), _mm256_mul_ps(_mm256_set1_ps(st.dv), index)), w);
    __m256i texels;
    if (__builtin_expect(Sample8Avx2(*st.tex, st.sampler, u, v, texels), 1))
        return texels;
    return EachTexel8(st, u, v, count);
}

// Tone: the stages are the tone model's (IsToneSetup), combined without looking them up.
template <bool Tone>
__attribute__((target("avx2"))) int ShadeAvx2(const PerspectiveChunk& c, int n, std::uint8_t* mask,
                                              std::uint32_t* out)
{
    const __m256 lanes = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7), last = _mm256_set1_ps(float(n - 1));
    const __m256 q0 = _mm256_set1_ps(c.q0), dq = _mm256_set1_ps(c.dq), one = _mm256_set1_ps(1.0f);
    const __m256i diffuse = _mm256_set1_epi32(int(c.diffuse));
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    const __m256d vz0 = _mm256_set1_pd(c.z0), vdz = _mm256_set1_pd(c.dz),
                  vmax = _mm256_set1_pd(double(c.maxValue));
    const __m128i top = _mm_set1_epi32(int(c.maxValue));
    int passed = 0;
    for (int i = 0; i < n; i += 8)
    {
        const int count = std::min(8, n - i);
        if (c.stored)
        {
            const unsigned bits =
                DepthPlane8Avx2(c.func, c.write, vz0, vdz, vmax, top, i, count, c.stored + i, mask + i);
            passed += __builtin_popcount(bits);
            if (bits == 0)
            {
                // Hidden: nothing to sample; the blend skips these pixels.
                StoreFirstAvx2(out + i, count, _mm256_setzero_si256());
                continue;
            }
        }
        // Each pixel's 1/w as the general path divides it, the lanes past the span at its last pixel
        // (as the span sampler takes them).
        const __m256 index = _mm256_min_ps(_mm256_add_ps(_mm256_set1_ps(float(i)), lanes), last);
        const __m256 w = _mm256_div_ps(one, _mm256_add_ps(q0, _mm256_mul_ps(dq, index)));
        static_assert(kCombinerStages == 2);
        const __m256i tex[kCombinerStages] = {StageTexels8(c.stage[0], index, w, count),
                                              StageTexels8(c.stage[1], index, w, count)};
        __m256i current = diffuse;
        if (Tone)
        {
            current = Operate8(D3DTOP_MODULATE, tex[0], diffuse, diffuse);
            current = _mm256_or_si256(
                _mm256_andnot_si256(alphaMask, Operate8(D3DTOP_MODULATE, tex[1], current, current)),
                _mm256_and_si256(alphaMask, current));
        }
        else if (c.passTexture)
        {
            current = tex[0];
        }
        else
        {
            for (int s = 0; s < c.active; ++s)
            {
                const StageSetup& st = c.stages[s];
                const __m256i t = tex[s];
                const __m256i colour = Operate8(st.colorOp, Argument8(st.colorArg1, diffuse, t, current),
                                                Argument8(st.colorArg2, diffuse, t, current), current);
                const __m256i alpha = Operate8(st.alphaOp, Argument8(st.alphaArg1, diffuse, t, current),
                                               Argument8(st.alphaArg2, diffuse, t, current), current);
                current = _mm256_or_si256(_mm256_andnot_si256(alphaMask, colour),
                                          _mm256_and_si256(alphaMask, alpha));
            }
        }
        if (count == 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), current);
        else
            StoreFirstAvx2(out + i, count, current);
    }
    return c.stored ? passed : n;
}
#endif

// The general path's steps one after the other.
int ShadeSteps(const PerspectiveChunk& c, int n, std::uint8_t* mask, std::uint32_t* out)
{
    constexpr int kMost = 128;
    int passed = n;
    if (c.stored)
        passed = DepthTestPlane(c.func, c.write, c.z0, c.dz, c.maxValue, c.stored, mask, n);
    float w[kMost];
    for (int i = 0; i < n; ++i)
        w[i] = 1.0f / (c.q0 + c.dq * float(i));
    std::uint32_t texels[kCombinerStages][kMost];
    const std::uint32_t* tex[kCombinerStages] = {nullptr, nullptr};
    for (int s = 0; s < kCombinerStages; ++s)
    {
        const PerspectiveStage& st = c.stage[s];
        if (!st.tex)
            continue;
        SampleSpanProjected(*st.tex, st.sampler, st.u0, st.du, st.v0, st.dv, w, n, texels[s]);
        tex[s] = texels[s];
    }
    if (c.passTexture)
    {
        std::copy_n(tex[0], n, out);
        return passed;
    }
    std::uint32_t diffuse[kMost];
    std::fill(diffuse, diffuse + n, c.diffuse);
    CombineSpan(c.stages, c.active, diffuse, tex, n, out);
    return passed;
}
} // namespace

void PerspectiveChunk::SetStages(const StageSetup* setups, int count)
{
    stages = setups;
    active = count;
    tone = IsToneSetup(setups, count);
    shade = &ShadeSteps;
#if defined(VEXA_D3D9_AVX2)
    if (HasAvx2())
        shade = tone ? &ShadeAvx2<true> : &ShadeAvx2<false>;
#endif
}

bool PerspectiveChunkUsable()
{
#if defined(VEXA_D3D9_AVX2)
    return HasAvx2();
#else
    return false;
#endif
}

} // namespace platform::d3d9
