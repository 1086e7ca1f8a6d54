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
    // and-ed with fadeMask. fadeWeights: the normal blend's factors for that alpha, a and 255 - a, as
    // the byte pairs of one multiply-add; fadeFlip: what turns such texels into the faded source taken
    // 128 down, xor-ed in.
    bool fade;
    __m256i fadeMask, fadeWeights, fadeFlip;
    // The colour is the texture plus the diffuse colour and the alpha their product (text over its
    // window's colour): worked out as such, without choosing operations and arguments a group at a
    // time. diffuseAlpha: the diffuse alpha in each 32-bit lane.
    bool addModulate;
    __m256i diffuseAlpha;
};

// Whether of the operation's two arguments exactly one is the texture (the other the diffuse
// colour, which is also the current one), as Argument8 takes them.
inline bool TextureAndDiffuse(DWORD arg1, DWORD arg2)
{
    return ((arg1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE) != ((arg2 & D3DTA_SELECTMASK) == D3DTA_TEXTURE);
}

__attribute__((target("avx2"))) inline Stage8 StageOf(const OneStageInput& in)
{
    const StageSetup& st = in.stage;
    const bool sameAlpha =
        st.alphaOp == st.colorOp && st.alphaArg1 == st.colorArg1 && st.alphaArg2 == st.colorArg2;
    const std::uint32_t alpha = in.diffuse >> 24;
    // Both operations take their arguments in either order alike.
    const bool addModulate = st.colorOp == D3DTOP_ADD && st.alphaOp == D3DTOP_MODULATE &&
                             TextureAndDiffuse(st.colorArg1, st.colorArg2) &&
                             TextureAndDiffuse(st.alphaArg1, st.alphaArg2);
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
                  _mm256_set1_epi16(short(alpha | (255 - alpha) << 8)),
                  _mm256_set1_epi32(int((0x7Fu ^ alpha) << 24 | 0x808080u)),
                  addModulate,
                  _mm256_set1_epi32(int(alpha))};
}

// Whether every pixel the stage puts out is opaque: it passes a texture without alpha through. The
// normal blend of such a source is the source itself, so its spans are shaded without blending, and
// the target is never read.
inline bool OpaqueSource(const OneStageInput& in)
{
    return in.passTexture && in.tex.alphaOr == 0xFF000000u;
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
    if (st.addModulate)
    {
        // The alpha as Operate8's product rounds it, (a * b + 128) * 257 >> 16, in the low 16 bits
        // of each lane (a product of two bytes fits them; the high ones stay 0).
        const __m256i product = _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_srli_epi32(t, 24), st.diffuseAlpha), _mm256_set1_epi32(128));
        const __m256i alpha = _mm256_slli_epi32(_mm256_mulhi_epu16(product, _mm256_set1_epi16(257)), 24);
        return _mm256_or_si256(_mm256_and_si256(_mm256_adds_epu8(t, d), _mm256_set1_epi32(0xFFFFFF)), alpha);
    }
    const __m256i colour =
        Operate8(st.colorOp, Argument8(st.colorArg1, t, d), Argument8(st.colorArg2, t, d), d);
    if (st.sameAlpha)
        return colour;
    const __m256i alpha =
        Operate8(st.alphaOp, Argument8(st.alphaArg1, t, d), Argument8(st.alphaArg2, t, d), d);
    return _mm256_blendv_epi8(colour, alpha, _mm256_set1_epi32(int(0xFF000000u)));
}

// The blends the pass covers, by their fixed factors and operation. BlendFade: the normal blend of the
// stage's fade source (OneStageInput::fadeTexture), whose alpha is the same for every pixel.
struct BlendOff
{
};
struct BlendNormal
{
};
struct BlendFade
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
    // Fully clear and fully opaque groups are common in sprites and text: one test of the alpha bits
    // finds both.
    const __m256i alphaBits = _mm256_set1_epi32(int(0xFF000000u));
    if (_mm256_testz_si256(s, alphaBits))
        return d;
    if (_mm256_testc_si256(s, alphaBits))
        return s;
    return BlendNormal8Avx2(s, d);
}

template <DWORD Src, DWORD Dest, DWORD Op>
__attribute__((target("avx2"))) inline __m256i Apply(BlendFixed<Src, Dest, Op>, __m256i s, __m256i d)
{
    return Blend8Avx2<Src, Dest, Op>(s, d);
}

