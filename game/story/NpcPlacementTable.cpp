// The placement tables of the game: the rows written out by hand here, then the story's rows for every
// other clock key (StoryPlacement.cpp).

#include "game/story/NpcPlacement.h"

namespace Placement
{

namespace
{
using OP = CONDITION::OP;

NPCINFO R(int x, int y, int pattern, int charaId, int fukidashi, int direction, int routine,
          int framesPerCell)
{
    return NPCINFO(Vexa::POINT2DI{x, y}, pattern, charaId, fukidashi, direction, routine, framesPerCell);
}

struct GAMETABLE
{
    TABLE table;
    std::vector<TALKERPLACE> talkerPlaces;
};

TABLE MakeHandRows()
{
    TABLE t;
    // The front yard: its two wanderers stand after the case's rows at every clock but four.
    for (const int clock : {110, 350, 410, 650, 710, 920, 1010, 1030, 1230, 1710, 1810})
        t.cases.push_back({1, clock, CASE::OTHERS_AFTER});
    for (const int clock : {101, 430, 930, 1610})
        t.cases.push_back({1, clock, CASE::OTHERS_LEFT_OUT});
    t.cases.push_back({3, 112, CASE::OTHERS_LEFT_OUT});
    t.cases.push_back({4, 108, CASE::OTHERS_LEFT_OUT});
    t.cases.push_back({5, 102, CASE::OTHERS_LEFT_OUT});
    t.cases.push_back({5, 1410, CASE::OTHERS_LEFT_OUT});
    t.cases.push_back({11, 350, CASE::OTHERS_LEFT_OUT, true});

    t.rows = {
        {1, OTHER_CLOCKS, R(1300, 1300, 0, 269, 0, 1, 2, 8)},
        {1, OTHER_CLOCKS, R(836, 892, 0, 270, 0, 1, 2, 8)},
        // A character turning back and forth, alone.
        {1, 101, R(1236, 940, 0, 1, 1, 3, 4, 8)},
        {1, 110, R(316, 1188, 0, 45, 0, 3, 1, 8), {}, {121, 2, 0}},
        // A conversation: the speaker with a balloon and a listener 40 units to its left.
        {1, 410, R(700, 1124, 0, 89, 1, 0, 1, 8)},
        {1, 410, R(660, 1124, 0, 268, 0, 2, 1, 8)},
        {1, 710, R(1236, 956, 0, 4, 1, 0, 1, 8), {OP::NOT_PLAYED, 704, 0}},
        {1, 1010, R(580, 1116, 0, 90, 0, 0, 1, 8), {}, {1001, 2, 1}},
        {1, 1710, R(668, 1060, 0, 16, 0, 0, 2, 8), {OP::VAR_NOT_EQUALS, 214, 2}, {1707, 2, 0}},
        {3, 112, R(1044, 804, 0, 515, 0, 0, 1, 8), {OP::PLAYED_NOT_PLAYED, 130, 131}},
        // An object shown in another state once story variable 224 is set.
        {4, 108, R(676, 860, 0, 502, 0, 0, 1, 8), {}, {}, {{OP::VAR_NOT_EQUALS, 224, 0}, 504}},
        {5, 102, R(1220, 1108, 0, 500, 0, 0, 1, 2)},
        {5, 1410, R(940, 1084, 0, 198, 1, 0, 2, 8)},
        // Walks slowly 72 units away and runs back, in the walking pattern.
        {9, OTHER_CLOCKS, R(620, 1388, 1, 290, 0, 3, 11, 8)},
    };
    return t;
}

const GAMETABLE& Game()
{
    static const GAMETABLE game = []
    {
        GAMETABLE g;
        g.table = MakeHandRows();
        AppendStoryRows(g.table, g.talkerPlaces);
        return g;
    }();
    return game;
}
} // namespace

const TABLE& GetGameTable()
{
    return Game().table;
}

const std::vector<TALKERPLACE>& GetTalkerPlaces()
{
    return Game().talkerPlaces;
}

} // namespace Placement
