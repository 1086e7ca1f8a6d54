/*
 * Translates pixel formats between the engine and Direct3D 9 through one table read in both
 * directions, and lists what creation may try for each format. Both lookups scan from the top and
 * take the first match, so row order matters wherever two rows share a device format. The fallback
 * lists and the depth test do not use the table: a new format has to be added to each of them
 * separately.
 */
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/D3D9Format.h"

#include <utility>

namespace Vexa::D3D9Format
{

namespace d3d = platform::d3d9;

namespace
{
// D3DFMT_P8 stands in two rows. The P8A8R8G8B8 row has to stay ahead of the P8X8R8G8B8 row,
// because ToPixelFormat stops at the first and so reports P8A8R8G8B8 for either.
const std::pair<PIXELFORMAT, d3d::D3DFORMAT> PAIRS[] = {
    {PIXELFORMAT_A8R8G8B8, d3d::D3DFMT_A8R8G8B8}, {PIXELFORMAT_X8R8G8B8, d3d::D3DFMT_X8R8G8B8},
    {PIXELFORMAT_R8G8B8, d3d::D3DFMT_R8G8B8},     {PIXELFORMAT_A4R4G4B4, d3d::D3DFMT_A4R4G4B4},
    {PIXELFORMAT_R5G6B5, d3d::D3DFMT_R5G6B5},     {PIXELFORMAT_X1R5G5B5, d3d::D3DFMT_X1R5G5B5},
    {PIXELFORMAT_A1R5G5B5, d3d::D3DFMT_A1R5G5B5}, {PIXELFORMAT_P8A8R8G8B8, d3d::D3DFMT_P8},
    {PIXELFORMAT_P8X8R8G8B8, d3d::D3DFMT_P8},     {PIXELFORMAT_DXT1, d3d::D3DFMT_DXT1},
    {PIXELFORMAT_DXT2, d3d::D3DFMT_DXT2},         {PIXELFORMAT_DXT3, d3d::D3DFMT_DXT3},
    {PIXELFORMAT_DXT4, d3d::D3DFMT_DXT4},         {PIXELFORMAT_DXT5, d3d::D3DFMT_DXT5},
    {PIXELFORMAT_D16, d3d::D3DFMT_D16},           {PIXELFORMAT_D24X8, d3d::D3DFMT_D24X8},
    {PIXELFORMAT_D24S8, d3d::D3DFMT_D24S8},
};
} // namespace

d3d::D3DFORMAT ToD3D(PIXELFORMAT format)
{
    for (const auto& [engine, device] : PAIRS)
        if (engine == format)
            return device;
    return d3d::D3DFMT_UNKNOWN;
}

PIXELFORMAT ToPixelFormat(d3d::D3DFORMAT format)
{
    for (const auto& [engine, device] : PAIRS)
        if (device == format)
            return engine;
    return PIXELFORMAT_NONE;
}

// The lists are function-local statics, built on the first call, so the returned reference stays
// valid after the call and callers need no copy.
const std::vector<PIXELFORMAT>& Fallbacks(PIXELFORMAT format)
{
    static const std::vector<PIXELFORMAT> none;
    // The two palette formats share this list, so a request for P8A8R8G8B8 starts with A8R8G8B8
    // and not with a palette format.
    static const std::vector<PIXELFORMAT> argb = {PIXELFORMAT_A8R8G8B8, PIXELFORMAT_A4R4G4B4};
    // Formats with eight bits a channel come before the 16-bit ones: if X8R8G8B8 and R8G8B8 are
    // refused, A8R8G8B8 is tried before X1R5G5B5.
    static const std::vector<PIXELFORMAT> xrgb = {
        PIXELFORMAT_X8R8G8B8, PIXELFORMAT_R8G8B8,   PIXELFORMAT_A8R8G8B8, PIXELFORMAT_X1R5G5B5,
        PIXELFORMAT_R5G6B5,   PIXELFORMAT_A1R5G5B5, PIXELFORMAT_A4R4G4B4};
    static const std::vector<PIXELFORMAT> rgb = {
        PIXELFORMAT_R8G8B8,   PIXELFORMAT_X8R8G8B8, PIXELFORMAT_A8R8G8B8, PIXELFORMAT_R5G6B5,
        PIXELFORMAT_X1R5G5B5, PIXELFORMAT_A1R5G5B5, PIXELFORMAT_A4R4G4B4};
    static const std::vector<PIXELFORMAT> argb4 = {PIXELFORMAT_A4R4G4B4};
    static const std::vector<PIXELFORMAT> rgb565 = {PIXELFORMAT_R5G6B5, PIXELFORMAT_X1R5G5B5,
                                                    PIXELFORMAT_A1R5G5B5, PIXELFORMAT_A4R4G4B4};
    static const std::vector<PIXELFORMAT> xrgb555 = {PIXELFORMAT_X1R5G5B5, PIXELFORMAT_R5G6B5,
                                                     PIXELFORMAT_A1R5G5B5, PIXELFORMAT_A4R4G4B4};
    static const std::vector<PIXELFORMAT> argb1555 = {PIXELFORMAT_A1R5G5B5, PIXELFORMAT_A4R4G4B4};
    // DXT1 carries at most one bit of alpha, so A1R5G5B5 can stand in for it. The lists for DXT2
    // to DXT5, whose alpha has more levels, go from A8R8G8B8 straight to A4R4G4B4.
    static const std::vector<PIXELFORMAT> dxt1 = {PIXELFORMAT_DXT1, PIXELFORMAT_A8R8G8B8,
                                                  PIXELFORMAT_A1R5G5B5, PIXELFORMAT_A4R4G4B4};
    static const std::vector<PIXELFORMAT> dxt2 = {PIXELFORMAT_DXT2, PIXELFORMAT_A8R8G8B8,
                                                  PIXELFORMAT_A4R4G4B4};
    static const std::vector<PIXELFORMAT> dxt3 = {PIXELFORMAT_DXT3, PIXELFORMAT_A8R8G8B8,
                                                  PIXELFORMAT_A4R4G4B4};
    static const std::vector<PIXELFORMAT> dxt4 = {PIXELFORMAT_DXT4, PIXELFORMAT_A8R8G8B8,
                                                  PIXELFORMAT_A4R4G4B4};
    static const std::vector<PIXELFORMAT> dxt5 = {PIXELFORMAT_DXT5, PIXELFORMAT_A8R8G8B8,
                                                  PIXELFORMAT_A4R4G4B4};
    switch (format)
    {
    case PIXELFORMAT_A8R8G8B8:
    case PIXELFORMAT_P8X8R8G8B8:
    case PIXELFORMAT_P8A8R8G8B8:
        return argb;
    case PIXELFORMAT_X8R8G8B8:
        return xrgb;
    case PIXELFORMAT_R8G8B8:
        return rgb;
    case PIXELFORMAT_A4R4G4B4:
        return argb4;
    case PIXELFORMAT_R5G6B5:
        return rgb565;
    case PIXELFORMAT_X1R5G5B5:
        return xrgb555;
    case PIXELFORMAT_A1R5G5B5:
        return argb1555;
    case PIXELFORMAT_DXT1:
        return dxt1;
    case PIXELFORMAT_DXT2:
        return dxt2;
    case PIXELFORMAT_DXT3:
        return dxt3;
    case PIXELFORMAT_DXT4:
        return dxt4;
    case PIXELFORMAT_DXT5:
        return dxt5;
    // Depth formats end here too, so a refused depth format has no substitute in the list.
    default:
        return none;
    }
}

// A range test on enum values: it holds only while the depth formats are numbered together, from
// D16 up to D24S8, with no colour format between them.
bool IsDepth(PIXELFORMAT format)
{
    return format >= PIXELFORMAT_D16 && format <= PIXELFORMAT_D24S8;
}

} // namespace Vexa::D3D9Format