// The normal blend over d of eight texels t (alpha 255) faded to the stage's fade alpha a: with s their
// colour and alpha a, s * a + d * (255 - a) per channel, alpha included, rounded and divided by 255 as the
// general blend does. One multiply-add of byte pairs gives the sum: the channels taken 128 down (signed
// bytes; for s one xor both fades t and takes it down) against the weights a and 255 - a, so the sum,
// s * a + d * (255 - a) - 255 * 128, lies in -32640 .. 32385 (no saturation); flipping its top bit adds
// 32768, giving the sum plus the 128 of the rounding.
__attribute__((target("avx2"), always_inline)) inline __m256i FadeBlend8(const Stage8& st, __m256i t,
                                                                         __m256i d)
{
    const __m256i bias = _mm256_set1_epi8(char(0x80)), top = _mm256_set1_epi16(short(0x8000)),
                  c257 = _mm256_set1_epi16(257);
    const __m256i sb = _mm256_xor_si256(t, st.fadeFlip), db = _mm256_xor_si256(d, bias);
    const __m256i lo = _mm256_maddubs_epi16(st.fadeWeights, _mm256_unpacklo_epi8(sb, db));
    const __m256i hi = _mm256_maddubs_epi16(st.fadeWeights, _mm256_unpackhi_epi8(sb, db));
    return _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_xor_si256(lo, top), c257),
                               _mm256_mulhi_epu16(_mm256_xor_si256(hi, top), c257));
}

// The stage's output for eight texels under the blend, but that the fade's are the texels themselves
// (alpha 255), the fade alpha put in by its blend.
template <class Blend>
__attribute__((target("avx2"), always_inline)) inline __m256i Source8(const Stage8& st, __m256i t)
{
    if constexpr (std::is_same_v<Blend, BlendFade>)
        return t;
    else
        return Combine8(st, t);
}

// Eight source pixels s blended over the target's old ones.
template <class Blend>
__attribute__((target("avx2"), always_inline)) inline __m256i Blended(const Stage8& st, __m256i s,
                                                                      __m256i old)
{
    if constexpr (std::is_same_v<Blend, BlendFade>)
        return FadeBlend8(st, s, old);
    else
        return Apply(Blend{}, s, old);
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
    const __m256i s = Source8<Blend>(st, texels);
    __m256i* d = reinterpret_cast<__m256i*>(dst);
    if constexpr (std::is_same_v<Blend, BlendOff> && !Masked)
    {
        // The source replaces the target: nothing of it is read.
        if (count == 8)
            _mm256_storeu_si256(d, s);
        else
            StoreFirstAvx2(dst, count, s);
        return;
    }
    if constexpr (std::is_same_v<Blend, BlendNormal>)
    {
        // Clear pixels leave the target as it is, untouched; opaque ones replace it, stored without
        // reading it (a read that misses the cache stalls the span, a store does not). One test of the
        // alpha bits finds both.
        const __m256i alphaBits = _mm256_set1_epi32(int(0xFF000000u));
        if (_mm256_testz_si256(s, alphaBits))
            return;
        const bool everyLane = count == 8 && (!Masked || _mm256_movemask_epi8(on) == -1);
        if (everyLane && _mm256_testc_si256(s, alphaBits))
        {
            _mm256_storeu_si256(d, s);
            return;
        }
    }
    const __m256i old = count == 8 ? _mm256_loadu_si256(d) : LoadFirstAvx2(dst, count);
    __m256i out = Blended<Blend>(st, s, old);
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
    if constexpr (std::is_same_v<Blend, BlendNormal>)
    {
        if (OpaqueSource(in))
            return SampledSpan<BlendOff, Masked>(in, steps, n, dst, mask);
        if (in.fadeTexture)
            return SampledSpan<BlendFade, Masked>(in, steps, n, dst, mask);
    }
    // Locals, not reloaded after each store to the target.
    const TextureView tex = in.tex;
    const SamplerSetup sampler = in.sampler;
    const AffineSteps at = steps;
    Putter<Blend, Masked> put{StageOf(in), dst, mask};
    EachEightAvx2(tex, sampler, at, n, put);
}

