// The rules the story's content keeps: the placement counts of every clock key with the story at its
// start, the written rows, nobody where talking only falls back, the every-clock characters at their
// stages alone; a walkable way to every talker; markers on real buttons and pictures, and places at
// every key; a scenario script for every number handed over, loose and in its archive, offering what the
// routes need; and each route's talks, choices and places checked against all of this while it replays.
// Last, the random walk fed with the real markers and placement.

#include "fixtures/WorkingDir.h"
#include "game/app/RoutePlayer.h"
#include "game/field/map/FieldGeometry.h"
#include "game/field/object/CharaObject.h"
#include "game/story/CGameRoutine.h"
#include "game/story/FlowTable.h"
#include "game/story/HandedOverScripts.h"
#include "game/story/NpcPlacement.h"
#include "game/story/StoryMarkers.h"
#include "game/story/records/CSceneFieldSelectInput.h"
#include "support/DemoHitMaps.h"
#include "support/SaveFolder.h"
#include "tools/vexa-content/AdvScript.h"
#include "tools/vexa-content/HitMaps.h"
#include "tools/vexa-content/StoryScriptContent.h"
#include "tools/vexa-pack/PackCommand.h"
#include "tools/vexa-route/RouteReplay.h"
#include "vexa/Auxiliary/String.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

// The clock keys of the placement tables and their record counts with all variables and play counts 0
// ('*': the records depend on the story state), with each map's count at other clocks.
const std::map<int, std::pair<int, const char*>> KEYS = {
    {1,
     {2, "101:1 110:5* 350:5 410:6 430:2 650:4 710:7* 920:4 930:4 1010:4* 1030:4 1230:7* 1610:7 1710:5* "
         "1810:4"}},
    {2, {1, "108:2* 110:2 112:2 430:2 1030:2 1050:2*"}},
    {3, {0, "112:0* 1680:4"}},
    {4,
     {7, "104:5 106:13 108:7* 112:8* 113:4 210:12 250:7* 320:9 530:9 630:10 650:7 710:12 910:9 930:9 "
         "1050:11 1110:9 1120:13 1130:9* 1160:9 1170:16 1220:12 1310:12 1640:10 1680:10 1710:13*"}},
    {5, {0, "102:1 1410:1"}},
    {6, {0, "220:1 910:2 1060:2"}},
    {7, {3, "220:7 420:2 530:4 1410:4 1430:5 1650:4*"}},
    {8, {0, "1210:4"}},
    {9, {14, "108:15* 109:15* 230:2 250:18* 530:16 1045:18* 1250:17*"}},
    {10, {0, "110:1* 380:1* 430:1 650:1 1640:2"}},
    {11,
     {0, "105:2 210:2* 240:2 250:2* 280:5* 350:4* 355:5 360:5 380:1 440:11 650:3* 720:7* 1010:5* 1040:4* "
         "1110:7 1130:4* 1150:4 1250:5* 1330:5 1620:10 1630:10 1650:5 1660:5 1670:8 1690:8 1710:5* 1910:3* "
         "1920:4*"}},
    {12, {19, "108:20* 109:20* 112:21* 230:20 250:22* 350:18* 910:16* 1045:23*"}},
    {13, {0, "250:1* 320:2 340:1* 420:1 650:2* 920:3 1130:1 1230:5* 1310:6 1330:4 1910:5"}},
    {14,
     {1, "210:1* 250:4* 320:2 620:3 630:3 710:2 920:2 1050:3 1120:5* 1310:2 1430:3 1695:2* 1710:3 1810:3"}},
    {15, {2, "360:3 1040:4 1050:4 1060:5* 1510:3 1640:4 1695:3*"}},
    {16, {3, "110:4* 220:7 230:6* 350:4* 510:5* 1120:6 1130:5 1140:4 1260:6*"}},
    {17, {0, "310:16 1610:7"}},
    {18, {0, "250:2* 350:7* 1430:2 1510:1 1610:7 1640:1 1650:3 1690:8 1820:1"}},
    {19, {3, "370:7 1040:4* 1160:4"}},
    {20, {9, "350:15* 420:1 1160:13"}},
    {22, {0, "1910:5"}},
    {31, {0, "640:8"}},
    {34, {0, "610:1"}},
    {41, {0, "610:8*"}},
};

