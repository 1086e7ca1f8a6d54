/*
 * Answers size questions about pixel formats; the byte count and the size limit both build on the
 * bits per pixel.
 */
#include "vexa/Graphic/PixelFormat.h"

namespace Vexa
{

int GetBitsPerPixel(PIXELFORMAT format)
{
    switch (format)
    {
    case PIXELFORMAT_A8R8G8B8:
    case PIXELFORMAT_X8R8G8B8:
    case PIXELFORMAT_D32:
    case PIXELFORMAT_D24X8:
    case PIXELFORMAT_D24S8:
        return 32;
    case PIXELFORMAT_R8G8B8:
        return 24;
    case PIXELFORMAT_A4R4G4B4:
    case PIXELFORMAT_R5G6B5:
    case PIXELFORMAT_X1R5G5B5:
    case PIXELFORMAT_A1R5G5B5:
    case PIXELFORMAT_D16:
        return 16;
    case PIXELFORMAT_P8X8R8G8B8:
    case PIXELFORMAT_P8A8R8G8B8:
    // For the block formats this is an average: 16 bytes per 4 by 4 block here, 8 bytes for DXT1.
    case PIXELFORMAT_DXT2:
    case PIXELFORMAT_DXT3:
    case PIXELFORMAT_DXT4:
    case PIXELFORMAT_DXT5:
        return 8;
    case PIXELFORMAT_DXT1:
        return 4;
    default:
        return 0;
    }
}

int GetPaletteBits(PIXELFORMAT format)
{
    return format == PIXELFORMAT_P8X8R8G8B8 || format == PIXELFORMAT_P8A8R8G8B8 ? 32 : 0;
}

int GetPaletteCount(PIXELFORMAT format)
{
    return format == PIXELFORMAT_P8X8R8G8B8 || format == PIXELFORMAT_P8A8R8G8B8 ? 256 : 0;
}

std::int64_t GetSurfaceBytes(int w, int h, PIXELFORMAT format)
{
    // Widened to 64 bits before multiplying. A 640 by 480 R5G6B5 surface gives 1280 bytes a row,
    // 614400 in all; a palette is not counted.
    return std::int64_t{w} * GetBitsPerPixel(format) / 8 * h;
}

bool IsSurfaceSizeAllowed(int w, int h, PIXELFORMAT format)
{
    // Edges are tested first, which bounds the product below; a zero edge passes this test.
    if (w < 0 || h < 0 || w > SURFACE_SIZE_LIMIT.maxEdge || h > SURFACE_SIZE_LIMIT.maxEdge)
        return false;
    return GetSurfaceBytes(w, h, format) <= SURFACE_SIZE_LIMIT.maxBytes;
}

} // namespace Vexa