// Linear spans of a batch whose footprints lie inside the texture: each span's whole groups of eight
// pixels are shaded at once, and the pixels past them (fewer than eight a span) are packed one after
// another into full groups of eight lanes. Each lane samples at its own span's position; the packed
// results are combined and blended in groups, then moved back to each span's pixels. Every pixel comes
// out as shading its span alone gives it: the same positions, taps and arithmetic, a lane at a time.
template <class Blend> class PackedSpans
{
public:
    __attribute__((target("avx2")))
    PackedSpans(const TextureView& tex, const Stage8& st, std::int32_t dsu, std::int32_t dsv)
        : m_Tex(tex), m_St(st), m_Dsu(dsu), m_Dsv(dsv)
    {
        // The lanes' offsets from a group's first pixel, k * dsu for k = 0 .. 7, and a group's step
        // (wrapping as the positions do).
        const __m256i k = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        m_Du = _mm256_mullo_epi32(k, _mm256_set1_epi32(dsu));
        m_Dv = _mm256_mullo_epi32(k, _mm256_set1_epi32(dsv));
        m_Du8 = _mm256_set1_epi32(int(std::uint32_t(dsu) * 8u));
        m_Dv8 = _mm256_set1_epi32(int(std::uint32_t(dsv) * 8u));
        // An opaque source replaces the target under the normal blend: the target need not be read.
        const bool opaque = (st.pass && tex.alphaOr == 0xFF000000u) ||
                            (st.fade && _mm256_extract_epi32(st.fadeMask, 0) == -1);
        m_ReadTarget = !std::is_same_v<Blend, BlendOff> && !(std::is_same_v<Blend, BlendNormal> && opaque);
    }

    // Whether a batch's spans may be packed at all: linear filtering, and a texture small enough that
    // every position inside it, and every texel offset, fits 32 bits.
    static bool Suits(const TextureView& tex, const SamplerSetup& sampler)
    {
        return sampler.linear && tex.width >= 2 && tex.height >= 2 && tex.width <= 32768 &&
               tex.height <= 32768 && tex.pitch * std::size_t(tex.height) < (std::size_t(1) << 31);
    }

    // Whether the span's footprints lie inside the texture (positions run monotonically, so its first
    // and last pixels bound the rest).
    __attribute__((target("avx2"))) bool Inside(const SpanStart& span) const
    {
        const int n = span.n;
        const std::int64_t u0 = (std::int64_t(span.su) + 128) >> 16, v0 = (std::int64_t(span.sv) + 128) >> 16;
        const std::int64_t u1 = (std::int64_t(span.su) + std::int64_t(m_Dsu) * (n - 1) + 128) >> 16;
        const std::int64_t v1 = (std::int64_t(span.sv) + std::int64_t(m_Dsv) * (n - 1) + 128) >> 16;
        const std::uint64_t w = std::uint64_t(m_Tex.width - 1), h = std::uint64_t(m_Tex.height - 1);
        return n >= 1 && std::uint64_t(u0) < w && std::uint64_t(u1) < w && std::uint64_t(v0) < h &&
               std::uint64_t(v1) < h;
    }

    // Shades a span whose footprints lie inside the texture, all but its last n % 8 pixels at once;
    // false, doing nothing, for any other span. inside: the caller knows they do. Pass: the stage
    // passes the texture unchanged and the target is not read (PassesTexture()).
    template <bool Pass>
    __attribute__((target("avx2"), always_inline)) bool Add(const SpanStart& span, bool inside)
    {
        if (!inside && !Inside(span))
            return false;
        const int n = span.n;
        // Inside the texture every pixel's position fits 32 bits, so the wrapping sums are exact.
        __m256i u = _mm256_add_epi32(_mm256_set1_epi32(span.su), m_Du);
        __m256i v = _mm256_add_epi32(_mm256_set1_epi32(span.sv), m_Dv);
        const TextureView t = m_Tex;
        const bool readTarget = !Pass && m_ReadTarget;
        int i = 0;
        for (; i + 8 <= n; i += 8, u = _mm256_add_epi32(u, m_Du8), v = _mm256_add_epi32(v, m_Dv8))
        {
            const __m256i texels = LinearInsideAvx2<false>(t, u, v);
            // What Put8 stores when the source replaces the target, without its tests.
            if (readTarget)
                Put8<Blend, false>(m_St, texels, span.dst + i, 8, nullptr);
            else
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(span.dst + i),
                                    Pass ? texels : Source8<Blend>(m_St, texels));
        }
        const int rest = n - i;
        if (rest == 0)
            return true;
        if (m_Lanes + 8 > kLanes)
            Flush();
        // The lanes past the span are overwritten by the next one (or the padding).
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(m_U + m_Lanes), u);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(m_V + m_Lanes), v);
        if (readTarget)
            CopyFewAvx2(m_Old + m_Lanes, span.dst + i, rest);
        m_Spans[m_Count++] = Placed{span.dst + i, rest, m_Lanes};
        m_Lanes += rest;
        return true;
    }

    // Whether the stage passes the texture unchanged and the target is not read: Add<true> then
    // stores the texels as they are.
    bool PassesTexture() const { return m_St.pass && !m_ReadTarget; }

    // Shades the packed lanes and moves each span's pixels back.
    __attribute__((target("avx2"))) void Flush()
    {
        if (m_Lanes == 0)
            return;
        // The last group's lanes past the spans sample the last pixel again.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(m_U + m_Lanes), _mm256_set1_epi32(m_U[m_Lanes - 1]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(m_V + m_Lanes), _mm256_set1_epi32(m_V[m_Lanes - 1]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(m_Old + m_Lanes), _mm256_setzero_si256());
        const TextureView t = m_Tex;
        for (int i = 0; i < m_Lanes; i += 8)
        {
            const __m256i texels =
                LinearInsideAvx2<true>(t, _mm256_load_si256(reinterpret_cast<const __m256i*>(m_U + i)),
                                       _mm256_load_si256(reinterpret_cast<const __m256i*>(m_V + i)));
            __m256i out = Source8<Blend>(m_St, texels);
            if (m_ReadTarget)
                out =
                    Blended<Blend>(m_St, out, _mm256_load_si256(reinterpret_cast<const __m256i*>(m_Old + i)));
            _mm256_store_si256(reinterpret_cast<__m256i*>(m_Out + i), out);
        }
        for (int j = 0; j < m_Count; ++j)
            CopyFewAvx2(m_Spans[j].dst, m_Out + m_Spans[j].at, m_Spans[j].n);
        m_Lanes = 0;
        m_Count = 0;
    }

