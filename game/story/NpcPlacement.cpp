/*
 * Turns a map number and the story state into the records that stand on that map. AppendRecords
 * chooses the source: a fixed list, the drawn class, or table rows that AppendRows filters and
 * adjusts one by one. All of them read the state through Played and Variable, which check the
 * index, and add to the end of the caller's vector, so the order of the calls is the order of the
 * records.
 */
#include "game/story/NpcPlacement.h"

#include "vexa/Auxiliary/Random.h"

#include <algorithm>
#include <iterator>

namespace Placement
{

namespace
{
using OP = CONDITION::OP;

// The view holds bare pointers without lengths, so these bounds must match the arrays behind them.
constexpr int PLAY_COUNTS = 3000;
constexpr int VARIABLES = 400;

NPCINFO Record(int x, int y, int pattern, int charaId, int fukidashi, int direction, int routine,
               int framesPerCell)
{
    return NPCINFO(Vexa::POINT2DI{x, y}, pattern, charaId, fukidashi, direction, routine, framesPerCell);
}

// The corridor of the second floor as a script shows it: four objects along x = 676 and four guards.
const NPCINFO MAP21[] = {
    Record(676, 860, 0, 504, 0, 0, 1, 8),   Record(676, 1204, 0, 506, 0, 0, 1, 8),
    Record(676, 1708, 0, 508, 0, 0, 1, 8),  Record(676, 2052, 0, 510, 0, 0, 1, 8),
    Record(1132, 596, 0, 258, 0, 0, 15, 8), Record(940, 652, 0, 259, 0, 2, 15, 8),
    Record(820, 1132, 0, 260, 0, 3, 15, 8), Record(868, 1620, 0, 261, 0, 0, 15, 8),
};

// The title's backdrop: one character with a balloon and a pose, six hidden ones who run to x = 1244.
const NPCINFO MAP42[] = {
    Record(1244, 932, 0, 525, 1, 0, 16, 2), Record(1364, 404, -1, 4, 0, 3, 20, 2),
    Record(1636, 628, -1, 1, 0, 0, 17, 2),  Record(1636, 996, -1, 2, 0, 3, 18, 2),
    Record(1292, 1364, -1, 3, 0, 3, 19, 2), Record(628, 1060, -1, 5, 0, 3, 21, 2),
    Record(628, 804, -1, 6, 0, 3, 22, 2),
};

// A script number outside 0 to 2999 counts as not played, so a NOT_PLAYED condition on it holds.
bool Played(const STORYVIEW& story, int script)
{
    return script >= 0 && script < PLAY_COUNTS && story.playCounts[script] != 0;
}

int Variable(const STORYVIEW& story, int n)
{
    return n >= 0 && n < VARIABLES ? story.variables[n] : 0;
}

bool Holds(const CONDITION& c, const STORYVIEW& story)
{
    switch (c.op)
    {
    case OP::ALWAYS:
        return true;
    case OP::NOT_PLAYED:
        return !Played(story, c.a);
    case OP::PLAYED:
        return Played(story, c.a);
    case OP::PLAYED_NOT_PLAYED:
        return Played(story, c.a) && !Played(story, c.b);
    case OP::VAR_EQUALS:
        return Variable(story, c.a) == c.b;
    case OP::VAR_NOT_EQUALS:
        return Variable(story, c.a) != c.b;
    }
    return false;
}

void AppendRows(const TABLE& table, int map, int clock, const STORYVIEW& story, std::vector<NPCINFO>& out)
{
    for (const ROW& row : table.rows)
    {
        if (row.map != map || row.clock != clock || !Holds(row.presence, story))
            continue;
        // Changes go into a copy because the table is constant and is read again on later calls.
        NPCINFO record = row.record;
        // Script 0 is a real script here; only a negative number keeps the record's own balloon.
        // With {121, 2, 0} the balloon is 2 until script 121 is played, then 0.
        if (row.balloon.script >= 0)
            record.fukidashi = Played(story, row.balloon.script) ? row.balloon.after : row.balloon.before;
        if (row.swap.charaId >= 0 && Holds(row.swap.when, story))
            record.charaId = row.swap.charaId;
        out.push_back(record);
    }
}

// The point of each id the drawn class may hold.
struct DRAWNPOINT
{
    int charaId;
    Vexa::POINT2DI point;
};
const DRAWNPOINT DRAWN_POINTS[] = {{1, {1236, 884}},   {4, {1236, 924}}, {5, {1212, 1108}}, {7, {1276, 1244}},
                                   {9, {924, 1228}},   {11, {660, 860}}, {14, {764, 1236}}, {17, {764, 956}},
                                   {19, {1012, 1012}}, {20, {924, 1292}}};

Vexa::POINT2DI RandomPoint(int id)
{
    for (const DRAWNPOINT& p : DRAWN_POINTS)
        if (p.charaId == id)
            return p.point;
    // Not reached for the ids the pool can hold now; a new pool id needs its own entry in
    // DRAWN_POINTS or it stands at (0, 0).
    return {0, 0};
}
} // namespace

bool HasPlacementTable(int map)
{
    return (map >= 1 && map <= 20) || map == 22 || map == 31 || map == 34 || map == 41;
}

void AppendRandomClass(const STORYVIEW& story, std::vector<NPCINFO>& out)
{
    // Six ids are always in and four conditions can add one each, so the pool holds 6 to 10.
    std::vector<int> pool = {1, 4, 7, 9, 19, 14};
    if (!Played(story, 348))
        pool.push_back(5);
    if (Variable(story, 203) == 2)
        pool.push_back(17);
    if (Variable(story, 211) == 2)
        pool.push_back(20);
    if (Variable(story, 202) == 2)
        pool.push_back(11);
    // The bound is taken anew on each pass because the pool shrinks. Six ids take two draws, ten
    // take six, and the survivors keep their order.
    while (pool.size() > 4)
        pool.erase(pool.begin() + Vexa::GetRandom(static_cast<unsigned>(pool.size())));
    for (const int id : pool)
        out.push_back(NPCINFO(RandomPoint(id), 0, id, 1, 0, 2, 8));
}

void AppendRecords(const TABLE& table, int map, const STORYVIEW& story, std::vector<NPCINFO>& out)
{
    // The fixed lists come before the table check, since HasPlacementTable is false for 21 and 42.
    if (map == 21)
    {
        out.insert(out.end(), std::begin(MAP21), std::end(MAP21));
        return;
    }
    if (map == 42)
    {
        out.insert(out.end(), std::begin(MAP42), std::end(MAP42));
        return;
    }
    if (!HasPlacementTable(map))
        return;
    const int clock = story.variables[0];
    const auto found = std::find_if(table.cases.begin(), table.cases.end(),
                                    [&](const CASE& c) { return c.map == map && c.clock == clock; });
    // Rows are reached only through a case: a row whose clock has none is never read.
    if (found == table.cases.end())
    {
        AppendRows(table, map, OTHER_CLOCKS, story, out);
        return;
    }
    if (found->others == CASE::OTHERS_BEFORE)
        AppendRows(table, map, OTHER_CLOCKS, story, out);
    // The draw replaces the clock's own rows, so any rows in the table for such a case are
    // ignored.
    if (found->random)
        AppendRandomClass(story, out);
    else
        AppendRows(table, map, clock, story, out);
    if (found->others == CASE::OTHERS_AFTER)
        AppendRows(table, map, OTHER_CLOCKS, story, out);
}

} // namespace Placement
