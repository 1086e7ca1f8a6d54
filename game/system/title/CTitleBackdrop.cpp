#include "game/system/title/CTitleBackdrop.h"

#include "vexa/Graphic/CGraphic.h"

#include <cstdint>

using namespace Vexa;

namespace
{
constexpr int SCREEN_W = 800, SCREEN_H = 600;
constexpr int TILE = 80;

COLOR_A8R8G8B8 Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return COLOR_A8R8G8B8{b, g, r, 255};
}

// The first multiple of step at or left of the screen's left edge, in map coordinates.
int FirstLine(int scroll, int step)
{
    const int q = scroll / step;
    return (scroll % step < 0 ? q - 1 : q) * step;
}

void Fill(CGraphic& graphic, int x, int y, int w, int h, COLOR_A8R8G8B8 colour)
{
    graphic.FillRect(
        RECT2DF{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)},
        colour);
}

// The track runs between these map rows; the path crosses the map at this column.
constexpr int TRACK_TOP = 700, TRACK_BOTTOM = 860, PATH_LEFT = 980, PATH_W = 120;
// The rows of trees, and the distance between two trees of a row.
constexpr int TREE_ROWS[] = {480, 1040};
constexpr int TREE_STEP = 220;
} // namespace

void CTitleBackdrop::DrawBack(CGraphic& graphic, const POINT2DI& scroll)
{
    Fill(graphic, 0, 0, SCREEN_W, SCREEN_H, Rgb(214, 190, 142));
    // The sand's raked lines, one every tile.
    for (int y = FirstLine(scroll.y, TILE); y < scroll.y + SCREEN_H; y += TILE)
        Fill(graphic, 0, y - scroll.y, SCREEN_W, 2, Rgb(200, 174, 126));
    for (int x = FirstLine(scroll.x, TILE); x < scroll.x + SCREEN_W; x += TILE)
        Fill(graphic, x - scroll.x, 0, 2, SCREEN_H, Rgb(204, 180, 132));
    // The track: red clay with white lane lines.
    Fill(graphic, 0, TRACK_TOP - scroll.y, SCREEN_W, TRACK_BOTTOM - TRACK_TOP, Rgb(186, 92, 64));
    for (int lane = TRACK_TOP; lane <= TRACK_BOTTOM; lane += 40)
        Fill(graphic, 0, lane - scroll.y, SCREEN_W, 3, Rgb(244, 240, 232));
    // The path of stone tiles, its joints every half tile.
    Fill(graphic, PATH_LEFT - scroll.x, 0, PATH_W, SCREEN_H, Rgb(168, 168, 160));
    for (int y = FirstLine(scroll.y, TILE / 2); y < scroll.y + SCREEN_H; y += TILE / 2)
        Fill(graphic, PATH_LEFT - scroll.x, y - scroll.y, PATH_W, 2, Rgb(120, 120, 116));
    // The tree trunks and the flag poles' feet.
    for (const int row : TREE_ROWS)
        for (int x = FirstLine(scroll.x - TREE_STEP, TREE_STEP); x < scroll.x + SCREEN_W + TREE_STEP;
             x += TREE_STEP)
            Fill(graphic, x - scroll.x - 8, row - scroll.y - 10, 16, 50, Rgb(110, 76, 44));
}

void CTitleBackdrop::DrawFront(CGraphic& graphic, const POINT2DI& scroll)
{
    // The tree tops, their leaves swaying by a pixel or two with the frame.
    const int sway = (m_Frame / 30) % 2;
    for (const int row : TREE_ROWS)
        for (int x = FirstLine(scroll.x - TREE_STEP, TREE_STEP); x < scroll.x + SCREEN_W + TREE_STEP;
             x += TREE_STEP)
        {
            Fill(graphic, x - scroll.x - 50 + sway, row - scroll.y - 90, 100, 80, Rgb(58, 128, 66));
            Fill(graphic, x - scroll.x - 34 + sway, row - scroll.y - 120, 68, 40, Rgb(84, 156, 82));
        }
}
