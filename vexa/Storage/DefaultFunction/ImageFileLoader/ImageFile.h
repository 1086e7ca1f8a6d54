#pragma once
// Chooses the picture reader by the first bytes of a file, never by its name.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CTextureBufferMemory.h"

namespace Vexa
{

// "BM" gives the BMP reader, 89 50 4E 47 the PNG reader, FF D8 the JPEG reader. A file that matches
// none of them (also one too short to hold a signature) throws CException.
void LoadImageFile(const mstring& fileName, CTextureBufferMemory& texture);

} // namespace Vexa
