#pragma once
// Depth values quantised to the depth surface's bits and the comparison functions.

#include "platform/d3d9/Types.h"

#include <cstdint>

namespace platform::d3d9
{

// Depth 0..1 (clamped) to a stored value 0..maxValue, rounded to nearest.
inline std::uint32_t QuantiseDepth(float z, std::uint32_t maxValue)
{
    if (!(z > 0.0f))
        return 0;
    if (z >= 1.0f)
        return maxValue;
    return std::uint32_t(double(z) * maxValue + 0.5);
}

inline bool DepthPasses(DWORD func, std::uint32_t z, std::uint32_t stored)
{
    switch (func)
    {
    case D3DCMP_NEVER:
        return false;
    case D3DCMP_LESS:
        return z < stored;
    case D3DCMP_EQUAL:
        return z == stored;
    case D3DCMP_LESSEQUAL:
        return z <= stored;
    case D3DCMP_GREATER:
        return z > stored;
    case D3DCMP_NOTEQUAL:
        return z != stored;
    case D3DCMP_GREATEREQUAL:
        return z >= stored;
    case D3DCMP_ALWAYS:
        return true;
    default:
        return false;
    }
}

// out[i] = QuantiseDepth(float(z0 + dz * i), maxValue) for n pixels.
void QuantiseDepthSpan(double z0, double dz, std::uint32_t maxValue, std::uint32_t* out, int n);

// Tests n pixels, clearing mask[i] where the test fails and storing z where it passes (when write).
// Returns the number of pixels that passed.
int DepthTestSpan(DWORD func, bool write, const std::uint32_t* z, std::uint32_t* stored, std::uint8_t* mask,
                  int n);

// Quantises and tests n pixels of a span in one step: mask[i] becomes 1 where the pixel at depth
// float(z0 + dz * i) passes against stored[i] (stored when write) and 0 where it fails, as
// QuantiseDepthSpan followed by DepthTestSpan over a mask of ones gives. Returns the number passed.
int DepthTestPlane(DWORD func, bool write, double z0, double dz, std::uint32_t maxValue,
                   std::uint32_t* stored, std::uint8_t* mask, int n);

} // namespace platform::d3d9
