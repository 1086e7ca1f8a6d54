#pragma once
// Geometry records shared by the whole engine. 2D coordinates are pixels of the 800 x 600 virtual
// screen, x right, y down.

#include <cstddef>

namespace Vexa
{

// Every heap block is aligned to 16 bytes by the C++ runtime on this platform, which the matrix type
// below relies on when it is allocated; no replacement of the global allocation functions is needed.
static_assert(alignof(std::max_align_t) >= 16, "heap blocks must be 16-byte aligned");

struct POINT2DI
{
    int x = 0;
    int y = 0;
};

struct POINT2DF
{
    float x = 0.0f;
    float y = 0.0f;
};

struct SIZE2DI
{
    int w = 0;
    int h = 0;
};

struct SIZE2DF
{
    float w = 0.0f;
    float h = 0.0f;
};

// Left column, top row, width, height.
struct RECT2DI
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct RECT2DF
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// Three floats, as the vertex data lay them out (so not padded to 16 bytes).
struct VECTOR3DF
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// 4 x 4 floats in row-vector layout (a point is transformed as v x M).
struct alignas(16) MATRIX4DF
{
    float m[4][4] = {};
};

static_assert(sizeof(VECTOR3DF) == 12);
static_assert(sizeof(MATRIX4DF) == 64);

} // namespace Vexa
