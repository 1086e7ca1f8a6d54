#pragma once
// A chunk of a perspective-mapped span's pixels in one pass, eight pixels a step in registers: the
// depth test, 1/w, the sampled stages and the stage combiner. The blend is left to the caller. The
// results (pixels, depth values and mask) are those of the separate steps of the general path:
// DepthTestPlane, 1 / (q0 + dq * i) per pixel, SampleSpanProjected for each stage and CombineSpan over
// one diffuse colour.

#include "platform/d3d9/Combiner.h"
#include "platform/d3d9/Sampler.h"
#include "platform/d3d9/Types.h"

#include <cstdint>

namespace platform::d3d9
{

struct PerspectiveStage
{
    // Null when the stage reads no texture: its texture argument is then white.
    const TextureView* tex = nullptr;
    SamplerSetup sampler;
    // u / w and v / w in texels at the chunk's first pixel, and their steps a pixel.
    float u0 = 0, du = 0, v0 = 0, dv = 0;
};

struct PerspectiveChunk
{
    // The stage setups (count of them active).
    void SetStages(const StageSetup* setups, int count);
    const StageSetup* stages = nullptr;
    int active = 0;
    // They are the tone model's: the texture by the diffuse colour, then the colour by the second texture.
    bool tone = false;
    // The pass for the stages on this processor.
    int (*shade)(const PerspectiveChunk&, int, std::uint8_t*, std::uint32_t*) = nullptr;
    std::uint32_t diffuse = 0;
    // The first stage's texels are the result (a single stage multiplying them by white).
    bool passTexture = false;
    PerspectiveStage stage[kCombinerStages];
    // 1/w at the chunk's first pixel and its step a pixel.
    float q0 = 0, dq = 0;
    // The depth test, when stored is set: the stored values of the chunk's pixels, the comparison,
    // whether passing pixels store their depth, the depth plane at the first pixel and its step.
    std::uint32_t* stored = nullptr;
    DWORD func = D3DCMP_LESSEQUAL;
    bool write = false;
    double z0 = 0, dz = 0;
    std::uint32_t maxValue = 0;
};

// Whether this processor has the pass (AVX2).
bool PerspectiveChunkUsable();

// Shades n pixels (1 to 128) into out, the stages set. With a depth test, mask[i] becomes 1 where pixel i
// passes and 0 where it fails (as DepthTestPlane leaves it), and out[i] is only meaningful where it
// passes. Returns the number of pixels that passed (n without a depth test).
inline int ShadePerspectiveChunk(const PerspectiveChunk& c, int n, std::uint8_t* mask, std::uint32_t* out)
{
    return c.shade(c, n, mask, out);
}

} // namespace platform::d3d9
