#pragma once
// Translations between the engine's pixel formats and the device's, and the order in which creation
// tries formats when the device refuses the one asked for.

#include "platform/d3d9/Types.h"
#include "vexa/Graphic/PixelFormat.h"

#include <vector>

namespace Vexa::D3D9Format
{

// PIXELFORMAT_D32 and the formats without a device counterpart give D3DFMT_UNKNOWN.
platform::d3d9::D3DFORMAT ToD3D(PIXELFORMAT format);
// D3DFMT_P8 gives PIXELFORMAT_P8A8R8G8B8; formats without an engine counterpart PIXELFORMAT_NONE.
PIXELFORMAT ToPixelFormat(platform::d3d9::D3DFORMAT format);
// The asked format first, then its stand-ins; empty for formats nothing can stand in for.
const std::vector<PIXELFORMAT>& Fallbacks(PIXELFORMAT format);
bool IsDepth(PIXELFORMAT format);

} // namespace Vexa::D3D9Format
