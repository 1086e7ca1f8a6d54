#pragma once
// Single-pixel access over a locked view, as A8R8G8B8 colours. Only the formats A8R8G8B8 to
// A1R5G5B5 are read and written; other formats leave the colour, or the pixel, untouched. Coordinates
// are not checked.

#include "vexa/Graphic/Color.h"
#include "vexa/Graphic/ISurfaceBufferInfo.h"

namespace Vexa
{

void ReadPixelARGB(ISurfaceBufferInfo& view, int x, int y, COLOR_A8R8G8B8& colour);
void WritePixelARGB(ISurfaceBufferInfo& view, int x, int y, const COLOR_A8R8G8B8& colour);

} // namespace Vexa
