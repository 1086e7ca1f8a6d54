#include "platform/d3d9/SpanShader.h"

#include "platform/d3d9/Cpu.h"
#include "platform/d3d9/WideBlend.h"
#include "platform/d3d9/WideCombine.h"
#include "platform/d3d9/WidePixels.h"
#include "platform/d3d9/WideSampler.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace platform::d3d9
{
namespace
{
#if defined(VEXA_D3D9_AVX2)
// An argument of the first stage: the texture, else the diffuse colour (which is also the current one).
__attribute__((target("avx2"))) inline __m256i Argument8(DWORD arg, __m256i texture, __m256i diffuse)
{
    return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE ? texture : diffuse;
}

// The stage as the pass applies it, taken out of the input once a span (locals the target's
// stores cannot alias).
struct Stage8
{
    bool pass;      // the texture passes unchanged
    bool sameAlpha; // alpha comes out of the colour's own operation
    DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    __m256i diffuse;
    // The texture's colour with the diffuse alpha (see OneStageInput): its texels, whose alpha is 255,
    // and-ed with fadeMask. fadeSource and fadeDest: the normal blend's factors for that alpha.
    bool fade;
    __m256i fadeMask, fadeSource, fadeDest;
};

__attribute__((target("avx2"))) inline Stage8 StageOf(const OneStageInput& in)
{
    const StageSetup& st = in.stage;
    const bool sameAlpha =
        st.alphaOp == st.colorOp && st.alphaArg1 == st.colorArg1 && st.alphaArg2 == st.colorArg2;
    const std::uint32_t alpha = in.diffuse >> 24;
    return Stage8{in.passTexture,
                  sameAlpha,
                  st.colorOp,
                  st.colorArg1,
                  st.colorArg2,
                  st.alphaOp,
                  st.alphaArg1,
                  st.alphaArg2,
                  _mm256_set1_epi32(int(in.diffuse)),
                  in.fadeTexture,
                  _mm256_set1_epi32(int(alpha << 24 | 0xFFFFFFu)),
                  _mm256_set1_epi16(short(alpha)),
                  _mm256_set1_epi16(short(255 - alpha))};
}

// The stage's output for eight texels t; in the first stage the current colour is the diffuse one.
__attribute__((target("avx2"), always_inline)) inline __m256i Combine8(const Stage8& st, __m256i t)
{
    if (st.pass)
        return t;
    // Multiplying by 255 keeps a channel as it is, (c * 255 + 128) * 257 >> 16 = c: the colour stays and
    // the alpha of 255 becomes the diffuse one.
    if (st.fade)
        return _mm256_and_si256(t, st.fadeMask);
    const __m256i d = st.diffuse;
    const __m256i colour =
        Operate8(st.colorOp, Argument8(st.colorArg1, t, d), Argument8(st.colorArg2, t, d), d);
    if (st.sameAlpha)
        return colour;
    const __m256i alpha =
        Operate8(st.alphaOp, Argument8(st.alphaArg1, t, d), Argument8(st.alphaArg2, t, d), d);
    return _mm256_blendv_epi8(colour, alpha, _mm256_set1_epi32(int(0xFF000000u)));
}

// The blends the pass covers, by their fixed factors and operation.
struct BlendOff
{
};
struct BlendNormal
{
};
template <DWORD Src, DWORD Dest, DWORD Op> struct BlendFixed
{
};

__attribute__((target("avx2"))) inline __m256i Apply(BlendOff, __m256i s, __m256i)
{
    return s;
}

__attribute__((target("avx2"))) inline __m256i Apply(BlendNormal, __m256i s, __m256i d)
{
    // Fully clear and fully opaque groups are common in sprites and text.
    const __m256i a = _mm256_srli_epi32(s, 24);
    if (_mm256_testz_si256(a, a))
        return d;
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, _mm256_set1_epi32(255))) == -1)
        return s;
    return Blend8Avx2<D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD>(s, d);
}

template <DWORD Src, DWORD Dest, DWORD Op>
__attribute__((target("avx2"))) inline __m256i Apply(BlendFixed<Src, Dest, Op>, __m256i s, __m256i d)
{
    return Blend8Avx2<Src, Dest, Op>(s, d);
}

// The normal blend of four pixels s over d (16-bit lanes) whose alpha is the stage's fade alpha:
// BlendHalfAvx2's arithmetic with its factors known.
__attribute__((target("avx2"), always_inline)) inline __m256i FadeHalf(const Stage8& st, __m256i s, __m256i d)
{
    const __m256i v =
        _mm256_adds_epu16(_mm256_mullo_epi16(s, st.fadeSource), _mm256_mullo_epi16(d, st.fadeDest));
    return _mm256_mulhi_epu16(_mm256_adds_epu16(v, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// The same for eight pixels.
__attribute__((target("avx2"), always_inline)) inline __m256i FadeBlend8(const Stage8& st, __m256i s,
                                                                         __m256i d)
{
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(FadeHalf(st, _mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero)),
                               FadeHalf(st, _mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero)));
}

// The lanes of eight pixels whose mask bytes (the first count of them) are 1, all ones there.
__attribute__((target("avx2"), always_inline)) inline __m256i MaskLanes(const std::uint8_t* mask, int count)
{
    const std::uint64_t m8 = LoadMaskBytes(mask, count);
    return _mm256_cmpgt_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(std::int64_t(m8))),
                              _mm256_setzero_si256());
}

