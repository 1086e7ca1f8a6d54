#pragma once
// Rectangle helpers shared by the surface copies.

#include "vexa/Graphic/Geometry.h"
#include "vexa/Graphic/ISurfaceBufferInfo.h"

namespace Vexa::SurfaceRect
{

// The rectangle given, or the whole surface of the view for a null one.
inline RECT2DI Resolve(const RECT2DI* rect, ISurfaceBufferInfo& view)
{
    return rect ? *rect : RECT2DI{0, 0, view.GetWidth(), view.GetHeight()};
}

inline bool IsEmpty(const RECT2DI& r) { return r.w <= 0 || r.h <= 0; }

// Cuts r to the w x h surface it belongs to.
void ClipToSurface(RECT2DI& r, int w, int h);

// Cuts two rectangles of equal size to their surfaces by the same amounts, so that each source pixel
// still goes to the same destination pixel.
void ClipTogether(RECT2DI& dst, int dstW, int dstH, RECT2DI& src, int srcW, int srcH);

} // namespace Vexa::SurfaceRect
