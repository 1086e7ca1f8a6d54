#pragma once
// 8-bit channel arithmetic shared by the combiner and the blender.

#include <cstdint>

namespace platform::d3d9
{

// Rounded a * b / 255 for a, b in 0..255 (exact for every pair).
inline std::uint32_t Mul255(std::uint32_t a, std::uint32_t b)
{
    const std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Rounded v / 255 for v in 0..65535.
inline std::uint32_t Div255(std::uint32_t v)
{
    const std::uint32_t t = v + 128;
    return (t + (t >> 8)) >> 8;
}

inline std::uint32_t Channel(std::uint32_t c, int shift)
{
    return (c >> shift) & 0xFF;
}

inline std::uint32_t PackArgb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace platform::d3d9