// Combines and blends eight texels into the pixels at dst, the first count of them; Masked: only
// those whose mask byte is 1.
template <class Blend, bool Masked>
__attribute__((target("avx2"), always_inline)) inline void
Put8(const Stage8& st, __m256i texels, std::uint32_t* dst, int count, const std::uint8_t* mask)
{
    __m256i on = _mm256_setzero_si256();
    if constexpr (Masked)
    {
        on = MaskLanes(mask, count);
        if (_mm256_testz_si256(on, on))
            return;
    }
    const __m256i s = Combine8(st, texels);
    __m256i* d = reinterpret_cast<__m256i*>(dst);
    if constexpr (std::is_same_v<Blend, BlendNormal>)
    {
        // Clear pixels leave the target as it is, untouched; opaque ones replace it, stored without
        // reading it (a read that misses the cache stalls the span, a store does not).
        const __m256i alpha = _mm256_srli_epi32(s, 24);
        if (_mm256_testz_si256(alpha, alpha))
            return;
        const __m256i opaque = _mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255));
        const bool everyLane = count == 8 && (!Masked || _mm256_movemask_epi8(on) == -1);
        if (everyLane && _mm256_movemask_epi8(opaque) == -1)
        {
            _mm256_storeu_si256(d, s);
            return;
        }
    }
    const __m256i old = count == 8 ? _mm256_loadu_si256(d) : LoadFirstAvx2(dst, count);
    __m256i out;
    if constexpr (std::is_same_v<Blend, BlendNormal>)
        out = st.fade ? FadeBlend8(st, s, old) : Apply(Blend{}, s, old);
    else
        out = Apply(Blend{}, s, old);
    if constexpr (Masked)
        out = _mm256_blendv_epi8(old, out, on);
    if (count == 8)
        _mm256_storeu_si256(d, out);
    else
        StoreFirstAvx2(dst, count, out);
}

// Combines and blends the texels the span sampler hands over into the target's pixels.
template <class Blend, bool Masked> struct Putter
{
    Stage8 st;
    std::uint32_t* dst;
    const std::uint8_t* mask;
    __attribute__((target("avx2"), always_inline)) void operator()(int i, int count, __m256i texels) const
    {
        Put8<Blend, Masked>(st, texels, dst + i, count, Masked ? mask + i : nullptr);
    }
};

template <class Blend, bool Masked>
__attribute__((target("avx2"))) void SampledSpan(const OneStageInput& in, const AffineSteps& steps, int n,
                                                 std::uint32_t* dst, const std::uint8_t* mask)
{
    // Locals, not reloaded after each store to the target.
    const TextureView tex = in.tex;
    const SamplerSetup sampler = in.sampler;
    const AffineSteps at = steps;
    Putter<Blend, Masked> put{StageOf(in), dst, mask};
    EachEightAvx2(tex, sampler, at, n, put);
}

template <class Blend>
__attribute__((target("avx2"))) void SampledSpans(const OneStageInput& in, std::int32_t dsu, std::int32_t dsv,
                                                  const SpanStart* spans, int count)
{
    const TextureView tex = in.tex;
    const SamplerSetup sampler = in.sampler;
    const Stage8 st = StageOf(in);
    for (int j = 0; j < count; ++j)
    {
        const SpanStart span = spans[j];
        const AffineSteps at{span.su, dsu, span.sv, dsv};
        Putter<Blend, false> put{st, span.dst, nullptr};
        EachEightAvx2(tex, sampler, at, span.n, put);
    }
}

template <class Blend, bool Masked>
__attribute__((target("avx2"))) void DirectSpan(const OneStageInput& in, const std::uint32_t* texels, int n,
                                                std::uint32_t* dst, const std::uint8_t* mask)
{
    const __m256i alphaOr = _mm256_set1_epi32(int(in.tex.alphaOr));
    const Stage8 st = StageOf(in);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        Put8<Blend, Masked>(
            st, _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + i)), alphaOr),
            dst + i, 8, Masked ? mask + i : nullptr);
    if (i < n)
    {
        Put8<Blend, Masked>(st, _mm256_or_si256(LoadFirstAvx2(texels + i, n - i), alphaOr), dst + i, n - i,
                            Masked ? mask + i : nullptr);
    }
}
#endif
} // namespace

OneStagePass::OneStagePass(const BlendSetup& b)
{
#if defined(VEXA_D3D9_AVX2)
    if (!HasAvx2())
        return;
    auto use = [&](auto blend)
    {
        using Blend = decltype(blend);
        m_Sampled = SampledSpan<Blend, false>;
        m_Spans = SampledSpans<Blend>;
        m_Direct = DirectSpan<Blend, false>;
        m_SampledMasked = SampledSpan<Blend, true>;
        m_DirectMasked = DirectSpan<Blend, true>;
    };
    const auto is = [&](DWORD sf, DWORD df, DWORD op) { return b.src == sf && b.dest == df && b.op == op; };
    if (!b.enable)
        use(BlendOff{});
    else if (b.IsNormal())
        use(BlendNormal{});
    else if (b.op == D3DBLENDOP_MAX)
        use(BlendFixed<D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_MAX>{});
    else if (b.op == D3DBLENDOP_MIN)
        use(BlendFixed<D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_MIN>{});
    else if (is(D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD))
        use(BlendFixed<D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD>{});
    else if (is(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_REVSUBTRACT))
        use(BlendFixed<D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_REVSUBTRACT>{});
    else if (is(D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT))
        use(BlendFixed<D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT>{});
    else if (is(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD))
        use(BlendFixed<D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD>{});
    else if (is(D3DBLEND_INVSRCCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD))
        use(BlendFixed<D3DBLEND_INVSRCCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD>{});
#else
    (void)b;
#endif
}

} // namespace platform::d3d9
