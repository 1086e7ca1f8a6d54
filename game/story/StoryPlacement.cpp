// The story's placement rows beyond the rows written out by hand: for every clock key of every map the
// number of records the key holds with all story variables and play counts 0, filled with the characters
// who can be talked to at that clock and, for the rest, with students who only walk about.
//
// Who stands where follows the talk table: a character whose rule names a clock stands at that clock on
// one map that has a key there (the map a typed place gives, else the map with the most room); a
// character whose rule holds at every clock stands only at its own stage below. Character 41 stands
// nowhere: its script decides nothing, so a talk with it would only fall back to the field map.
// Everybody stands near the map's entry point on a grid of 6 cells, so that no two 5 x 5 blocks touch and
// the hero can always walk between them.

#include "game/field/map/FieldGeometry.h"
#include "game/field/object/CharaObject.h"
#include "game/story/CGameRoutine.h"
#include "game/story/FlowTable.h"
#include "game/story/NpcPlacement.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace Placement
{

namespace
{
using OP = CONDITION::OP;

// The clock keys of each map and the number of records at each ('*': the records depend on the story
// state), with the number of records of its list for other clocks.
struct MAPKEYS
{
    int map;
    int others;
    const char* keys;
};
constexpr MAPKEYS KEYS[] = {
    {1, 2,
     "101:1 110:5* 350:5 410:6 430:2 650:4 710:7* 920:4 930:4 1010:4* 1030:4 1230:7* 1610:7 1710:5* 1810:4"},
    {2, 1, "108:2* 110:2 112:2 430:2 1030:2 1050:2*"},
    {3, 0, "112:0* 1680:4"},
    {4, 7,
     "104:5 106:13 108:7* 112:8* 113:4 210:12 250:7* 320:9 530:9 630:10 650:7 710:12 910:9 930:9 1050:11 "
     "1110:9 1120:13 1130:9* 1160:9 1170:16 1220:12 1310:12 1640:10 1680:10 1710:13*"},
    {5, 0, "102:1 1410:1"},
    {6, 0, "220:1 910:2 1060:2"},
    {7, 3, "220:7 420:2 530:4 1410:4 1430:5 1650:4*"},
    {8, 0, "1210:4"},
    {9, 14, "108:15* 109:15* 230:2 250:18* 530:16 1045:18* 1250:17*"},
    {10, 0, "110:1* 380:1* 430:1 650:1 1640:2"},
    {11, 0,
     "105:2 210:2* 240:2 250:2* 280:5* 355:5 360:5 380:1 440:11 650:3* 720:7* 1010:5* 1040:4* 1110:7 "
     "1130:4* 1150:4 1250:5* 1330:5 1620:10 1630:10 1650:5 1660:5 1670:8 1690:8 1710:5* 1910:3* 1920:4*"},
    {12, 19, "108:20* 109:20* 112:21* 230:20 250:22* 350:18* 910:16* 1045:23*"},
    {13, 0, "250:1* 320:2 340:1* 420:1 650:2* 920:3 1130:1 1230:5* 1310:6 1330:4 1910:5"},
    {14, 1, "210:1* 250:4* 320:2 620:3 630:3 710:2 920:2 1050:3 1120:5* 1310:2 1430:3 1695:2* 1710:3 1810:3"},
    {15, 2, "360:3 1040:4 1050:4 1060:5* 1510:3 1640:4 1695:3*"},
    {16, 3, "110:4* 220:7 230:6* 350:4* 510:5* 1120:6 1130:5 1140:4 1260:6*"},
    {17, 0, "310:16 1610:7"},
    {18, 0, "250:2* 350:7* 1430:2 1510:1 1610:7 1640:1 1650:3 1690:8 1820:1"},
    {19, 3, "370:7 1040:4* 1160:4"},
    {20, 9, "350:15* 420:1 1160:13"},
    {22, 0, "1910:5"},
    {31, 0, "640:8"},
    {34, 0, "610:1"},
    {41, 0, "610:8*"},
};

// The stages of the characters whose rule holds at every clock: they stand at these clocks only.
struct STAGE
{
    int charaId;
    int clock;
};
constexpr STAGE STAGES[] = {
    {500, 102}, {501, 104},  {509, 113},  {516, 113},  {518, 350},  {520, 430},
    {521, 530}, {523, 1120}, {206, 1510}, {207, 1510}, {217, 1640}, {524, 1820},
};

// Where a character stands when the map it must stand on is not the one with the most room: the map
// the story has the hero on when it is talked to (map, clock key, character).
struct PLACE
{
    int map;
    int clock;
    int charaId;
};
// Object 503 stands behind the school building (map 2) at clock 108: the field select offers that
// place while story variable 225, which its talk tests, is 0, and the object leaves after its script.
constexpr PLACE PLACES[] = {
    {11, 105, 2}, {11, 1620, 2}, {9, 250, 8}, {9, 250, 19},  {12, 350, 518},  {12, 350, 28},
    {13, 420, 4}, {1, 650, 1},   {1, 930, 5}, {1, 1710, 14}, {16, 1120, 523}, {2, 108, 503},
};

// The maps the fixed field selects of these clocks can offer: a character of such a clock stands on one.
struct OFFERED
{
    int clock;
    std::vector<int> maps;
};
const OFFERED FIXED_OFFERS[] = {
    {106, {4}},
    {108, {9, 12, 4, 2}},
    {110, {1, 10, 16}},
    {250, {12, 11, 4, 9, 13, 14, 18}},
    {350, {20, 16, 12, 1, 4, 18, 11}},
    {610, {34, 41}},
    {710, {1, 20, 14, 4, 22}},
    {1420, {5, 2}},
    {1610, {17, 18, 1}},
};

// Students who are in no talk rule: they fill the counts, walking about.
constexpr int FILLER_FIRST = 262;
constexpr int FILLER_LAST = 299;

// Two records stand before the hand-written row of these keys (it is the third record).
bool LeadsTwo(int map, int clock)
{
    return map == 1 && (clock == 110 || clock == 1710);
}

// The grid points around a map's entry point, nearest first, shifted into the room the hero faces.
std::vector<Vexa::POINT2DI> Grid(int map)
{
    Vexa::POINT2DI entry;
    int direction = 0;
    if (!CGameRoutineImpl::GetEntryPoint(map, entry, direction))
        return {};
    static constexpr int AHEAD[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    const int cx = entry.x + AHEAD[direction][0] * 48;
    const int cy = entry.y + AHEAD[direction][1] * 48;
    struct SPOT
    {
        int distance;
        int order;
        Vexa::POINT2DI point;
    };
    std::vector<SPOT> spots;
    for (int j = -3; j <= 3; ++j)
        for (int i = -3; i <= 3; ++i)
        {
            const int x = cx + i * 48, y = cy + j * 48;
            // Keep the entry cell's own block clear for the hero.
            if (std::abs(x - entry.x) < 48 && std::abs(y - entry.y) < 48)
                continue;
            spots.push_back({i * i + j * j, static_cast<int>(spots.size()),
                             Vexa::POINT2DI{x - (x % 8) + 4, y - (y % 8) + 4}});
        }
    // Nearest first, in grid order among equals.
    std::sort(spots.begin(), spots.end(),
              [](const SPOT& a, const SPOT& b)
              { return a.distance != b.distance ? a.distance < b.distance : a.order < b.order; });
    std::vector<Vexa::POINT2DI> points;
    for (const SPOT& s : spots)
        points.push_back(s.point);
    return points;
}

// Whether a character standing on a point can be clicked while the hero stands at the map's entry
// point: its hit rectangle lies on the screen the field shows then (centred on the hero, held at the
// place's draw origin; the far edges, which are content, are left to the content's checks), 16 pixels
// inside its edges and off the pace button's corner. Most hit rectangles sit over the character; object
// 503's lies 322 pixels to its left, beyond the place's left edge when it stands near the entry, where
// no view ever shows it.
bool ClickableFromEntry(int map, int charaId, Vexa::POINT2DI point)
{
    Vexa::POINT2DI entry;
    int direction = 0;
    if (!CGameRoutineImpl::GetEntryPoint(map, entry, direction))
        return true;
    constexpr int SCREEN_W = 800, SCREEN_H = 600, EDGE = 16;
    constexpr Vexa::RECT2DI PACE_CORNER{700, 495, 100, 105};
    // The draw origin of the places: the default one, and maps 3 and 22's own.
    const Vexa::POINT2DI origin =
        map == 3 || map == 22 ? Vexa::POINT2DI{1320, -540} : Vexa::POINT2DI{1255, -619};
    const Vexa::POINT2DI hero = Field::ToDrawPoint(entry);
    const Vexa::POINT2DI view{std::max(origin.x, hero.x - SCREEN_W / 2),
                              std::max(origin.y, hero.y - SCREEN_H / 2)};
    const Vexa::RECT2DI r = CharaObject::GetHitRectOf(charaId);
    const Vexa::POINT2DI at = Field::ToDrawPoint(point);
    const int left = at.x + r.x - view.x, top = at.y + r.y - view.y;
    const bool inside =
        left >= EDGE && top >= EDGE && left + r.w <= SCREEN_W - EDGE && top + r.h <= SCREEN_H - EDGE;
    const bool overPace = left + r.w > PACE_CORNER.x && top + r.h > PACE_CORNER.y;
    return inside && !overPace;
}

struct KEY
{
    int map;
    int clock;
    int count;
    bool dependent;
};

std::vector<KEY> Keys()
{
    std::vector<KEY> keys;
    for (const MAPKEYS& m : KEYS)
    {
        std::istringstream in(m.keys);
        std::string word;
        while (in >> word)
        {
            const auto colon = word.find(':');
            keys.push_back({m.map, std::stoi(word.substr(0, colon)), std::stoi(word.substr(colon + 1)),
                            word.back() == '*'});
        }
    }
    return keys;
}

// The first script a character's rule at a clock gives (for a row's balloon).
struct TALKER
{
    int charaId;
    int script;
};

std::map<int, std::vector<TALKER>> TalkersByClock()
{
    std::vector<CGameRoutineImpl::TALKROW> rows;
    CGameRoutineImpl::AppendTalkRows(rows);
    std::map<int, std::vector<TALKER>> byClock;
    const auto add = [&byClock](int clock, int id, int script)
    {
        std::vector<TALKER>& list = byClock[clock];
        if (std::none_of(list.begin(), list.end(), [id](const TALKER& t) { return t.charaId == id; }))
            list.push_back({id, script});
    };
    std::map<int, int> everyClockScript;
    for (const auto& row : rows)
    {
        if (row.idLow == 41)
            continue;
        if (row.clock == CGameRoutineImpl::TALKROW::EVERY_CLOCK)
            everyClockScript.emplace(row.idLow, row.script);
        else
            add(row.clock, row.idLow, row.script);
    }
    for (const STAGE& s : STAGES)
        if (const auto found = everyClockScript.find(s.charaId); found != everyClockScript.end())
            add(s.clock, s.charaId, found->second);
    return byClock;
}

bool Offered(int clock, int map)
{
    for (const OFFERED& o : FIXED_OFFERS)
        if (o.clock == clock)
            return std::find(o.maps.begin(), o.maps.end(), map) != o.maps.end();
    return true;
}

int OthersCount(int map)
{
    for (const MAPKEYS& m : KEYS)
        if (m.map == map)
            return m.others;
    return 0;
}

bool DependsOnState(const ROW& row)
{
    return row.presence.op != OP::ALWAYS || row.balloon.script >= 0 || row.swap.charaId >= 0;
}
} // namespace

void AppendStoryRows(TABLE& t, std::vector<TALKERPLACE>& talkerPlaces)
{
    const std::vector<KEY> keys = Keys();
    // The room each key has beside its hand-written rows.
    std::map<std::pair<int, int>, std::vector<TALKER>> standing;
    std::map<std::pair<int, int>, int> room;
    const auto handRows = [&t](int map, int clock)
    {
        std::vector<ROW> rows;
        for (const ROW& r : t.rows)
            if (r.map == map && r.clock == clock)
                rows.push_back(r);
        return rows;
    };
    // Only the front yard keeps its list for other clocks at its keys (at all but four).
    const auto othersAt = [&](const KEY& k)
    {
        for (const CASE& c : t.cases)
            if (c.map == k.map && c.clock == k.clock)
                return c.others == CASE::OTHERS_LEFT_OUT ? 0 : OthersCount(k.map);
        return k.map == 1 && k.clock != 101 && k.clock != 430 && k.clock != 930 && k.clock != 1610
                   ? OthersCount(1)
                   : 0;
    };
    for (const KEY& k : keys)
        room[{k.map, k.clock}] =
            k.map == 11 && k.clock == 350
                ? 0
                : k.count - othersAt(k) - static_cast<int>(handRows(k.map, k.clock).size());

    const auto place = [&](int map, int clock, const TALKER& who)
    {
        int& left = room[{map, clock}];
        std::vector<TALKER>& list = standing[{map, clock}];
        if (left <= 0 || std::any_of(list.begin(), list.end(),
                                     [&who](const TALKER& s) { return s.charaId == who.charaId; }))
            return false;
        list.push_back(who);
        --left;
        talkerPlaces.push_back({clock, map, who.charaId});
        return true;
    };
    const std::map<int, std::vector<TALKER>> talkers = TalkersByClock();
    for (const PLACE& p : PLACES)
    {
        // Its script is the one of its first rule from that clock on (the clocks are in order).
        int script = -1;
        for (const auto& [clock, list] : talkers)
            for (const TALKER& who : list)
                if (script < 0 && who.charaId == p.charaId && clock >= p.clock)
                    script = who.script;
        place(p.map, p.clock, TALKER{p.charaId, script});
    }
    for (const auto& [clock, list] : talkers)
        for (const TALKER& who : list)
        {
            // Already standing where the hand-written rows or a typed place put it.
            const bool written = std::any_of(t.rows.begin(), t.rows.end(),
                                             [&](const ROW& r)
                                             { return r.clock == clock && r.record.charaId == who.charaId; });
            if (written || std::any_of(talkerPlaces.begin(), talkerPlaces.end(),
                                       [&](const TALKERPLACE& s)
                                       { return s.clock == clock && s.charaId == who.charaId; }))
                continue;
            int best = -1;
            for (const KEY& k : keys)
                if (k.clock == clock && Offered(clock, k.map) && room[{k.map, k.clock}] > 0 &&
                    (best < 0 || room[{k.map, k.clock}] > room[{best, clock}]))
                    best = k.map;
            if (best >= 0)
                place(best, clock, who);
        }

    // The rows, key by key: two leading ones where the hand-written row is the third, the hand-written
    // rows, the talkers, then students up to the count.
    std::vector<ROW> rows;
    int filler = FILLER_FIRST;
    const auto nextFiller = [&filler]()
    {
        const int id = filler;
        filler = filler == FILLER_LAST ? FILLER_FIRST : filler + 1;
        return (id >= 268 && id <= 270) || id == 290 ? FILLER_FIRST + 1 : id;
    };
    std::map<int, std::vector<Vexa::POINT2DI>> grids;
    const auto fill = [&](int map, int clock, int count, bool dependent, std::vector<ROW> hand, bool lead)
    {
        std::vector<Vexa::POINT2DI>& grid = grids[map];
        if (grid.empty())
            grid = Grid(map);
        const std::vector<TALKER>& who = standing[{map, clock}];
        std::vector<ROW> made;
        std::vector<bool> used(grid.size(), false);
        // The first grid point, nearest first, that is not taken, that no hand-written row stands on or
        // next to, and that suits the character (a talker: where it can be clicked from the entry);
        // without one that suits, the first free one.
        const auto point = [&](int charaId, bool talker) -> Vexa::POINT2DI
        {
            const auto free = [&](std::size_t i)
            {
                return !used[i] && std::none_of(hand.begin(), hand.end(),
                                                [&](const ROW& h) {
                                                    return std::abs(h.record.x - grid[i].x) < 48 &&
                                                           std::abs(h.record.y - grid[i].y) < 48;
                                                });
            };
            for (const bool suits : {true, false})
                for (std::size_t i = 0; i < grid.size(); ++i)
                    if (free(i) && (!suits || !talker || ClickableFromEntry(map, charaId, grid[i])))
                    {
                        used[i] = true;
                        return grid[i];
                    }
            return grid.back();
        };
        for (const TALKER& w : who)
        {
            ROW row{map, clock, NPCINFO(point(w.charaId, true), 0, w.charaId, 1, 0, 1, 8)};
            made.push_back(row);
        }
        const int fillers = count - static_cast<int>(hand.size() + made.size());
        for (int i = 0; i < fillers; ++i)
        {
            const int id = nextFiller();
            made.push_back(ROW{map, clock, NPCINFO(point(id, false), 0, id, 0, i % 4, 2, 8)});
        }
        const bool handDepends = std::any_of(hand.begin(), hand.end(), DependsOnState);
        if (dependent && !handDepends && !made.empty())
        {
            // A balloon that tells the character has something new to say until its script is played.
            ROW& first = made.front();
            const int script = who.empty() ? clock : who.front().script;
            first.balloon = BALLOON{script, 2, who.empty() ? 0 : 1};
        }
        std::vector<ROW> ordered;
        std::size_t leading = lead ? std::min<std::size_t>(2, made.size()) : 0;
        ordered.insert(ordered.end(), made.begin(), made.begin() + static_cast<std::ptrdiff_t>(leading));
        ordered.insert(ordered.end(), hand.begin(), hand.end());
        ordered.insert(ordered.end(), made.begin() + static_cast<std::ptrdiff_t>(leading), made.end());
        rows.insert(rows.end(), ordered.begin(), ordered.end());
    };
    for (const MAPKEYS& m : KEYS)
        if (m.others > 0)
            fill(m.map, OTHER_CLOCKS, m.others, false, handRows(m.map, OTHER_CLOCKS), false);
    for (const KEY& k : keys)
    {
        if (k.map == 11 && k.clock == 350)
            continue; // the drawn class
        if (std::none_of(t.cases.begin(), t.cases.end(),
                         [&k](const CASE& c) { return c.map == k.map && c.clock == k.clock; }))
            t.cases.push_back({k.map, k.clock, othersAt(k) > 0 ? CASE::OTHERS_AFTER : CASE::OTHERS_LEFT_OUT});
        fill(k.map, k.clock, k.count - othersAt(k), k.dependent, handRows(k.map, k.clock),
             LeadsTwo(k.map, k.clock));
    }
    // The hand-written rows of keys in no list (there are none) stay as they were.
    for (const ROW& r : t.rows)
        if (std::none_of(keys.begin(), keys.end(),
                         [&r](const KEY& k) { return k.map == r.map && k.clock == r.clock; }) &&
            r.clock != OTHER_CLOCKS)
            rows.push_back(r);
    t.rows = std::move(rows);
}

} // namespace Placement
