#pragma once
// Reads an uncompressed BMP file of 8 (with palette), 24 or 32 bits a pixel into a one-level texture,
// rows top-down in memory.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CTextureBufferMemory.h"

namespace Vexa
{

// 8 bits give PIXELFORMAT_P8X8R8G8B8, 24 bits PIXELFORMAT_R8G8B8, 32 bits PIXELFORMAT_A8R8G8B8 (the
// fourth byte is alpha). Throws CException for a file that is not such a BMP; pixel data cut short
// leaves the rest of the picture zero when at least half of it is there, and is refused (before the
// picture is allocated) when less is.
void LoadBitmapImage(const mstring& fileName, CTextureBufferMemory& texture);

} // namespace Vexa
