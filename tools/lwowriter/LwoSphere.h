#pragma once
// A textured sphere for pictures and benchmarks of the tone-shaded model drawing.

#include "tools/lwowriter/LwoWriter.h"

namespace lwowriter
{

// A sphere of the given radius around the origin: one pole point at the top and one at the bottom, stacks - 1
// rings of slices points, 2 x slices x (stacks - 1) triangles on surface "ball" textured with image through
// clip 1. u runs once round the sphere and v from the bottom (0) to the top (1), as LightWave stores them;
// the column where u wraps from 1 back to 0 and the pole triangles take their coordinates from a seam map.
Model MakeSphere(float radius, int slices, int stacks, const std::string& image);

} // namespace lwowriter
