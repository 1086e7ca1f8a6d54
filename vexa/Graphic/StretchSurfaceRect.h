#pragma once
// A filtered scaled copy: every destination pixel is the area-weighted mean of the source pixels under
// its footprint (a box filter). Equal rectangles are handed to ConvertSurfaceRect.

#include "vexa/Graphic/Geometry.h"
#include "vexa/Graphic/ISurfaceBuffer.h"

namespace Vexa
{

// A null rectangle stands for the whole surface of its side; rectangles are cut to their surfaces and
// an empty one copies nothing. Formats as ConvertSurfaceRect.
void StretchSurfaceRect(ISurfaceBuffer& dest, const RECT2DI* destRect, ISurfaceBuffer& src, const RECT2DI* srcRect);

} // namespace Vexa
