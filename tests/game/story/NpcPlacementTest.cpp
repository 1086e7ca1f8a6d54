/*
 * Checks which characters stand on a map at a given story clock, and with which position, balloon,
 * direction and routine. The tests set the clock, let the routine append the records of a map, and
 * compare them in order, since the records become the NPC list in that same order. Some rows also
 * depend on play counts or story variables, and one map draws its characters at random. The last
 * test replaces the placement table with a small one, to show the rules for combining rows without
 * the game's own data.
 */
#include "StoryFixture.h"

#include "game/story/NpcPlacement.h"

#include "vexa/Auxiliary/Random.h"

#include <algorithm>
#include <functional>

using Vexa::POINT2DI;

namespace storytest
{
namespace
{

// Takes x and y as plain numbers so that the expected rows below read like table rows. The other
// arguments go to the record unchanged.
NPCINFO R8(int x, int y, int pattern, int id, int balloon, int direction, int routine, int frames)
{
    return NPCINFO(POINT2DI{x, y}, pattern, id, balloon, direction, routine, frames);
}

// Gives the tests the records of a map without entering it, so the hero, the NPC list and the hit
// map stay out of the comparison.
class PlacementTest : public StoryTest
{
protected:
    // Overwrites story variable 0 with the clock, and the value stays set after the call. Other
    // variables and play counts are left alone, so a test can prepare them first.
    std::vector<NPCINFO> Records(int map, int clock)
    {
        R().m_StoryVariables[0] = clock;
        std::vector<NPCINFO> out;
        R().AppendNpcsOfMap(map, out);
        return out;
    }
    // Keeps the order of the records, so comparing the ids checks the order as well as the
    // presence.
    std::vector<int> Ids(int map, int clock)
    {
        std::vector<int> ids;
        for (const NPCINFO& r : Records(map, clock))
            ids.push_back(r.charaId);
        return ids;
    }
};

// The two characters that map 1 shows at many clocks. Several tests expect them as the last two
// records, in this order.
const NPCINFO WANDERERS[] = {R8(1300, 1300, 0, 269, 0, 1, 2, 8), R8(836, 892, 0, 270, 0, 1, 2, 8)};

TEST_F(PlacementTest, FixedListsOfMaps21And42StandAtEveryClock)
{
    const std::vector<NPCINFO> map21 = {
        R8(676, 860, 0, 504, 0, 0, 1, 8),   R8(676, 1204, 0, 506, 0, 0, 1, 8),
        R8(676, 1708, 0, 508, 0, 0, 1, 8),  R8(676, 2052, 0, 510, 0, 0, 1, 8),
        R8(1132, 596, 0, 258, 0, 0, 15, 8), R8(940, 652, 0, 259, 0, 2, 15, 8),
        R8(820, 1132, 0, 260, 0, 3, 15, 8), R8(868, 1620, 0, 261, 0, 0, 15, 8)};
    const std::vector<NPCINFO> map42 = {R8(1244, 932, 0, 525, 1, 0, 16, 2), R8(1364, 404, -1, 4, 0, 3, 20, 2),
                                        R8(1636, 628, -1, 1, 0, 0, 17, 2),  R8(1636, 996, -1, 2, 0, 3, 18, 2),
                                        R8(1292, 1364, -1, 3, 0, 3, 19, 2), R8(628, 1060, -1, 5, 0, 3, 21, 2),
                                        R8(628, 804, -1, 6, 0, 3, 22, 2)};
    // The clocks are spread over the story. Other maps change their characters at some of them,
    // such as 101 and 1610 on map 1, while these two lists must stay the same.
    for (const int clock : {0, 101, 350, 421, 1610, 2199})
    {
        EXPECT_EQ(Records(21, clock), map21) << clock;
        EXPECT_EQ(Records(42, clock), map42) << clock;
    }
    // Entered, they become the NPC list in record order.
    R().m_StoryVariables[0] = 710;
    // The clock has to be set before this call, because entering the map reads the records for the
    // current clock.
    R().PlaceHeroAtEntry(21);
    ASSERT_EQ(R().m_NpcList.size(), 8u);
    auto npc = R().m_NpcList.begin();
    for (const NPCINFO& r : map21)
    {
        const CHARAINFO& info = (npc++)->m_Info;
        // Builds a record back from the live character, so that one comparison covers all seven
        // values and shows that none was lost on the way into the list.
        EXPECT_EQ(NPCINFO(info.GetPoint(), info.m_Pattern, info.m_CharaId, info.m_Fukidashi, info.m_Direction,
                          info.m_Routine, info.m_FramesPerCell),
                  r);
        EXPECT_FALSE(info.IsMoving());
    }
}

TEST_F(PlacementTest, KeysAndTheListForOtherClocks)
{
    // Clock 102 has a row and 103 has none, so a row counts for its exact clock and does not last
    // until the next one. Map 5 has no list for other clocks to fall back on.
    EXPECT_TRUE(Records(5, 103).empty());
    EXPECT_EQ(Records(5, 102), (std::vector<NPCINFO>{R8(1220, 1108, 0, 500, 0, 0, 1, 2)}));
    EXPECT_EQ(Records(5, 1410), (std::vector<NPCINFO>{R8(940, 1084, 0, 198, 1, 0, 2, 8)}));
    EXPECT_EQ(Records(1, 111), std::vector<NPCINFO>(std::begin(WANDERERS), std::end(WANDERERS)));
    // The clock alone with the character turning back and forth; no wanderers at four clocks.
    EXPECT_EQ(Records(1, 101), (std::vector<NPCINFO>{R8(1236, 940, 0, 1, 1, 3, 4, 8)}));
    // Clock 101, checked above, is the fourth clock without the wanderers. Looking for one of the
    // pair, 269, is enough here, because the other characters of these clocks do not matter.
    for (const int clock : {430, 930, 1610})
    {
        const std::vector<int> ids = Ids(1, clock);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 269), 0) << clock;
    }
    // A conversation pair first, the wanderers last.
    const std::vector<NPCINFO> yard = Records(1, 410);
    ASSERT_EQ(yard.size(), 6u);
    EXPECT_EQ(std::vector<NPCINFO>(yard.begin(), yard.begin() + 2),
              (std::vector<NPCINFO>{R8(700, 1124, 0, 89, 1, 0, 1, 8), R8(660, 1124, 0, 268, 0, 2, 1, 8)}));
    EXPECT_EQ(std::vector<NPCINFO>(yard.end() - 2, yard.end()),
              std::vector<NPCINFO>(std::begin(WANDERERS), std::end(WANDERERS)));
    // The pacer among the lecture hall's fourteen at other clocks.
    const std::vector<NPCINFO> hall = Records(9, 0);
    EXPECT_EQ(hall.size(), 14u);
    EXPECT_EQ(hall.front(), R8(620, 1388, 1, 290, 0, 3, 11, 8));
    // Maps without a table.
    for (const int map : {0, 23, 30, -1, 99})
        EXPECT_TRUE(Records(map, 101).empty()) << map;
}

