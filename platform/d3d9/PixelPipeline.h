#pragma once
// Shading of the spans of a set-up triangle: interpolation (perspective-correct when asked),
// depth test, texture sampling, the stage combiner, blending and the write in the target's format.
// Common cases take short paths with the same results: solid colours, and textures mapped one texel
// per pixel onto texel centres, which are copied instead of filtered.

#include "platform/d3d9/Blender.h"
#include "platform/d3d9/Combiner.h"
#include "platform/d3d9/Rasterizer.h"
#include "platform/d3d9/Sampler.h"
#include "platform/d3d9/SpanShader.h"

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
    // Whether spans of one stage may be shaded in one pass (see SpanShader.h); the general path gives
    // the same pixels, and tests compare the two.
    bool onePass = true;
    // Whether that pass may take a triangle's spans a batch at a time (the same pixels; tests compare).
    bool batchSpans = true;
    // Whether the chunks of perspective-mapped textured triangles over one diffuse colour may be shaded
    // in one pass up to the blend (the same pixels; tests compare).
    bool perspectivePass = true;
    // Whether triangles whose chunks are all shaded alike (one colour, or the perspective pass), the depth
    // surface covering them, take a lean loop over their rows (the same pixels; tests compare).
    bool leanRows = true;
};

// The rows one of several shading threads draws: bands of height rows dealt out in turn, band
// index of count. The default draws every row.
struct RowBands
{
    int height = 1;
    int count = 1;
    int index = 0;
    bool Has(int y) const { return count == 1 || (y / height) % count == index; }
};

// What every triangle of one draw shares, worked out once for the draw: the target and the depth
// test, the stages that read their textures, the one-stage pass of the blend.
struct DrawShading
{
    DrawShading(const PixelState& state, Surface& color, Surface* depth);

    const PixelState& state;
    Surface& color;
    Surface* depth;
    D3DFORMAT format;
    int bytesPerPixel;
    // The target's rows hold ARGB words the blend can change in place.
    bool inPlace;
    bool depthOn;
    // Per stage: it reads its bound texture; its magnify and minify samplers are the same.
    bool reads[kCombinerStages];
    bool oneSampler[kCombinerStages];
    // The single stage multiplies the texture by the diffuse colour (passing the texture through
    // when that is white).
    bool modulatesTexture;
    OneStagePass oneStage;
    // The draw lets ShadeOnePassTriangle take its triangles (see OnePassTriangle.h): one stage reading
    // its texture through one sampler, the one-stage pass taking spans a batch at a time, an ARGB
    // target changed in place, no depth test. Then the pass's input but for each triangle's diffuse
    // colour, and the offset of the taps (half a texel back when linear).
    bool onePassDraw = false;
    OneStageInput onePassInput;
    double onePassOffset = 0.0;
};

// Draws the triangle into the colour surface, testing against the depth surface when one is given
// and depth testing is on. perspective: the attributes of the vertices were multiplied by 1/w. With
// bands of several threads only their rows are drawn, and the caller marks the surface changed.
void ShadeTriangle(const Triangle& tri, bool perspective, const DrawShading& draw,
                   const RowBands& bands = RowBands{});
// The same for a single triangle.
void ShadeTriangle(const Triangle& tri, bool perspective, const PixelState& state, Surface& color,
                   Surface* depth, const RowBands& bands = RowBands{});

// Whether the triangle's result does not depend on how its attribute planes were rounded: one
// colour, and every texture it reads mapped one texel per pixel onto texel centres.
bool IsExactMapping(const Triangle& tri, const PixelState& state);

// Whether stage s reads its texture.
bool StageReadsTexture(const StageSetup& stage);

} // namespace platform::d3d9