struct KEY
{
    int map, clock, count;
    bool dependent;
};

std::vector<KEY> Keys()
{
    std::vector<KEY> keys;
    for (const auto& [map, entry] : KEYS)
    {
        std::istringstream in(entry.second);
        for (std::string w; in >> w;)
            keys.push_back({map, std::stoi(w), std::stoi(w.substr(w.find(':') + 1)), w.back() == '*'});
    }
    return keys;
}

// The stages of the characters whose talk rule holds at every clock.
const std::set<std::pair<int, int>> STAGES = {
    {500, 102},
    {501, 104},
    {509, 113},
    {516, 113},
    {518, 350},
    {520, 430},
    {521, 530},
    {523, 1120},
    {206, 1510},
    {207, 1510},
    {217, 1640},
    {524, 1820},
    // The written rows of the placement tables.
    {45, 110},
    {89, 410},
    {90, 1010},
    {198, 1410},
};

class StoryContentLint : public ::testing::Test
{
protected:
    StoryContentLint() { vexatest::WriteDemoHitMaps(m_Cwd.Path()); }

    std::vector<NPCINFO> Records(CGameRoutineImpl& r, int map, int clock)
    {
        r.m_StoryVariables[0] = clock;
        std::vector<NPCINFO> out;
        r.AppendNpcsOfMap(map, out);
        return out;
    }

    vexatest::ScopedWorkingDir m_Cwd;
    vexatest::ScopedSaveFolder m_Save;
};

bool FreeCell(int map, int x, int y)
{
    return x >= 0 && y >= 0 && x / 8 < content::HIT_MAP_CELLS && y / 8 < content::HIT_MAP_CELLS &&
           content::HitMapByte(map, x / 8, y / 8) == 0;
}

// A walk over the cells that nothing stands on, from a start to a cell within a Manhattan distance of 40
// of the target, every character of `standing` (the target too) blocking its 5 x 5 block, walls blocking.
bool Reachable(int map, Vexa::POINT2DI start, Vexa::POINT2DI target, const std::vector<NPCINFO>& standing)
{
    constexpr int N = content::HIT_MAP_CELLS;
    std::vector<std::uint8_t> blocked(N * N, 0);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            blocked[y * N + x] = (content::HitMapByte(map, x, y) & 0x80) != 0;
    for (const NPCINFO& n : standing)
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                const int cx = n.x / 8 + dx, cy = n.y / 8 + dy;
                if (cx >= 0 && cy >= 0 && cx < N && cy < N)
                    blocked[cy * N + cx] = 1;
            }
    std::vector<std::uint8_t> seen(N * N, 0);
    std::deque<int> open;
    const int first = (start.y / 8) * N + start.x / 8;
    open.push_back(first);
    seen[first] = 1;
    while (!open.empty())
    {
        const int c = open.front();
        open.pop_front();
        const int cx = c % N, cy = c / N;
        if (std::abs(cx * 8 + 4 - target.x) + std::abs(cy * 8 + 4 - target.y) < 40)
            return true;
        static constexpr int STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : STEPS)
        {
            const int nx = cx + s[0], ny = cy + s[1];
            if (nx < 0 || ny < 0 || nx >= N || ny >= N)
                continue;
            const int n = ny * N + nx;
            if (!seen[n] && !blocked[n])
            {
                seen[n] = 1;
                open.push_back(n);
            }
        }
    }
    return false;
}

// Whether a character can be talked to at a clock by its own rule (not the every-clock one).
std::set<std::pair<int, int>> ClockRules()
{
    std::vector<CGameRoutineImpl::TALKROW> rows;
    CGameRoutineImpl::AppendTalkRows(rows);
    std::set<std::pair<int, int>> rules;
    for (const auto& row : rows)
        if (row.clock != CGameRoutineImpl::TALKROW::EVERY_CLOCK)
            for (int id = row.idLow; id <= row.idHigh; ++id)
                rules.insert({id, row.clock});
    return rules;
}

std::set<int> EveryClockIds()
{
    std::vector<CGameRoutineImpl::TALKROW> rows;
    CGameRoutineImpl::AppendTalkRows(rows);
    std::set<int> ids;
    for (const auto& row : rows)
        if (row.clock == CGameRoutineImpl::TALKROW::EVERY_CLOCK)
            for (int id = row.idLow; id <= row.idHigh; ++id)
                ids.insert(id);
    return ids;
}

