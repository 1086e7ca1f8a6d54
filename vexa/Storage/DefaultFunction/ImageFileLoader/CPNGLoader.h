#pragma once
// Reads an 8-bit colour PNG file (with or without alpha, or with a palette) into a one-level texture
// through libpng.

#include "vexa/Auxiliary/FileIO/IFileRead.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CTextureBufferMemory.h"

#include <cstddef>

namespace Vexa
{

// Colour with alpha, and palettes with transparency, give PIXELFORMAT_A8R8G8B8; plain colour and
// palettes give PIXELFORMAT_R8G8B8. Other bit depths, interlaced and grey pictures are refused, and a
// damaged or truncated file throws CException with libpng's text.
void LoadPNGImage(const mstring& fileName, CTextureBufferMemory& texture);

} // namespace Vexa
