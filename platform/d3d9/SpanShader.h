#pragma once
// Spans of one active stage shaded in one pass: eight pixels at a time sampled, combined with a
// diffuse colour constant over the triangle and blended into a 32-bit ARGB target, all in registers,
// without buffers between the steps. It covers the operations and blends the engine sets, on
// processors with AVX2; each pixel comes out as the general path makes it.

#include "platform/d3d9/Blender.h"
#include "platform/d3d9/Combiner.h"
#include "platform/d3d9/Sampler.h"

#include <cstdint>

namespace platform::d3d9
{

// What a triangle's spans read: its stage's texture and sampler, the stage and the diffuse colour.
struct OneStageInput
{
    TextureView tex;
    SamplerSetup sampler;
    StageSetup stage;
    std::uint32_t diffuse = 0;
    // The stage passes the texture through unchanged (it multiplies it by white).
    bool passTexture = false;
    // The stage multiplies an opaque texture (one without alpha) by a diffuse colour white but for its
    // alpha: the texture's colour with the diffuse alpha, the same for every pixel.
    bool fadeTexture = false;
};

// The start of one span of a triangle whose texel positions step alike in every span: n pixels at
// dst, the first sampling at (su, sv) in 1/65536 texel (as AffineSteps gives them).
struct SpanStart
{
    std::uint32_t* dst;
    int n;
    std::int32_t su, sv;
};

class OneStagePass
{
public:
    // Chooses the pass for the blend; Usable() is false when there is none (no AVX2, or a blend the
    // pass does not cover). Every stage operation is covered.
    explicit OneStagePass(const BlendSetup& blend);
    bool Usable() const { return m_Sampled != nullptr; }

    // Shades n pixels at dst whose texel positions step as steps gives them. With a mask (n bytes of 0
    // and 1, as the depth test leaves them) only the pixels whose byte is 1 change.
    void Shade(const OneStageInput& in, const AffineSteps& steps, int n, std::uint32_t* dst,
               const std::uint8_t* mask = nullptr) const
    {
        (mask ? m_SampledMasked : m_Sampled)(in, steps, n, dst, mask);
    }
    // Shades count spans, each as Shade shades it with the steps (su, dsu, sv, dsv) of the span's start
    // and the triangle's steps: the same pixels, without the work of a call per span. inside: the caller
    // knows that every pixel's linear footprint lies inside the texture (no tap is addressed), so that
    // no span is checked for it.
    void ShadeSpans(const OneStageInput& in, std::int32_t dsu, std::int32_t dsv, const SpanStart* spans,
                    int count, bool inside = false) const
    {
        m_Spans(in, dsu, dsv, spans, count, inside);
    }
    // Shades n pixels at dst whose texels are texels[0 .. n - 1] (one texel per pixel).
    void ShadeDirect(const OneStageInput& in, const std::uint32_t* texels, int n, std::uint32_t* dst,
                     const std::uint8_t* mask = nullptr) const
    {
        (mask ? m_DirectMasked : m_Direct)(in, texels, n, dst, mask);
    }

private:
    using SampledFn = void (*)(const OneStageInput&, const AffineSteps&, int, std::uint32_t*,
                               const std::uint8_t*);
    using SpansFn = void (*)(const OneStageInput&, std::int32_t, std::int32_t, const SpanStart*, int, bool);
    using DirectFn = void (*)(const OneStageInput&, const std::uint32_t*, int, std::uint32_t*,
                              const std::uint8_t*);
    SampledFn m_Sampled = nullptr, m_SampledMasked = nullptr;
    SpansFn m_Spans = nullptr;
    DirectFn m_Direct = nullptr, m_DirectMasked = nullptr;
};

} // namespace platform::d3d9