TEST_F(StoryContentLint, EveryKeyHoldsItsCountAndDependsOnTheStoryWhereMarked)
{
    CGameRoutineImpl r;
    std::set<std::pair<int, int>> keyed;
    for (const KEY& k : Keys())
    {
        SCOPED_TRACE(std::to_string(k.map) + " at " + std::to_string(k.clock));
        keyed.insert({k.map, k.clock});
        EXPECT_EQ(Records(r, k.map, k.clock).size(), static_cast<std::size_t>(k.count));
        // A marked key changes with some play count or variable the rows read; an unmarked one never.
        bool changes = false;
        const std::vector<NPCINFO> start = Records(r, k.map, k.clock);
        for (const auto& row : Placement::GetGameTable().rows)
            if (row.map == k.map && row.clock == k.clock &&
                (row.presence.op != Placement::CONDITION::ALWAYS || row.balloon.script >= 0 ||
                 row.swap.charaId >= 0))
                changes = true;
        if (k.map == 11 && k.clock == 350)
            changes = true; // the drawn class
        EXPECT_EQ(changes, k.dependent) << (start.empty() ? 0 : start.front().charaId);
    }
    // Every other clock takes the list for other clocks.
    for (const auto& [map, entry] : KEYS)
        for (const int clock : {0, 107, 111, 2200, 9999})
            if (keyed.count({map, clock}) == 0)
            {
                EXPECT_EQ(Records(r, map, clock).size(), static_cast<std::size_t>(entry.first))
                    << map << " at " << clock;
            }
}

struct WRITTENROW
{
    int map, clock;
    std::size_t position;
    NPCINFO record;
};
// The rows the placement tables write out, at their positions.
const WRITTENROW WRITTEN[] = {
    {5, 102, 0, NPCINFO({1220, 1108}, 0, 500, 0, 0, 1, 2)},
    {5, 1410, 0, NPCINFO({940, 1084}, 0, 198, 1, 0, 2, 8)},
    {1, 101, 0, NPCINFO({1236, 940}, 0, 1, 1, 3, 4, 8)},
    {1, 110, 2, NPCINFO({316, 1188}, 0, 45, 2, 3, 1, 8)},
    {1, 1010, 0, NPCINFO({580, 1116}, 0, 90, 2, 0, 1, 8)},
    {1, 710, 0, NPCINFO({1236, 956}, 0, 4, 1, 0, 1, 8)},
    {1, 1710, 2, NPCINFO({668, 1060}, 0, 16, 2, 0, 2, 8)},
    {4, 108, 0, NPCINFO({676, 860}, 0, 502, 0, 0, 1, 8)},
    {1, 410, 0, NPCINFO({700, 1124}, 0, 89, 1, 0, 1, 8)},
    {1, 410, 1, NPCINFO({660, 1124}, 0, 268, 0, 2, 1, 8)},
    // The front yard's two wanderers close its keys, but at 101, 430, 930 and 1610.
    {1, 350, 3, NPCINFO({1300, 1300}, 0, 269, 0, 1, 2, 8)},
    {1, 350, 4, NPCINFO({836, 892}, 0, 270, 0, 1, 2, 8)},
    {1, 1810, 2, NPCINFO({1300, 1300}, 0, 269, 0, 1, 2, 8)},
};

TEST_F(StoryContentLint, TheWrittenRowsStandWhereTheyAreWritten)
{
    CGameRoutineImpl r;
    const auto& cases = WRITTEN;
    for (const auto& c : cases)
    {
        const std::vector<NPCINFO> records = Records(r, c.map, c.clock);
        ASSERT_GT(records.size(), c.position) << c.map << " at " << c.clock;
        EXPECT_EQ(records[c.position], c.record) << c.map << " at " << c.clock;
    }
    for (const int clock : {430, 930, 1610})
        for (const NPCINFO& n : Records(r, 1, clock))
            EXPECT_NE(n.charaId, 269) << clock;
    // The pacer of the lecture hall's list for other clocks.
    const std::vector<NPCINFO> nine = Records(r, 9, 0);
    EXPECT_NE(std::find(nine.begin(), nine.end(), NPCINFO({620, 1388}, 1, 290, 0, 3, 11, 8)), nine.end());
}

