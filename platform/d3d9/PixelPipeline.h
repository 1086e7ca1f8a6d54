#pragma once
// Shading of the spans of a set-up triangle: interpolation (perspective-correct when asked),
// depth test, texture sampling, the stage combiner, blending and the write in the target's format.
// Common cases take short paths with the same results: solid colours, and textures mapped one texel
// per pixel onto texel centres, which are copied instead of filtered.

#include "platform/d3d9/Blender.h"
#include "platform/d3d9/Combiner.h"
#include "platform/d3d9/Rasterizer.h"
#include "platform/d3d9/Sampler.h"

namespace platform::d3d9
{

class Surface;

struct PixelState
{
    bool zEnable = false;
    bool zWrite = false;
    DWORD zFunc = D3DCMP_LESSEQUAL;
    BlendSetup blend;
    StageSetup stages[kCombinerStages];
    int activeStages = 0;
    // Per stage: the bound texture (texels null when none) and its samplers.
    TextureView textures[kCombinerStages];
    SamplerSetup magnify[kCombinerStages];
    SamplerSetup minify[kCombinerStages];
};

// Draws the triangle into the colour surface, testing against the depth surface when one is given
// and depth testing is on. perspective: the attributes of the vertices were multiplied by 1/w.
void ShadeTriangle(const Triangle& tri, bool perspective, const PixelState& state, Surface& color,
                   Surface* depth);

// Whether the triangle's result does not depend on how its attribute planes were rounded: one
// colour, and every texture it reads mapped one texel per pixel onto texel centres.
bool IsExactMapping(const Triangle& tri, const PixelState& state);

// Whether stage s reads its texture.
bool StageReadsTexture(const StageSetup& stage);

} // namespace platform::d3d9
