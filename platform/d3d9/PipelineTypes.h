#pragma once
// Vertex records passed between the stages of the rasteriser.

#include <cstdint>

namespace platform::d3d9
{

// Interpolated attributes: diffuse red, green, blue, alpha (0 to 255), then (u, v) of texture
// coordinate sets 0 and 1.
constexpr int kAttrDiffuse = 0;
constexpr int kAttrTex0 = 4;
constexpr int kAttrTex1 = 6;
constexpr int kAttrCount = 8;

// A vertex after vertex processing, in clip space (pre-transformed vertices never reach the clipper).
struct ClipVertex
{
    float x, y, z, w;
    float a[kAttrCount];
};

// A vertex on the render target: pixel position, depth 0 to 1, 1/w, and its attributes (multiplied
// by 1/w when the triangle is interpolated perspective-correctly).
struct ScreenVertex
{
    float x, y, z, invW;
    float a[kAttrCount];
};

// Inclusive-exclusive pixel rectangle.
struct PixelRect
{
    int x0, y0, x1, y1;
};

} // namespace platform::d3d9