private:
    static constexpr int kLanes = 256;
    struct Placed
    {
        std::uint32_t* dst;
        int n, at;
    };
    const TextureView m_Tex;
    const Stage8 m_St;
    const std::int32_t m_Dsu, m_Dsv;
    __m256i m_Du, m_Dv, m_Du8, m_Dv8;
    bool m_ReadTarget;
    int m_Lanes = 0, m_Count = 0;
    // Room for a last span's eight lanes and the padding past it.
    alignas(32) std::int32_t m_U[kLanes + 8];
    alignas(32) std::int32_t m_V[kLanes + 8];
    alignas(32) std::uint32_t m_Old[kLanes + 8];
    alignas(32) std::uint32_t m_Out[kLanes + 8];
    Placed m_Spans[kLanes];
};

// Adds each span to packed; those it does not take (reaching past the texture) go the way of a span
// alone.
template <class Blend, bool Pass>
__attribute__((target("avx2"), always_inline)) inline void
AddEach(PackedSpans<Blend>& packed, const OneStageInput& in, std::int32_t dsu, std::int32_t dsv,
        const SpanStart* spans, int count, bool inside)
{
    for (int j = 0; j < count; ++j)
    {
        const SpanStart span = spans[j];
        if (!packed.template Add<Pass>(span, inside))
            SampledSpan<Blend, false>(in, AffineSteps{span.su, dsu, span.sv, dsv}, span.n, span.dst, nullptr);
    }
}

template <class Blend>
__attribute__((target("avx2"))) void SampledSpans(const OneStageInput& in, std::int32_t dsu, std::int32_t dsv,
                                                  const SpanStart* spans, int count, bool inside)
{
    if constexpr (std::is_same_v<Blend, BlendNormal>)
    {
        if (OpaqueSource(in))
            return SampledSpans<BlendOff>(in, dsu, dsv, spans, count, inside);
        if (in.fadeTexture)
            return SampledSpans<BlendFade>(in, dsu, dsv, spans, count, inside);
    }
    const TextureView tex = in.tex;
    const SamplerSetup sampler = in.sampler;
    const Stage8 st = StageOf(in);
    // Spans along one texel row keep the per-span code, which reads their rows' taps once.
    const bool pack = PackedSpans<Blend>::Suits(tex, sampler) && dsv != 0;
    if (!pack)
    {
        for (int j = 0; j < count; ++j)
        {
            const SpanStart span = spans[j];
            const AffineSteps at{span.su, dsu, span.sv, dsv};
            Putter<Blend, false> put{st, span.dst, nullptr};
            EachEightAvx2(tex, sampler, at, span.n, put);
        }
        return;
    }
    // The spans cover pixels no other span of the batch does, and the texture is not the target:
    // shading them out of order changes nothing.
    PackedSpans<Blend> packed(tex, st, dsu, dsv);
    if (packed.PassesTexture())
        AddEach<Blend, true>(packed, in, dsu, dsv, spans, count, inside);
    else
        AddEach<Blend, false>(packed, in, dsu, dsv, spans, count, inside);
    packed.Flush();
}

template <class Blend, bool Masked>
__attribute__((target("avx2"))) void DirectSpan(const OneStageInput& in, const std::uint32_t* texels, int n,
                                                std::uint32_t* dst, const std::uint8_t* mask)
{
    if constexpr (std::is_same_v<Blend, BlendNormal>)
    {
        if (OpaqueSource(in))
            return DirectSpan<BlendOff, Masked>(in, texels, n, dst, mask);
        if (in.fadeTexture)
            return DirectSpan<BlendFade, Masked>(in, texels, n, dst, mask);
    }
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
