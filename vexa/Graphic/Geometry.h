#pragma once
// Plain geometry records of the 2D side: positions, sizes and rectangles in pixels (x right, y down).

namespace Vexa
{

struct POINT2DI
{
    int x;
    int y;
};

struct POINT2DF
{
    float x;
    float y;
};

struct SIZE2DI
{
    int w;
    int h;
};

struct SIZE2DF
{
    float w;
    float h;
};

// Left column, top row, width and height.
struct RECT2DI
{
    int x;
    int y;
    int w;
    int h;
};

struct RECT2DF
{
    float x;
    float y;
    float w;
    float h;
};

} // namespace Vexa
