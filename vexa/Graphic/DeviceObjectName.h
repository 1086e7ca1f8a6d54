#pragma once
// Names of device objects made by the game thread: a prefix and a number in eight or more lower-case
// hexadecimal digits, as "TEXTURE_RT_00000000".

#include "vexa/Auxiliary/mstring.h"

#include <cstdint>

namespace Vexa
{

mstring MakeDeviceObjectName(const char* prefix, std::uint64_t number);

// Process-wide counters of the generated render-target names; each call gives the next number,
// starting at 0. They are 64-bit so no run can wrap them.
std::uint64_t NextRenderTargetTextureNumber();
std::uint64_t NextRenderTargetSurfaceNumber();

} // namespace Vexa
