// The field's geometry: drawing points, map points back from a click, cells and cell centres, with the
// truncation toward zero that negative coordinates show.

#include "game/field/map/FieldGeometry.h"

#include <gtest/gtest.h>

namespace
{

TEST(FieldGeometryTest, DrawingPointsCellsAndCentres)
{
    struct Case
    {
        Vexa::POINT2DI map, draw, cell, centre;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, {0, 0}, {4, 4}},
        {{10, 20}, {30, 5}, {1, 2}, {12, 20}},
        {{21, 20}, {41, 0}, {2, 2}, {20, 20}}, // (20 - 21) / 2 truncates to 0
        {{-3, 0}, {-3, 1}, {0, 0}, {4, 4}},    // (0 + 3) / 2 = 1; -3 / 8 = 0; -3 rem 8 = -3
        {{-9, -17}, {-26, -4}, {-1, -2}, {-4, -12}},
    };
    for (const Case& c : cases)
    {
        const auto draw = Field::ToDrawPoint(c.map);
        EXPECT_EQ(draw.x, c.draw.x);
        EXPECT_EQ(draw.y, c.draw.y);
        const auto cell = Field::CellOf(c.map);
        EXPECT_EQ(cell.x, c.cell.x);
        EXPECT_EQ(cell.y, c.cell.y);
        const auto centre = Field::SnapToCellCentre(c.map);
        EXPECT_EQ(centre.x, c.centre.x);
        EXPECT_EQ(centre.y, c.centre.y);
    }
}

TEST(FieldGeometryTest, AClickedDrawingPointGoesBackToTheMapPoint)
{
    // Exact where the drawing halved an even difference.
    for (int x = -40; x <= 40; x += 2)
        for (int y = -40; y <= 40; y += 2)
        {
            const auto back = Field::ToMapPoint(Field::ToDrawPoint({x, y}));
            EXPECT_EQ(back.x, x);
            EXPECT_EQ(back.y, y);
        }
    const auto point = Field::ToMapPoint({401, 37});
    EXPECT_EQ(point.x, 401 - (200 + 37));
    EXPECT_EQ(point.y, 200 + 37);
}

} // namespace
