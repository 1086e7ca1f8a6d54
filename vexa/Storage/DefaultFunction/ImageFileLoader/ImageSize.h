#pragma once
// The size check every picture reader makes before it creates its texture.

#include "vexa/Graphic/PixelFormat.h"

#include <cstdint>

namespace Vexa
{

// Throws CException "画像のサイズが不正です <w>x<h>" from the given source and line when a picture of
// w x h pixels of the format lies outside SURFACE_SIZE_LIMIT.
void CheckImageSize(const char* sourcePath, int line, std::int64_t w, std::int64_t h, PIXELFORMAT format);

} // namespace Vexa
