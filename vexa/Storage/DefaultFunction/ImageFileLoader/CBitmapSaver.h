#pragma once
// Writes a whole surface as an uncompressed BMP file in the surface's own pixel format.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/ISurfaceBuffer.h"

namespace Vexa
{

// Rows bottom row first, each padded to a multiple of 4 bytes; the palette formats also write their
// 256 entries. The file is written to a temporary file and renamed over the old one, so a failed write
// (a warning line naming the file) leaves the old file and returns false. Nothing is thrown.
bool SaveBitmapImage(ISurfaceBuffer& surface, const mstring& fileName);

} // namespace Vexa
