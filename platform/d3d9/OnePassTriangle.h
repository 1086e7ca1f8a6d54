#pragma once
// The short way through a triangle for the commonest draw: one texture stage over a diffuse colour
// constant over the triangle, mapped affinely, into a 32-bit ARGB target without a depth test, its
// spans shaded a batch at a time by the one-stage pass. It walks the edges and hands each span's start
// to the batch with the values the general path computes for it, so the pixels are the same.

#include "platform/d3d9/PixelPipeline.h"

#include <cstdint>

namespace platform::d3d9
{

// Shades the triangle as ShadeTriangle would when the draw allows the short way (DrawShading::onePassDraw)
// and the triangle fits it: one diffuse colour, not projected, not mapped one texel per pixel, every position
// inside the range of the pass's stepping. Returns false, having drawn nothing, otherwise.
bool ShadeOnePassTriangle(const Triangle& tri, bool perspective, const DrawShading& draw,
                          const RowBands& bands);

// Shared with the general path (PixelPipeline.cpp).
// A colour channel in [0, 255] to its byte, rounded to nearest.
std::uint32_t ToByte(float v);
// Whether the positions of an n-pixel span step exactly one texel a pixel along one texel row, every
// pixel on its texel, all inside the texture: the texels can then be read in place from (tx, ty).
bool OneTexelSteps(const SamplerSetup& s, const AffineSteps& steps, const TextureView& tex, int n, int& tx,
                   int& ty);
// The columns from x0 to x1 bound the triangle's pixel centres, a column to spare either side but for a
// rectangle: the box over which the stepping range is checked.
void StepRangeColumns(const Triangle& tri, double& x0, double& x1);
// The first row after y (y >= 0, not in the bands) that the bands hold.
int NextBandRow(const RowBands& bands, int y);

} // namespace platform::d3d9
