#pragma once
// Reads a JPEG file into a one-level PIXELFORMAT_R8G8B8 texture through libjpeg-turbo.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CTextureBufferMemory.h"

namespace Vexa
{

// Colour and grey pictures decode to blue-green-red rows; a file cut short decodes to its full size
// (the missing part as the decoder fills it). CMYK pictures and damaged files throw CException with the
// library's text; the decoder's warnings give at most one warning line per picture.
void LoadJPEGImage(const mstring& fileName, CTextureBufferMemory& texture);

} // namespace Vexa
