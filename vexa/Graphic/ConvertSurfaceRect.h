#pragma once
// The one copy of pixels between two surfaces of any formats: equal rectangles copy pixel for pixel,
// differing ones scale by nearest pixel. A null rectangle stands for the whole surface of its side.

#include "vexa/Graphic/Geometry.h"
#include "vexa/Graphic/ISurfaceBuffer.h"

namespace Vexa
{

// Rectangles reaching outside their surfaces are cut to them; an empty rectangle copies nothing.
// Sources of formats A8R8G8B8 to P8A8R8G8B8 are read; destinations of formats A8R8G8B8 to A1R5G5B5
// are written; other pairs leave the destination unchanged.
void ConvertSurfaceRect(const RECT2DI* destRect, ISurfaceBuffer& dest, ISurfaceBuffer& src, const RECT2DI* srcRect);

} // namespace Vexa
