#pragma once
// The engine's pixel-format numbering, the size functions of the formats and the one size cap every
// surface and every file reader checks before it allocates pixels.

#include <cstdint>

namespace Vexa
{

// Codes 1, 11, 12, 18 and 19 are reserved; codes above 23 are invalid. Both behave like
// PIXELFORMAT_NONE in every function that takes a format.
enum PIXELFORMAT : int
{
    PIXELFORMAT_NONE = 0,
    PIXELFORMAT_A8R8G8B8 = 2,
    PIXELFORMAT_X8R8G8B8 = 3,
    PIXELFORMAT_R8G8B8 = 4,
    PIXELFORMAT_A4R4G4B4 = 5,
    PIXELFORMAT_R5G6B5 = 6,
    PIXELFORMAT_X1R5G5B5 = 7,
    PIXELFORMAT_A1R5G5B5 = 8,
    PIXELFORMAT_P8X8R8G8B8 = 9,
    PIXELFORMAT_P8A8R8G8B8 = 10,
    PIXELFORMAT_DXT1 = 13,
    PIXELFORMAT_DXT2 = 14,
    PIXELFORMAT_DXT3 = 15,
    PIXELFORMAT_DXT4 = 16,
    PIXELFORMAT_DXT5 = 17,
    PIXELFORMAT_D16 = 20,
    PIXELFORMAT_D32 = 21,
    PIXELFORMAT_D24X8 = 22,
    PIXELFORMAT_D24S8 = 23,
};

int GetBitsPerPixel(PIXELFORMAT format);
int GetPaletteBits(PIXELFORMAT format);
int GetPaletteCount(PIXELFORMAT format);

// The largest picture any surface may hold. Sizes come from file headers, so they are checked in 64
// bits against this before a buffer is made: an edge of at most maxEdge pixels and at most maxBytes
// bytes of pixels.
struct SurfaceSizeLimit
{
    int maxEdge;
    std::int64_t maxBytes;
};
inline constexpr SurfaceSizeLimit SURFACE_SIZE_LIMIT{16384, std::int64_t{256} << 20};

// Bytes of pixels of a w x h surface (rows of w * bits / 8 bytes, packed), computed in 64 bits.
std::int64_t GetSurfaceBytes(int w, int h, PIXELFORMAT format);

// True when neither edge is negative or above the cap and the pixels fit the byte cap.
bool IsSurfaceSizeAllowed(int w, int h, PIXELFORMAT format);

} // namespace Vexa
