#pragma once
// One placement record of a character on a field map: eight int32 in this order. The placement tables,
// the story flow and the crowds of the Sasaki game build characters from it.

#include "vexa/Auxiliary/Geometry.h"

#include <cstdint>

struct NPCINFO
{
    std::int32_t x = 0; // map units, a cell centre
    std::int32_t y = 0;
    std::int32_t pattern = 0; // 0 standing, 1 and 2 walking and running, -1 hidden
    std::int32_t charaId = 0;
    std::int32_t fukidashi = 0; // balloon: 0 none, 1 or 2
    std::int32_t direction = 0; // 0 to 3
    std::int32_t routine = 0;
    std::int32_t framesPerCell = 8;

    NPCINFO() = default;
    NPCINFO(Vexa::POINT2DI point, int pattern_, int charaId_, int fukidashi_, int direction_, int routine_,
            int framesPerCell_)
        : x(point.x), y(point.y), pattern(pattern_), charaId(charaId_), fukidashi(fukidashi_),
          direction(direction_), routine(routine_), framesPerCell(framesPerCell_)
    {
    }

    bool operator==(const NPCINFO&) const = default;
};

static_assert(sizeof(NPCINFO) == 32, "eight int32");
