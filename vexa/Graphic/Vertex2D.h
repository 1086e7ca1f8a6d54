#pragma once
// The pre-transformed vertices of the 2D drawing calls, copied byte for byte into DrawPrimitiveUP.

#include "vexa/Graphic/Color.h"

namespace Vexa
{

// Vertex format 0: position, rhw and colour.
struct VERTEX_RHWCOLOR
{
    float x;
    float y;
    float z;
    float rhw;
    COLOR_A8R8G8B8 diffuse;
};
static_assert(sizeof(VERTEX_RHWCOLOR) == 20);

// Vertex format 1: position, rhw, colour and one pair of texture coordinates.
struct VERTEX_SPRITE
{
    float x;
    float y;
    float z;
    float rhw;
    COLOR_A8R8G8B8 diffuse;
    float u;
    float v;
};
static_assert(sizeof(VERTEX_SPRITE) == 28);

} // namespace Vexa