TEST_F(PlacementTest, RowsThatDependOnTheStory)
{
    // The cases come in groups that change one condition at a time. A played script can change the
    // balloon (121, 1001), take the character away (704), or bring it in until a second script is
    // played (130 and 131). Variable 224 swaps the character shown, 502 for 504.
    const struct
    {
        const char* what;
        int map, clock;
        std::function<void(CGameRoutineImpl&)> set;
        int charaId; // the row's character, or the one it shows
        int present; // 1 present, 0 absent
        int balloon; // -1: not looked at
    } cases[] = {
        {"121 not played", 1, 110, [](CGameRoutineImpl&) {}, 45, 1, 2},
        {"121 played", 1, 110, [](CGameRoutineImpl& r) { r.m_PlayCounts[121] = 1; }, 45, 1, 0},
        {"1001 not played", 1, 1010, [](CGameRoutineImpl&) {}, 90, 1, 2},
        {"1001 played", 1, 1010, [](CGameRoutineImpl& r) { r.m_PlayCounts[1001] = 250; }, 90, 1, 1},
        {"704 not played", 1, 710, [](CGameRoutineImpl&) {}, 4, 1, 1},
        {"704 played", 1, 710, [](CGameRoutineImpl& r) { r.m_PlayCounts[704] = 1; }, 4, 0, -1},
        {"130 not played", 3, 112, [](CGameRoutineImpl&) {}, 515, 0, -1},
        {"130 played, 131 not", 3, 112, [](CGameRoutineImpl& r) { r.m_PlayCounts[130] = 1; }, 515, 1, 0},
        {"130 and 131 played", 3, 112,
         [](CGameRoutineImpl& r) { r.m_PlayCounts[130] = r.m_PlayCounts[131] = 1; }, 515, 0, -1},
        {"214 at 2", 1, 1710, [](CGameRoutineImpl& r) { r.m_StoryVariables[214] = 2; }, 16, 0, -1},
        {"214 at 1, 1707 not played", 1, 1710, [](CGameRoutineImpl& r) { r.m_StoryVariables[214] = 1; }, 16,
         1, 2},
        {"1707 played", 1, 1710, [](CGameRoutineImpl& r) { r.m_PlayCounts[1707] = 1; }, 16, 1, 0},
        {"224 at 0", 4, 108, [](CGameRoutineImpl&) {}, 502, 1, 0},
        {"224 set", 4, 108, [](CGameRoutineImpl& r) { r.m_StoryVariables[224] = 3; }, 504, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one routine, so play counts and variables left by the case before have
        // to go first. Otherwise 121 would still count as played in later rows.
        std::fill(std::begin(R().m_PlayCounts), std::end(R().m_PlayCounts), 0);
        std::fill(std::begin(R().m_StoryVariables), std::end(R().m_StoryVariables), 0);
        // Runs before Records, which then writes the clock into variable 0. A case therefore gives
        // its clock in the clock column and not in this function.
        c.set(R());
        const std::vector<NPCINFO> records = Records(c.map, c.clock);
        const auto found = std::find_if(records.begin(), records.end(),
                                        [&](const NPCINFO& r) { return r.charaId == c.charaId; });
        EXPECT_EQ(found != records.end(), c.present == 1);
        // The balloon is read only when the character was found, since the iterator otherwise
        // points past the end.
        if (found != records.end() && c.balloon >= 0)
        {
            EXPECT_EQ(found->fukidashi, c.balloon);
        }
    }
    // The replaced id keeps the record's place.
    R().m_StoryVariables[224] = 1;
    // Variable 224 is 1 here and 3 in the last case, and both show 504, so any of these nonzero
    // values makes the swap. The record still stands first.
    EXPECT_EQ(Records(4, 108).front(), R8(676, 860, 0, 504, 0, 0, 1, 8));
}

// The class is drawn by removal: characters are taken out of a pool until four are left. The
// number of random words used is part of the behaviour, because an extra draw would shift whatever
// is drawn afterwards.
TEST_F(PlacementTest, TheDrawnClassOfMap11KeepsFourOfThePoolAndDrawsOneWordPerRemoval)
{
    const struct
    {
        const char* what;
        std::function<void(CGameRoutineImpl&)> set;
        std::vector<int> pool;
    } cases[] = {
        {"all 0", [](CGameRoutineImpl&) {}, {1, 4, 7, 9, 19, 14, 5}},
        {"348 played", [](CGameRoutineImpl& r) { r.m_PlayCounts[348] = 1; }, {1, 4, 7, 9, 19, 14}},
        {"all companions",
         [](CGameRoutineImpl& r)
         { r.m_StoryVariables[203] = r.m_StoryVariables[211] = r.m_StoryVariables[202] = 2; },
         {1, 4, 7, 9, 19, 14, 5, 17, 20, 11}},
    };
    // Each character of the pool has its own fixed place, whoever else is drawn. An id outside the
    // pool would make the lookup with at() throw.
    const std::map<int, POINT2DI> points = {
        {1, {1236, 884}}, {4, {1236, 924}},  {5, {1212, 1108}}, {7, {1276, 1244}},  {9, {924, 1228}},
        {11, {660, 860}}, {14, {764, 1236}}, {17, {764, 956}},  {19, {1012, 1012}}, {20, {924, 1292}}};
    for (const auto& c : cases)
        for (const unsigned seed : {1u, 4357u, 20091203u})
        {
            SCOPED_TRACE(std::string(c.what) + " seed " + std::to_string(seed));
            std::fill(std::begin(R().m_PlayCounts), std::end(R().m_PlayCounts), 0);
            std::fill(std::begin(R().m_StoryVariables), std::end(R().m_StoryVariables), 0);
            c.set(R());
            // What the generator will give: one word per removal (word mod pool size), then the word after
            // them.
            Vexa::SeedRandom(seed);
            // Repeats the draw independently. A pool of seven takes three words, reduced modulo 7,
            // 6 and 5, while the full pool of ten takes six. Erasing keeps the order of those who
            // remain.
            std::vector<int> expected = c.pool;
            while (expected.size() > 4)
                expected.erase(expected.begin() +
                               static_cast<std::ptrdiff_t>(Vexa::GetRandom32() % expected.size()));
            // The word that follows the removals serves as a marker for how far the generator has
            // moved.
            const unsigned next = Vexa::GetRandom32();

            // The same seed again, so the routine sees the very words that were used for the
            // expected list.
            Vexa::SeedRandom(seed);
            const std::vector<NPCINFO> records = Records(11, 350);
            // Equal words mean that Records used as many draws as the loop above, no more and no
            // fewer.
            EXPECT_EQ(Vexa::GetRandom32(), next);
            std::vector<int> ids;
            for (const NPCINFO& r : records)
            {
                ids.push_back(r.charaId);
                EXPECT_EQ(r, R8(points.at(r.charaId).x, points.at(r.charaId).y, 0, r.charaId, 1, 0, 2, 8));
            }
            EXPECT_EQ(ids, expected);
        }
}

// A small table for map 2 with one clock for each way of combining a clock's own rows with the
// rows for other clocks. Clock 31 has no case and map 6 has no rows at all.
TEST_F(PlacementTest, AnInjectedTableFollowsTheCaseRules)
{
    using Placement::CASE;
    using Placement::OTHER_CLOCKS;
    Placement::TABLE table;
    table.cases = {{2, 10, CASE::OTHERS_BEFORE}, {2, 20, CASE::OTHERS_AFTER}, {2, 30, CASE::OTHERS_LEFT_OUT}};
    // The conditional row for clock 20 comes last, apart from the other row of that clock, so the
    // result also shows that matching rows are gathered from the whole table in table order.
    table.rows = {{2, OTHER_CLOCKS, R8(100, 100, 0, 1, 0, 0, 1, 8)},
                  {2, 10, R8(200, 100, 0, 2, 0, 0, 1, 8)},
                  {2, 20, R8(300, 100, 0, 3, 0, 0, 1, 8)},
                  {2, 30, R8(400, 100, 0, 4, 0, 0, 1, 8)},
                  {2, 20, R8(500, 100, 0, 5, 0, 0, 1, 8), {Placement::CONDITION::VAR_EQUALS, 300, 3}}};
    // The routine keeps a pointer to this local table, so the table has to stay alive for all the
    // calls below.
    R().m_pPlacement = &table;
    // At clock 10 the common row comes first, giving 1, 2. At clock 20 it comes last, giving 3, 1,
    // and character 5 is absent until variable 300 equals 3.
    EXPECT_EQ(Ids(2, 10), (std::vector<int>{1, 2}));
    EXPECT_EQ(Ids(2, 20), (std::vector<int>{3, 1}));
    R().m_StoryVariables[300] = 3;
    EXPECT_EQ(Ids(2, 20), (std::vector<int>{3, 5, 1}));
    EXPECT_EQ(Ids(2, 30), (std::vector<int>{4}));
    EXPECT_EQ(Ids(2, 31), (std::vector<int>{1}));
    EXPECT_TRUE(Ids(6, 10).empty());
}

} // namespace
} // namespace storytest
