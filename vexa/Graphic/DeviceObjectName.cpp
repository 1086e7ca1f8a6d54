/*
 * Builds the names of device objects and numbers render targets, with separate counters for
 * textures and surfaces that both start at 0.
 */
#include "vexa/Graphic/DeviceObjectName.h"

#include "vexa/Auxiliary/String.h"

#include <cstdio>

namespace Vexa
{

mstring MakeDeviceObjectName(const char* prefix, std::uint64_t number)
{
    char text[64];
    // Pads to eight hexadecimal digits, so 255 ends in "000000ff"; larger numbers use up to
    // sixteen.
    std::snprintf(text, sizeof(text), "%s%08llx", prefix, static_cast<unsigned long long>(number));
    return String::FromASCII(text);
}

std::uint64_t NextRenderTargetTextureNumber()
{
    static std::uint64_t next = 0;
    return next++;
}

std::uint64_t NextRenderTargetSurfaceNumber()
{
    static std::uint64_t next = 0;
    return next++;
}

} // namespace Vexa