TEST_F(StoryContentLint, NobodyWhoOnlyFallsBackAndEveryClockCharactersOnlyAtTheirStages)
{
    CGameRoutineImpl r;
    const auto rules = ClockRules();
    const auto everyClock = EveryClockIds();
    std::vector<std::pair<int, int>> lists; // (map, clock) incl. the other clocks as clock 0
    for (const KEY& k : Keys())
        lists.push_back({k.map, k.clock});
    for (const auto& [map, entry] : KEYS)
        lists.push_back({map, 0});
    for (const auto& [map, clock] : lists)
        for (const NPCINFO& n : Records(r, map, clock))
        {
            SCOPED_TRACE(std::to_string(map) + " at " + std::to_string(clock) + ": " +
                         std::to_string(n.charaId));
            EXPECT_NE(n.charaId, 41);
            if (everyClock.count(n.charaId) != 0 && rules.count({n.charaId, clock}) == 0)
            {
                EXPECT_EQ(STAGES.count({n.charaId, clock}), 1u);
            }
            // On a free cell of the demo place, not on a wall or an exit.
            EXPECT_TRUE(FreeCell(map, n.x, n.y)) << n.x << " " << n.y;
            EXPECT_EQ(n.x % 8, 4);
            EXPECT_EQ(n.y % 8, 4);
        }
    // The characters who close a stage stand there.
    for (const auto& [id, clock] : STAGES)
    {
        bool found = false;
        for (const KEY& k : Keys())
            if (k.clock == clock)
                for (const NPCINFO& n : Records(r, k.map, clock))
                    found = found || n.charaId == id;
        EXPECT_TRUE(found) << id << " at " << clock;
    }
}

// The walk the lint uses: a ring of eight neighbours 40 units apart seals a character in; a gap at a
// side opens it, a gap at a corner does not (the freed cells lie 48 units away); a wall between start
// and target leaves no way either.
TEST(StoryContentWalk, ARingOfNeighboursSealsATalkerAndASideGapOpensIt)
{
    const Vexa::POINT2DI entry{1316, 828}; // map 14's entry
    const Vexa::POINT2DI target{1196, 828};
    std::vector<NPCINFO> ring;
    for (int dy = -40; dy <= 40; dy += 40)
        for (int dx = -40; dx <= 40; dx += 40)
            ring.push_back(NPCINFO(Vexa::POINT2DI{target.x + dx, target.y + dy}, 0, 300, 0, 0, 1, 8));
    EXPECT_FALSE(Reachable(14, entry, target, ring));
    for (std::size_t gap = 0; gap < ring.size(); ++gap)
    {
        const int dx = ring[gap].x - target.x, dy = ring[gap].y - target.y;
        if (dx == 0 && dy == 0)
            continue;
        std::vector<NPCINFO> open = ring;
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(gap));
        EXPECT_EQ(Reachable(14, entry, target, open), dx == 0 || dy == 0) << dx << " " << dy;
    }
    // A point beyond the place's walls cannot be walked to.
    EXPECT_FALSE(Reachable(14, entry, Vexa::POINT2DI{4, 4}, {}));
}

TEST_F(StoryContentLint, EveryTalkerCanBeWalkedToFromTheEntry)
{
    CGameRoutineImpl r;
    for (const KEY& k : Keys())
    {
        const std::vector<NPCINFO> records = Records(r, k.map, k.clock);
        Vexa::POINT2DI entry;
        int direction = 0;
        ASSERT_TRUE(CGameRoutineImpl::GetEntryPoint(k.map, entry, direction));
        for (const NPCINFO& n : records)
        {
            r.m_StoryVariables[0] = k.clock;
            if (r.GetTalkScript(n.charaId) < 0)
                continue;
            // Near the entry (about 12 cells), but for the rows the tables write out and the drawn class.
            if (!(k.map == 11 && k.clock == 350) && std::none_of(std::begin(WRITTEN), std::end(WRITTEN),
                                                                 [&n](const WRITTENROW& w) {
                                                                     return w.record.charaId == n.charaId &&
                                                                            w.record.x == n.x &&
                                                                            w.record.y == n.y;
                                                                 }))
            {
                EXPECT_LE(std::max(std::abs(n.x - entry.x), std::abs(n.y - entry.y)), 14 * 8)
                    << n.charaId << " on " << k.map << " at " << k.clock;
            }
            EXPECT_TRUE(Reachable(k.map, entry, Vexa::POINT2DI{n.x, n.y}, records))
                << n.charaId << " on " << k.map << " at " << k.clock;
            // The middle of its hit rectangle, where the player clicks it, lies over the place's ground,
            // which the view can show (object 503's lies far to the left of where it stands).
            const Vexa::RECT2DI hit = CharaObject::GetHitRectOf(n.charaId);
            const Vexa::POINT2DI at = Field::ToDrawPoint(Vexa::POINT2DI{n.x, n.y});
            const Vexa::POINT2DI middle =
                Field::ToMapPoint(Vexa::POINT2DI{at.x + hit.x + hit.w / 2, at.y + hit.y + hit.h / 2});
            EXPECT_TRUE(middle.x >= 0 && middle.y >= 0 &&
                        (content::HitMapByte(k.map, middle.x / 8, middle.y / 8) & 0x80) == 0)
                << n.charaId << " on " << k.map << " at " << k.clock << ": hit rectangle off the ground";
        }
    }
}

