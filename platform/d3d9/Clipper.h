#pragma once
// Homogeneous clipping of triangles against the near plane (z >= 0), the far plane (z <= w), a small
// positive w, and a guard band wide enough that the rasteriser's fixed-point edge functions cannot
// overflow. The sides of the view are left to the rasteriser's pixel rectangle.

#include "platform/d3d9/PipelineTypes.h"

namespace platform::d3d9
{

constexpr int kMaxClipVertices = 3 + 7;

// The guard band in clip-space units of w: |x| and |y| beyond guard * w are cut.
struct ClipLimits
{
    float guardX, guardY;
};

// True when the triangle lies wholly inside every plane, so clipping can be skipped.
bool InsideAllPlanes(const ClipVertex* v, int count, const ClipLimits& limits);

// Clips the convex polygon in[0..count) and writes the result to out; returns its vertex count
// (0 when nothing is left). out must hold kMaxClipVertices vertices.
int ClipPolygon(const ClipVertex* in, int count, const ClipLimits& limits, ClipVertex* out);

} // namespace platform::d3d9
