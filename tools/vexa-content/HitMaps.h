#pragma once
// The hit maps of the field's places: one 8-bit BMP a place, 264 x 264 cells, the byte of each cell its
// palette index (0x80 wall, 0x40 exit to the field select). Cells whose drawing point lies inside the
// place's scroll area are free, the rest walls; a few cells at the front edge of the free area are exits,
// where the place's pictures show a door. Map 0 is a small free square without exits.

#include <string>
#include <vector>

namespace content
{

inline constexpr int HIT_MAP_CELLS = 264;

struct HitMapFile
{
    int mapIndex;
    std::string path; // game path, UTF-8, '\' between folders
    std::string bytes;
};

// Every hit-map file the game opens (map 42 reads map 1's, so it has none of its own), ascending.
std::vector<HitMapFile> HitMapFiles();

// The byte of a cell of a map index's hit map, as the files hold it.
unsigned char HitMapByte(int mapIndex, int cellX, int cellY);

} // namespace content
