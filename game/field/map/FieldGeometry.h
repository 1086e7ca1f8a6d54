#pragma once
// The field's geometry. Map points are in map units; a cell is 8 x 8 units. A map point (x, y) is drawn
// at (x + y, (y - x) / 2), which is also the depth key of field objects.

#include "vexa/Auxiliary/Geometry.h"

namespace Field
{

inline constexpr int CELL_SIZE = 8;

// The drawing point of a map point; the halving truncates toward zero.
constexpr Vexa::POINT2DI ToDrawPoint(Vexa::POINT2DI map)
{
    return Vexa::POINT2DI{map.x + map.y, (map.y - map.x) / 2};
}

// The map point under a drawing point (a click): u = X - (X / 2 + Y), v = X / 2 + Y.
constexpr Vexa::POINT2DI ToMapPoint(Vexa::POINT2DI draw)
{
    const int v = draw.x / 2 + draw.y;
    return Vexa::POINT2DI{draw.x - v, v};
}

// The cell of a map point, dividing toward zero (the rule everywhere but the route search's own).
constexpr Vexa::POINT2DI CellOf(Vexa::POINT2DI map)
{
    return Vexa::POINT2DI{map.x / CELL_SIZE, map.y / CELL_SIZE};
}

// The centre of the cell holding a coordinate: c - (c rem 8) + 4, the remainder taken toward zero.
constexpr int SnapToCellCentre(int c)
{
    return c - c % CELL_SIZE + CELL_SIZE / 2;
}

constexpr Vexa::POINT2DI SnapToCellCentre(Vexa::POINT2DI map)
{
    return Vexa::POINT2DI{SnapToCellCentre(map.x), SnapToCellCentre(map.y)};
}

} // namespace Field