TEST_F(StoryContentLint, MarkersStandOnButtonsAndEveryStoryKeyOffersAPlace)
{
    CGameRoutineImpl r;
    std::set<int> keys(StoryMarkerKeys().begin(), StoryMarkerKeys().end());
    EXPECT_EQ(keys.size(), 65u);
    for (const int k : {106, 108, 110, 250, 350, 610, 710, 1420, 1610, 9999})
        keys.insert(k);
    std::mt19937 random(7);
    for (const int clock : keys)
        for (int state = 0; state < 20; ++state)
        {
            r.NewGame();
            r.m_StoryVariables[0] = clock;
            if (state > 0)
                for (int k = 200; k < 300; ++k)
                    r.m_StoryVariables[k] = static_cast<int>(random() % 3);
            boost::shared_ptr<CSceneFieldSelectInput> input;
            r.MakeFieldSelectInput(input);
            EXPECT_LE(input->m_Markers.size(), 30u) << clock;
            if (StoryMarkerKeys().end() !=
                std::find(StoryMarkerKeys().begin(), StoryMarkerKeys().end(), clock))
            {
                EXPECT_FALSE(input->m_Markers.empty()) << clock;
            }
            for (const auto& m : input->m_Markers)
            {
                EXPECT_GE(m.placeSlot, 0) << clock;
                EXPECT_LE(m.placeSlot, 26) << clock;
                EXPECT_GE(m.picture, 0) << clock;
                EXPECT_LE(m.picture, 28) << clock;
            }
        }
    // A talker of a story key stands on a map its field select offers.
    for (const Placement::TALKERPLACE& t : Placement::GetTalkerPlaces())
    {
        std::vector<CSceneFieldSelectInput::MARKERINFO> markers;
        if (!AppendStoryMarkers(t.clock, markers))
            continue;
        EXPECT_TRUE(std::any_of(markers.begin(), markers.end(),
                                [&t](const auto& m) { return m.destination == t.map; }))
            << t.charaId << " on " << t.map << " at " << t.clock;
    }
}

