#include "tools/vexa-content/HitMaps.h"

#include "game/field/map/HitMapFiles.h"
#include "tools/imagewriter/ImageWriter.h"
#include "vexa/Auxiliary/String.h"

#include "platform/text/ShiftJis.h"

namespace content
{

namespace
{
struct Area
{
    int x, y, w, h; // drawing space
};

// The scroll area of each place: the default draw origin (1255, -619) with the place's size, map 3 and 22's
// own rectangle, and for the hand-built places (1, 4, 16, 21, 31, 34) the largest default size.
Area ScrollArea(int mapIndex)
{
    switch (mapIndex)
    {
    case 2:
        return {1255, -619, 1322, 1020};
    case 3:
    case 22:
        return {1320, -540, 1460, 941};
    case 5:
        return {1255, -619, 1245, 820};
    case 11:
    case 41:
        return {1255, -619, 1400, 1020};
    case 12:
        return {1255, -619, 1600, 1040};
    case 14:
        return {1255, -619, 1160, 936};
    case 15:
        return {1255, -619, 1330, 936};
    default:
        return {1255, -619, 1600, 1200};
    }
}

// Characters keep this far inside the area, so nobody stands on the picture's edge.
constexpr int MARGIN = 48;
constexpr int ROAD_RIGHT_MARGIN = 24;
} // namespace

unsigned char HitMapByte(int mapIndex, int cellX, int cellY)
{
    if (mapIndex == 0)
        return cellX < 8 && cellY < 8 ? 0x00 : 0x80;
    const Area a = ScrollArea(mapIndex);
    const int u = cellX * 8 + 4, v = cellY * 8 + 4;
    const int drawX = u + v, drawY = (v - u) / 2;
    // The road's crowd of the search game stands one column close to the right edge.
    const int rightMargin = mapIndex == 7 ? ROAD_RIGHT_MARGIN : MARGIN;
    const bool inside = drawX >= a.x + MARGIN && drawX < a.x + a.w - rightMargin && drawY >= a.y + MARGIN &&
                        drawY < a.y + a.h - MARGIN;
    if (!inside)
        return 0x80;
    // The door: the front (lowest) strip of the area, about its middle.
    const int middle = a.x + a.w / 2;
    const bool door = drawY >= a.y + a.h - MARGIN - 24 && drawX >= middle - 40 && drawX < middle + 40;
    return door ? 0x40 : 0x00;
}

std::vector<HitMapFile> HitMapFiles()
{
    std::vector<HitMapFile> files;
    for (const int index : Field::GetHitMapIndices())
    {
        if (index == 42)
            continue; // the title's place walks the front yard's file
        imagewriter::IndexedBMP bmp;
        bmp.width = HIT_MAP_CELLS;
        bmp.height = HIT_MAP_CELLS;
        for (int y = 0; y < HIT_MAP_CELLS; ++y)
            for (int x = 0; x < HIT_MAP_CELLS; ++x)
                bmp.indices.push_back(HitMapByte(index, x, y));
        // Walls dark, exits warm, free cells light, for a person who opens the file.
        bmp.palette.assign(256, 0xC8D0D8);
        bmp.palette[0x80] = 0x303848;
        bmp.palette[0x40] = 0xE09040;
        const std::string name =
            platform::text::SjisToUtf8(Vexa::String::ToSJIS(Field::GetHitMapFileName(index)));
        files.push_back({index, name, imagewriter::EncodeIndexedBMP(bmp)});
    }
    return files;
}

} // namespace content
