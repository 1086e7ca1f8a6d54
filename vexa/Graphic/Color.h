#pragma once
// Colour records in the byte order the pixels are stored in: blue first.

#include <cstdint>

namespace Vexa
{

struct COLOR_A8R8G8B8
{
    std::uint8_t b;
    std::uint8_t g;
    std::uint8_t r;
    std::uint8_t a;
};

struct COLOR_R8G8B8
{
    std::uint8_t b;
    std::uint8_t g;
    std::uint8_t r;
};

} // namespace Vexa