TEST_F(StoryContentLint, PartyMembersRun)
{
    std::set<int> members;
    for (int b = 0; b < Flow::BRANCH_COUNT; ++b)
        for (const Flow::OP& op : Flow::GetBranch(b).Ops())
            if (op.kind == Flow::Op::PartyAdd)
                members.insert(op.a);
    ASSERT_FALSE(members.empty());
    const fs::path loose = fs::path(VEXA_CONTENT_DEMO_DIR) / "loose";
    for (const int id : members)
    {
        EXPECT_GE(CharaObject::GetPatternCount(id), 3) << id;
        std::string path = Vexa::String::ToSJIS(CharaObject::GetPatternName(id, 4));
        std::replace(path.begin(), path.end(), '\\', '/');
        EXPECT_TRUE(fs::exists(loose / path)) << id << " " << path;
    }
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST_F(StoryContentLint, EveryHandedOverScriptIsLooseAndInItsArchive)
{
    std::ostringstream out, err;
    ASSERT_EQ(
        VexaPack::RunCommand({"list", (fs::path(VEXA_CONTENT_GAME_DIR) / "script.dat").string()}, out, err),
        0)
        << err.str();
    std::set<std::string> listed;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            listed.insert(Lower(line.substr(line.find_last_of("\t ") + 1)));
    const fs::path loose = fs::path(VEXA_CONTENT_DEMO_DIR) / "loose";
    for (const int n : HandedOverScripts())
    {
        std::string path = content::ScriptPath(n);
        std::string entry = Lower(path.substr(path.find('\\') + 1));
        std::replace(path.begin(), path.end(), '\\', '/');
        EXPECT_TRUE(fs::exists(loose / path)) << path;
        EXPECT_EQ(listed.count(entry), 1u) << entry;
    }
}

std::vector<content::STORYSET> Sets(const std::vector<std::string>& words)
{
    std::vector<content::STORYSET> sets;
    for (std::size_t i = 2; i < words.size(); ++i)
        if (words[i].size() > 1 && words[i][0] == 'V' && words[i].find('=') != std::string::npos)
            sets.push_back(
                {std::stoi(words[i].substr(1)), std::stoi(words[i].substr(words[i].find('=') + 1))});
    return sets;
}

// Each route's steps against the content, checked on the state the step starts from; and the places the
// field select offers only because a route goes there are places some route chooses at that clock, that
// neither the clock's arrival rules nor its talkers give.
TEST_F(StoryContentLint, EveryRouteTalksToStandingCharactersChoosesOfferedPlacesAndEndsWithOfferedChoices)
{
    int routes = 0;
    std::set<std::pair<int, int>> chosen; // (clock, place) of every route's choose steps
    for (const auto& file : fs::directory_iterator(VEXA_ROUTE_DIR))
    {
        if (file.path().extension() != ".route")
            continue;
        ++routes;
        const std::string name = file.path().filename().string();
        Route::CReplay replay;
        CGameRoutineImpl& r = replay.Routine();
        std::vector<std::string> faults;
        replay.SetStepObserver(
            [&](const std::vector<std::string>& words, const std::string& where)
            {
                if (words[0] == "talk" && words.size() == 2)
                {
                    const int id = std::stoi(words[1]);
                    const int clock = r.m_StoryVariables[0];
                    if (r.GetTalkScript(id) < 0)
                        faults.push_back(where + "no script for " + words[1]);
                    // On the map the hero is on, as it stands: the talk is a click there.
                    std::vector<std::pair<int, std::vector<NPCINFO>>> maps;
                    std::vector<NPCINFO> here;
                    for (const CCharaNpc& npc : r.m_NpcList)
                        here.push_back(NPCINFO(npc.m_Info.GetPoint(), 0, npc.m_Info.m_CharaId, 0, 0, 0, 8));
                    maps.push_back({r.m_MapIndex, here});
                    bool reached = false;
                    for (const auto& [map, standing] : maps)
                        for (const NPCINFO& n : standing)
                        {
                            Vexa::POINT2DI entry;
                            int direction = 0;
                            if (n.charaId == id && CGameRoutineImpl::GetEntryPoint(map, entry, direction) &&
                                Reachable(map, entry, Vexa::POINT2DI{n.x, n.y}, standing))
                                reached = true;
                        }
                    if (!reached)
                    {
                        std::string stands;
                        for (const Placement::TALKERPLACE& t : Placement::GetTalkerPlaces())
                            if (t.clock == clock && t.charaId == id)
                                stands += " " + std::to_string(t.map);
                        faults.push_back(where + "nobody reachable to talk to as " + words[1] + " at clock " +
                                         std::to_string(clock) + " on map " + std::to_string(r.m_MapIndex) +
                                         " (it stands on map" + (stands.empty() ? " none" : stands) + ")");
                    }
                }
                else if (words[0] == "exit" && !r.GetWatchingGuards().empty() &&
                         RoutePlay::UnseenPathToExit(r).empty())
                {
                    // The route means to leave by an exit unseen (being seen is an event step).
                    faults.push_back(where + "no walk to an exit of map " + std::to_string(r.m_MapIndex) +
                                     " out of the guards' sight at clock " +
                                     std::to_string(r.m_StoryVariables[0]));
                }
                else if (words[0] == "choose" && words.size() == 2)
                {
                    const auto select =
                        boost::dynamic_pointer_cast<CSceneFieldSelectInput>(replay.RunningInput());
                    const int place = std::stoi(words[1]);
                    chosen.insert({r.m_StoryVariables[0], place});
                    if (!select || std::none_of(select->m_Markers.begin(), select->m_Markers.end(),
                                                [place](const auto& m) { return m.destination == place; }))
                        faults.push_back(where + "place " + words[1] + " is not offered at clock " +
                                         std::to_string(r.m_StoryVariables[0]));
                }
                else if (words[0] == "end" && words.size() >= 2)
                {
                    const content::STORYSCRIPT row = content::StoryScriptRow(std::stoi(words[1]));
                    std::vector<std::vector<content::STORYSET>> options = row.menu;
                    if (options.empty())
                        options.push_back({});
                    const std::vector<content::STORYSET> wanted = Sets(words);
                    const bool offered = std::any_of(
                        options.begin(), options.end(),
                        [&](const std::vector<content::STORYSET>& choice)
                        {
                            for (const content::STORYSET& w : wanted)
                            {
                                const auto same = [&w](const content::STORYSET& s)
                                { return s.variable == w.variable && s.value == w.value; };
                                // The result starts at 0 with every script handed over,
                                // so a choice that leaves it alone ends with result 0.
                                const auto result = [](const content::STORYSET& s)
                                { return s.variable == CGameRoutineImpl::VAR_SCRIPT_RESULT; };
                                if (w.variable == CGameRoutineImpl::VAR_SCRIPT_RESULT && w.value == 0 &&
                                    std::none_of(choice.begin(), choice.end(), result) &&
                                    std::none_of(row.sets.begin(), row.sets.end(), result))
                                    continue;
                                if (std::none_of(choice.begin(), choice.end(), same) &&
                                    std::none_of(row.sets.begin(), row.sets.end(), same))
                                    return false;
                            }
                            return true;
                        });
                    if (!offered)
                        faults.push_back(where + "script " + words[1] +
                                         " offers no choice that sets what the "
                                         "route names");
                }
            });
        std::ifstream in(file.path());
        const Route::RESULT result = replay.Run(in, name);
        EXPECT_TRUE(result.Ok()) << name;
        std::string all;
        for (const std::string& f : faults)
            all += f + "\n";
        EXPECT_TRUE(faults.empty()) << all;
    }
    EXPECT_GT(routes, 0);
    for (const STORYVISIT& v : StoryMarkerVisits())
    {
        const std::string what = std::to_string(v.place) + " at " + std::to_string(v.clock);
        EXPECT_EQ(chosen.count({v.clock, v.place}), 1u) << "no route chooses " << what;
        bool given = false;
        for (int b = 0; b < Flow::BRANCH_COUNT; ++b)
            for (const Flow::ARRIVAL& a : Flow::GetBranch(b).Arrivals())
                given = given || (a.clock == v.clock && a.place == v.place);
        for (const Placement::TALKERPLACE& t : Placement::GetTalkerPlaces())
            given = given || (t.clock == v.clock && t.map == v.place);
        EXPECT_FALSE(given) << "a rule or a talker already gives " << what;
    }
}

// The guards of map 21 watch the hero at clock 450: the shortest walk to the exit passes through their
// sight, the unseen walk does not, and the real hero sent along it in straight runs, with the guards
// turning as they do in the game, reaches the exit without a guard seeing him.
TEST_F(StoryContentLint, TheWalkPastTheGuardsToTheExitIsSeenByNone)
{
    CGameRoutineImpl r;
    r.NewGame();
    r.m_StoryVariables[0] = 450;
    r.PlaceHeroAtEntry(21);
    EXPECT_TRUE(r.GetWatchingGuards().empty()); // the watch is off until variable 256 is set
    r.m_StoryVariables[256] = 1;
    r.m_ExitsEnabled = 1;
    std::vector<Vexa::POINT2DI> guards;
    for (const CHARAINFO* g : r.GetWatchingGuards())
        guards.push_back(g->GetPoint());
    ASSERT_EQ(guards.size(), 4u);
    const CQuarterMapFile& hits = r.m_HitMap.GetHitMap();
    const RoutePlay::CELLS cells{&hits.GetHitBytes(), hits.GetWidth(), hits.GetHeight()};
    const Vexa::POINT2DI from = Field::CellOf(r.m_Hero.m_Info.GetPoint());
    const auto exit = [&](Vexa::POINT2DI c) { return cells.IsExit(c); };
    const auto unseen = [&](Vexa::POINT2DI c) { return RoutePlay::UnseenByAnyTurn(guards, c); };

    const std::vector<Vexa::POINT2DI> shortest = RoutePlay::PathToNearest(cells, from, exit);
    ASSERT_FALSE(shortest.empty());
    EXPECT_FALSE(std::all_of(shortest.begin(), shortest.end(), unseen));

    const std::vector<Vexa::POINT2DI> path = RoutePlay::UnseenPathToExit(r);
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front().x, from.x);
    EXPECT_EQ(path.front().y, from.y);
    EXPECT_TRUE(cells.IsExit(path.back()));
    for (std::size_t i = 1; i < path.size(); ++i)
    {
        EXPECT_EQ(std::abs(path[i].x - path[i - 1].x) + std::abs(path[i].y - path[i - 1].y), 1);
        EXPECT_TRUE(unseen(path[i])) << path[i].x << "," << path[i].y;
        // Nobody stands there (the hero's own block aside).
        const int own = std::abs(path[i].x - from.x) <= 2 && std::abs(path[i].y - from.y) <= 2 ? 1 : 0;
        EXPECT_EQ(r.m_HitMap.GetCount(path[i].y * cells.width + path[i].x), own)
            << path[i].x << "," << path[i].y;
    }

    int frame = 0, runs = 0;
    for (; frame < 20000 && !r.m_NextScene; ++frame)
    {
        if (r.m_Hero.GetWalkMode() == CCharaHero::WALKMODE_IDLE && !r.m_Hero.m_Info.IsMoving())
        {
            const std::vector<Vexa::POINT2DI> run = RoutePlay::StraightRun(RoutePlay::UnseenPathToExit(r));
            ASSERT_FALSE(run.empty()) << "frame " << frame;
            // On the exit the field select is asked for in this frame.
            if (run.size() > 1)
            {
                r.WalkHeroTo(RoutePlay::CellCentreDrawPoint(run.back()));
                ++runs;
            }
        }
        r.UpdateField();
        const Vexa::POINT2DI hero = r.m_Hero.m_Info.GetPoint();
        for (const CHARAINFO* g : r.GetWatchingGuards())
            ASSERT_FALSE(CGameRoutineImpl::InSight(*g, hero)) << "frame " << frame << ": " << g->m_CharaId;
    }
    ASSERT_TRUE(r.m_NextScene) << "no exit reached in " << frame << " frames";
    EXPECT_EQ(r.m_NextScene->m_Kind, NextSceneInfo::KIND_FIELDSELECT);
    EXPECT_TRUE(cells.IsExit(Field::CellOf(r.m_Hero.m_Info.GetPoint())));
    EXPECT_GE(runs, 3);
}

