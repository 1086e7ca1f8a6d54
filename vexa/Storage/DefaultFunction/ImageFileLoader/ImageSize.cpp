/*
 * Throws a CException carrying the caller's own source path and line when a picture's edges or its
 * size in the given format are not allowed.
 */
#include "vexa/Storage/DefaultFunction/ImageFileLoader/ImageSize.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <string>

namespace Vexa
{

void CheckImageSize(const char* sourcePath, int line, std::int64_t w, std::int64_t h, PIXELFORMAT format)
{
    // Edges are tested as 64-bit values before the casts to int, where a width of 4294967297 would
    // become 1.
    const bool fits = w >= 0 && h >= 0 && w <= SURFACE_SIZE_LIMIT.maxEdge && h <= SURFACE_SIZE_LIMIT.maxEdge;
    if (fits && IsSurfaceSizeAllowed(static_cast<int>(w), static_cast<int>(h), format))
        return;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    throw CException(sourcePath, Mstr("画像のサイズが不正です ") + String::FromASCII(size.c_str()), line);
}

} // namespace Vexa