TEST_F(StoryContentLint, TheRandomWalkOverTheRealContentKeepsItsInvariants)
{
    std::mt19937 random(20261226);
    Route::WALKSTATS stats;
    Route::WALKOPTIONS options;
    options.standingTalkersOnly = true;
    options.offeredPlacesOnly = true;
    // An ended script sets what the demo script sets: its own variables and those of one of its choices.
    options.endScript = [](int script, CGameRoutineImpl& r, std::mt19937& random)
    {
        const content::STORYSCRIPT row = content::StoryScriptRow(script);
        std::vector<content::STORYSET> sets = row.sets;
        if (!row.menu.empty())
        {
            const auto& choice = row.menu[random() % row.menu.size()];
            sets.insert(sets.end(), choice.begin(), choice.end());
        }
        for (const content::STORYSET& set : sets)
            r.m_StoryVariables[set.variable] = set.value;
    };
    CGameRoutineImpl routine;
    for (int walk = 0; walk < 300 && stats.faults.empty(); ++walk)
        Route::RandomWalk(routine, random, 2000, stats, options);
    std::string all;
    for (const std::string& f : stats.faults)
        all += f + "\n";
    EXPECT_TRUE(stats.faults.empty()) << all;
    EXPECT_GT(stats.decisions, 10000);
    EXPECT_GT(stats.titles, 0);
    // Every field select the walk opened offered a place.
    EXPECT_EQ(stats.emptySelects, 0);
    std::cout << stats.decisions << " decisions, " << stats.titles << " titles, " << stats.emptySelects
              << " field selects without places\n";
}

} // namespace
