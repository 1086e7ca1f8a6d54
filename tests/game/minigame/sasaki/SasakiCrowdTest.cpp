// The crowds of the search game: the placement lists of every mode and place against the random words
// drawn for them, and the walkers' waiting, goals, routes, facing and steps on the demo hit maps.

#include "game/minigame/sasaki/SasakiCrowd.h"

#include "game/field/map/CQuarterMap.h"

#include "fixtures/WorkingDir.h"
#include "support/DemoHitMaps.h"
#include "tools/vexa-content/HitMaps.h"
#include "vexa/Auxiliary/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Vexa::POINT2DI;

// Points compared and printed as pairs.
std::pair<int, int> Pt(POINT2DI p)
{
    return {p.x, p.y};
}
std::vector<std::pair<int, int>> Pts(const std::vector<POINT2DI>& points)
{
    std::vector<std::pair<int, int>> out;
    for (const POINT2DI& p : points)
        out.push_back(Pt(p));
    return out;
}

// The crowd grids written out as lines: a column is (x, first y, last y), a row (y, first x, last x), in
// steps of 80, with the points a grid leaves out.
struct LINE
{
    bool column;
    int fixed, from, to;
};

// Lines are walked in the order given and the extra points come last. That order matters, because
// the tests pair the n-th crowd point with the n-th random word. The default skip point (-1, -1)
// matches no grid point.
std::vector<POINT2DI> Expand(std::initializer_list<LINE> lines, std::initializer_list<POINT2DI> extra = {},
                             POINT2DI skip = {-1, -1})
{
    std::vector<POINT2DI> out;
    for (const LINE& l : lines)
        for (int v = l.from; v <= l.to; v += 80)
        {
            const POINT2DI p = l.column ? POINT2DI{l.fixed, v} : POINT2DI{v, l.fixed};
            if (Pt(p) != Pt(skip))
                out.push_back(p);
        }
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

// Written out by hand so that the placement code is checked against something other than its own
// grid. Without the target the lists hold 59, 55, 70 and 60 points, in the order frontyard,
// forest, rooftop, road.
std::vector<POINT2DI> ExpectedGrid(int place)
{
    switch (place)
    {
    case SASAKIPLACE_FRONTYARD:
        // Five rows of 8 and columns of 5, 4, 5 and 4 make 58. The point left out, (884, 948), is
        // one of this place's target points, and the two extra points bring the count to 59.
        return Expand({{false, 788, 564, 1124},
                       {false, 868, 564, 1124},
                       {false, 948, 564, 1124},
                       {false, 1028, 564, 1124},
                       {false, 1108, 564, 1124},
                       {true, 1260, 524, 844},
                       {true, 1340, 524, 764},
                       {true, 1268, 1052, 1372},
                       {true, 1348, 1132, 1372}},
                      {{1212, 1164}, {1172, 652}}, {884, 948});
    case SASAKIPLACE_FOREST:
        return Expand({{true, 1012, 724, 1284},
                       {true, 932, 748, 1308},
                       {true, 852, 788, 1348},
                       {true, 1236, 748, 1308},
                       {true, 1180, 564, 1044},
                       {true, 1428, 652, 1372},
                       {true, 692, 652, 812},
                       {true, 836, 1444, 1604}});
    case SASAKIPLACE_ROOFTOP:
        return Expand({{true, 1116, 796, 1516},
                       {true, 1036, 796, 1516},
                       {true, 956, 796, 1516},
                       {true, 876, 796, 1516},
                       {true, 796, 796, 1516},
                       {true, 716, 796, 1516},
                       {true, 636, 796, 1516}});
    default:
        return Expand({{true, 1196, 748, 1628},
                       {true, 1116, 748, 1628},
                       {true, 1036, 748, 1628},
                       {true, 956, 748, 1628},
                       {true, 876, 748, 1628}});
    }
}

// Gives the first words that follow a seed. It leaves the generator moved on, so a test has to
// seed again before it runs the code that should draw the same words.
std::vector<unsigned> Words(unsigned seed, int count)
{
    Vexa::SeedRandom(seed);
    std::vector<unsigned> words;
    for (int i = 0; i < count; ++i)
        words.push_back(Vexa::GetRandom32());
    return words;
}

TEST(SasakiPlacements, EveryListHasItsLengthItsOrderAndItsTargetLast)
{
    // The crowd plus one target: 59 + 1, 55 + 1, 70 + 1 and 60 + 1.
    const int lengths[SASAKIPLACES] = {60, 56, 71, 61};
    // Fixed characters replace crowd records instead of adding to them, so the total stays the
    // same in mode 2: in the forest 50 + 5 + 1 is again 56.
    const int crowdOfMode2[SASAKIPLACES] = {59, 50, 65, 55};
    for (int mode = 0; mode < 3; ++mode)
        for (int place = 0; place < SASAKIPLACES; ++place)
            for (const unsigned seed : {1u, 77u})
            {
                SCOPED_TRACE("mode " + std::to_string(mode) + " place " + std::to_string(place) + " seed " +
                             std::to_string(seed));
                Vexa::SeedRandom(seed);
                std::vector<NPCINFO> list;
                MakePlacements(mode, place, list);
                // The first word the list did not use. Comparing it with the expected sequence
                // later shows exactly how many words were drawn.
                const unsigned following = Vexa::GetRandom32();
                ASSERT_EQ(static_cast<int>(list.size()), lengths[place]);

                // The crowd, then mode 2's fixed characters, then the target, each crowd record and the
                // target drawing one word in turn.
                std::vector<POINT2DI> crowd = ExpectedGrid(place);
                const std::vector<Sasaki::FIXEDCHARA> fixed =
                    mode == 2 ? Sasaki::FixedCharacters(place) : std::vector<Sasaki::FIXEDCHARA>();
                // A crowd record standing on a fixed character's point is dropped and draws no
                // word, which shifts the words of the records after it.
                std::erase_if(crowd,
                              [&](const POINT2DI& p)
                              {
                                  for (const auto& f : fixed)
                                      if (Pt(f.point) == Pt(p))
                                          return true;
                                  return false;
                              });
                if (mode == 2)
                {
                    EXPECT_EQ(static_cast<int>(crowd.size()), crowdOfMode2[place]);
                }
                // Two more than the crowd: one for the target and one to compare with the
                // following word. In the frontyard words 0 to 58 go to the crowd, 59 to the
                // target, and 60 must still be undrawn.
                const std::vector<unsigned> words = Words(seed, static_cast<int>(crowd.size()) + 2);
                EXPECT_EQ(following, words.back()) << "one word a crowd record and one for the target";
                const int* candidates = Sasaki::Candidates(mode, place);
                for (std::size_t i = 0; i < crowd.size(); ++i)
                {
                    EXPECT_EQ(list[i].x, crowd[i].x) << i;
                    EXPECT_EQ(list[i].y, crowd[i].y) << i;
                    // The remainder by 5 picks among the five candidates, so a word of 13 takes
                    // candidate 3.
                    EXPECT_EQ(list[i].charaId, candidates[words[i] % 5]) << i;
                }
                for (std::size_t k = 0; k < fixed.size(); ++k)
                {
                    const NPCINFO& r = list[crowd.size() + k];
                    EXPECT_EQ(Pt({r.x, r.y}), Pt(fixed[k].point));
                    EXPECT_EQ(r.charaId, fixed[k].charaId);
                }
                const NPCINFO& target = list.back();
                // The two low bits of the word pick one of the four target points, so a word of 6
                // takes point 2.
                const POINT2DI expected = Sasaki::TargetPoints(place)[words[crowd.size()] & 3u];
                EXPECT_EQ(Pt({target.x, target.y}), Pt(expected));
                EXPECT_EQ(target.charaId, mode == 2 ? 544 : 20);
                for (const NPCINFO& r : list)
                {
                    EXPECT_EQ(r.pattern, 0);
                    EXPECT_EQ(r.fukidashi, 0);
                    EXPECT_EQ(r.direction, 0);
                    EXPECT_EQ(r.routine, 0);
                    EXPECT_EQ(r.framesPerCell, 8);
                }
            }
}

TEST(SasakiPlacements, TheTablesHoldTheirCandidatesFixedCharactersAndTargets)
{
    struct CASE
    {
        int mode, place;
        std::vector<int> candidates;
    };
    // The second number is the place: 0 frontyard, 1 forest, 2 rooftop, 3 road.
    const CASE cases[] = {
        {0, 0, {30, 31, 34, 35, 36}}, {1, 0, {30, 31, 34, 35, 526}},  {2, 0, {11, 18, 23, 29, 13}},
        {1, 1, {30, 31, 34, 35, 36}}, {1, 2, {30, 31, 527, 35, 528}}, {2, 3, {30, 31, 34, 35, 36}},
    };
    for (const CASE& c : cases)
    {
        const int* got = Sasaki::Candidates(c.mode, c.place);
        ASSERT_NE(got, nullptr);
        // The table comes back as a bare pointer without a length; five entries are read from it.
        EXPECT_EQ(std::vector<int>(got, got + 5), c.candidates) << c.mode << " " << c.place;
    }
    EXPECT_TRUE(Sasaki::FixedCharacters(SASAKIPLACE_FRONTYARD).empty());
    const auto road = Sasaki::FixedCharacters(SASAKIPLACE_ROAD);
    ASSERT_EQ(road.size(), 5u);
    EXPECT_EQ(road[2].charaId, 28);
    // Also the last point of the road grid's column at 1036, so in mode 2 this character takes
    // over a crowd record there.
    EXPECT_EQ(Pt(road[2].point), Pt({1036, 1628}));
    EXPECT_EQ(Pt(Sasaki::TargetPoints(SASAKIPLACE_FOREST)[2]), Pt({1329, 964}));
    // The same point the frontyard grid leaves out, so no crowd member stands where this target
    // may be.
    EXPECT_EQ(Pt(Sasaki::TargetPoints(SASAKIPLACE_FRONTYARD)[3]), Pt({884, 948}));
}

TEST(SasakiPlacements, AModeOutsideTheTableGivesNoListAndDrawsNothing)
{
    for (const int mode : {-1, 3, 12})
    {
        const std::vector<unsigned> words = Words(5, 1);
        Vexa::SeedRandom(5);
        std::vector<NPCINFO> list;
        MakePlacements(mode, SASAKIPLACE_ROAD, list);
        EXPECT_TRUE(list.empty()) << mode;
        // The next word is still the first after the seed, so the rejected mode used none.
        EXPECT_EQ(Vexa::GetRandom32(), words[0]);
    }
    std::vector<NPCINFO> list;
    // A valid mode with a place past the last one gives an empty list too.
    MakePlacements(0, 4, list);
    EXPECT_TRUE(list.empty());
}

TEST(SasakiPlacements, EveryPointOfEveryListStandsOnAFreeCellOfItsDemoHitMap)
{
    // The hit map number of each place, in place order. The rooftop's 13 is also the map the
    // walker tests load.
    const int maps[SASAKIPLACES] = {1, 10, 13, 7};
    for (int place = 0; place < SASAKIPLACES; ++place)
    {
        std::vector<POINT2DI> points = Sasaki::CrowdGrid(place);
        for (const auto& f : Sasaki::FixedCharacters(place))
            points.push_back(f.point);
        for (int i = 0; i < Sasaki::TARGET_POINTS; ++i)
            points.push_back(Sasaki::TargetPoints(place)[i]);
        for (const POINT2DI& p : points)
            EXPECT_EQ(content::HitMapByte(maps[place], p.x / 8, p.y / 8), 0x00)
                << "place " << place << " (" << p.x << ", " << p.y << ")";
    }
}

// ---- walkers

class SasakiWalker : public ::testing::Test
{
protected:
    SasakiWalker()
    {
        // The files have to be written before the map is loaded from them.
        vexatest::WriteDemoHitMaps(m_Dir.Path(), 13);
        m_Map.Load(13);
    }

    WALKERINFO Member(POINT2DI p, CQuarterMap* map)
    {
        WALKERINFO w;
        // Setup draws a random word for the wait, so tests that count words seed the generator
        // after making the member. The member keeps the map's pointer, so the map must outlive it.
        w.Setup(NPCINFO(p, 0, 30, 0, 0, 0, 8), map);
        return w;
    }

    // Declared before the map, so the directory exists first and is removed last.
    vexatest::ScopedWorkingDir m_Dir;
    CQuarterMap m_Map;
};

TEST_F(SasakiWalker, SetupStandsTheMemberAndWaitsBelowSixty)
{
    for (const unsigned seed : {1u, 2u, 3u, 99u})
    {
        const std::vector<unsigned> words = Words(seed, 1);
        Vexa::SeedRandom(seed);
        WALKERINFO w;
        // A leftover route, to show that Setup empties it.
        w.m_Path = {{1, 1}};
        w.Setup(NPCINFO({956, 1116}, 1, 544, 2, 3, 9, 8), &m_Map);
        EXPECT_EQ(w.m_Wait, static_cast<int>(words[0] % 60));
        EXPECT_EQ(w.m_IsChoosing, 1);
        EXPECT_TRUE(w.m_Path.empty());
        EXPECT_EQ(w.m_pMap, &m_Map);
        // Equal start and end with step 0 mean the member stands still.
        EXPECT_EQ(w.m_Chara.m_X.start, 956);
        EXPECT_EQ(w.m_Chara.m_X.end, 956);
        EXPECT_EQ(w.m_Chara.m_X.step, 0);
        EXPECT_EQ(w.m_Chara.m_Y.start, 1116);
        EXPECT_EQ(w.m_Chara.m_Pattern, 1);
        EXPECT_EQ(w.m_Chara.m_CharaId, 544);
        EXPECT_EQ(w.m_Chara.m_Fukidashi, 2);
        EXPECT_EQ(w.m_Chara.m_Direction, 3);
        EXPECT_EQ(w.m_Chara.m_Routine, 9);
        EXPECT_EQ(w.m_Chara.m_FramesPerCell, 8);
    }
}

TEST_F(SasakiWalker, AWaitingMemberCountsDownThenChoosesAGoalFromFourWords)
{
    WALKERINFO w = Member({956, 1116}, &m_Map);
    w.m_Wait = 3;
    Vexa::SeedRandom(4);
    const unsigned first = Vexa::GetRandom32();
    // Seeded again after the peek, so the word read after three waiting steps must be this same
    // one if waiting draws nothing.
    Vexa::SeedRandom(4);
    for (int i = 0; i < 3; ++i)
        w.Step();
    EXPECT_EQ(w.m_Wait, 0);
    EXPECT_EQ(Vexa::GetRandom32(), first) << "waiting draws nothing";

    for (const unsigned seed : {4u, 5u, 6u, 7u, 8u})
    {
        SCOPED_TRACE(seed);
        w = Member({956, 1116}, &m_Map);
        // With the wait at 0 the very next step chooses a goal.
        w.m_Wait = 0;
        const std::vector<unsigned> words = Words(seed, 4);
        // The words are used in the order x distance, y distance, x sign, y sign. Each distance is
        // 100 to 149, and an even sign word makes it negative. Words 7, 60, 2 and 5 give -107 and
        // +110, so the goal is (849, 1226).
        int dx = 100 + static_cast<int>(words[0] % 50), dy = 100 + static_cast<int>(words[1] % 50);
        if ((words[2] & 1u) == 0)
            dx = -dx;
        if ((words[3] & 1u) == 0)
            dy = -dy;
        const POINT2DI goal{956 + dx, 1116 + dy};
        // The expected route is searched on a copy, so this search cannot change the map the
        // walker uses.
        CQuarterMap copy = m_Map;
        std::vector<POINT2DI> route;
        // The goal is passed first and the member's point second. The walker takes its cells from
        // the back of the path, so the route has to run from the goal back to the member.
        ASSERT_TRUE(copy.FindRoute(goal, {956, 1116}, route)) << "the middle of the roof is open";
        Vexa::SeedRandom(seed);
        w.Step();
        EXPECT_EQ(w.m_IsChoosing, 0);
        EXPECT_EQ(w.m_Chara.m_Pattern, 1);
        EXPECT_EQ(w.m_Chara.m_Direction, GetStepDirection(goal, {956, 1116}));
        EXPECT_EQ(Pts(w.m_Path), Pts(route));
        EXPECT_EQ(Pt(w.m_Chara.GetPoint()), Pt({956, 1116})) << "it starts walking on the next frame";
    }
}

TEST_F(SasakiWalker, AMemberWithoutARouteDrawsANewGoalEveryFrame)
{
    // In the corner of the map every goal is off the grid or in a wall; without a loaded map there is no
    // route at all.
    CQuarterMap empty;
    // Both maps must behave alike: a failed search leaves the member standing and choosing, with
    // no new wait before the next try.
    for (CQuarterMap* map : {&m_Map, &empty})
    {
        WALKERINFO w = Member({4, 4}, map);
        w.m_Wait = 0;
        // Six frames of four words, and one more to show that nothing further was drawn.
        const std::vector<unsigned> words = Words(21, 4 * 6 + 1);
        Vexa::SeedRandom(21);
        for (int frame = 0; frame < 6; ++frame)
        {
            w.Step();
            EXPECT_EQ(w.m_IsChoosing, 1);
            EXPECT_EQ(w.m_Chara.m_Pattern, 0);
            EXPECT_EQ(w.m_Chara.m_Direction, 0);
        }
        EXPECT_EQ(Vexa::GetRandom32(), words.back()) << "four words a frame";
    }
}

TEST_F(SasakiWalker, AWalkerStepsCellByCellFacingEachAndWaitsBelow180OnArrival)
{
    // From (956, 1116): one cell toward larger x, then one toward smaller y.
    WALKERINFO w = Member({956, 1116}, &m_Map);
    // Put into the walking state by hand, which skips the goal and its four words.
    w.m_IsChoosing = 0;
    w.m_Chara.m_Pattern = 1;
    // Read from the back: (964, 1116) is walked to first and (964, 1108) second.
    w.m_Path = {{964, 1108}, {964, 1116}};
    const std::vector<unsigned> words = Words(8, 1);
    Vexa::SeedRandom(8);
    w.Step();
    // Directions are 0 toward smaller x, 1 toward smaller y, 2 toward larger x and 3 toward larger
    // y.
    EXPECT_EQ(w.m_Chara.m_Direction, 2);
    EXPECT_EQ(w.m_Path.size(), 1u);
    // At 8 frames a cell, the first step takes the cell off the path and the next seven stay on
    // the way; the ninth arrives and begins the next cell in the same call.
    for (int f = 1; f < 8; ++f)
    {
        w.Step();
        EXPECT_EQ(w.m_Chara.m_Direction, 2) << "between cells";
    }
    EXPECT_EQ(w.m_Path.size(), 1u);
    w.Step(); // arrived at (964, 1116): the next cell begins
    EXPECT_EQ(Pt(w.m_Chara.GetPoint()), Pt({964, 1116}));
    EXPECT_EQ(w.m_Chara.m_Direction, 1);
    EXPECT_TRUE(w.m_Path.empty());
    for (int f = 1; f < 8; ++f)
        w.Step();
    // An empty path alone does not end the walk; the last cell has to be finished first.
    EXPECT_EQ(w.m_IsChoosing, 0);
    w.Step();
    EXPECT_EQ(Pt(w.m_Chara.GetPoint()), Pt({964, 1108}));
    EXPECT_EQ(w.m_IsChoosing, 1);
    EXPECT_EQ(w.m_Chara.m_Pattern, 0);
    // This is the first word after the seed, so the walk itself drew none.
    EXPECT_EQ(w.m_Wait, static_cast<int>(words[0] % 180));
    EXPECT_LT(w.m_Wait, 180);
}

TEST_F(SasakiWalker, ABlockedCellTurnsTheWalkerTowardItAndHoldsItStill)
{
    // A cell of the roof's wall lies far outside the open area; the walker stays and tries again.
    const POINT2DI wall{4, 4};
    ASSERT_TRUE(m_Map.IsBlocked(wall));
    struct CASE
    {
        POINT2DI next;
        int direction;
    };
    // One neighbouring cell, 8 units away, in each of the four directions.
    for (const CASE& c :
         {CASE{{948, 1116}, 0}, CASE{{964, 1116}, 2}, CASE{{956, 1108}, 1}, CASE{{956, 1124}, 3}})
    {
        WALKERINFO w = Member({956, 1116}, &m_Map);
        w.m_IsChoosing = 0;
        // The open neighbour is at the back and so comes first; the wall cell follows once it is
        // reached.
        w.m_Path = {wall, c.next};
        w.Step();
        EXPECT_EQ(w.m_Chara.m_Direction, c.direction);
        // The last of these eight steps is the ninth in all, the one that arrives and turns to the
        // next cell.
        for (int f = 0; f < 8; ++f)
            w.Step();
        // Now toward the wall cell (smaller x and y: x first).
        EXPECT_EQ(w.m_Chara.m_Direction, 0);
        const POINT2DI here = w.m_Chara.GetPoint();
        for (int f = 0; f < 20; ++f)
            w.Step();
        EXPECT_EQ(Pt(w.m_Chara.GetPoint()), Pt(here));
        // The blocked cell stays on the path, so the walker keeps trying it and neither drops the
        // route nor chooses a new goal.
        EXPECT_EQ(w.m_Path.size(), 1u);
        EXPECT_EQ(w.m_IsChoosing, 0);
    }
}

TEST_F(SasakiWalker, MembersLeaveTheOccupancyCountsAlone)
{
    // A copy of the whole count grid, taken before any member is set up, so a change made by Setup
    // would show as well as one made by walking.
    const std::vector<std::uint8_t> before(m_Map.GetCounts(),
                                           m_Map.GetCounts() + m_Map.GetWidth() * m_Map.GetHeight());
    Vexa::SeedRandom(3);
    std::vector<WALKERINFO> crowd;
    for (const POINT2DI& p : Sasaki::CrowdGrid(SASAKIPLACE_ROOFTOP))
        crowd.push_back(Member(p, &m_Map));
    // Two members on one point walk on as if the other were not there.
    crowd.push_back(Member(crowd[0].m_Chara.GetPoint(), &m_Map));
    int moved = 0;
    for (int frame = 0; frame < 400; ++frame)
        for (WALKERINFO& w : crowd)
            w.Step();
    for (std::size_t i = 0; i < crowd.size(); ++i)
    {
        const POINT2DI p = crowd[i].m_Chara.GetPoint();
        // The grid has 70 points and the crowd 71 members; the remainder brings the doubled
        // member, index 70, back to point 0, where it started.
        moved += Pt(p) == Pt(Sasaki::CrowdGrid(SASAKIPLACE_ROOFTOP)[i % 70]) ? 0 : 1;
        // Tests the cell a step leads to, so a member caught between two cells is checked by its
        // destination.
        EXPECT_FALSE(m_Map.IsBlocked(crowd[i].m_Chara.GetEndPoint())) << i;
    }
    // A loose bound: first waits are below 60 frames, so 400 frames leave time to set out, but a
    // member without a route may still stand on its point.
    EXPECT_GT(moved, 50);
    EXPECT_EQ(std::vector<std::uint8_t>(m_Map.GetCounts(),
                                        m_Map.GetCounts() + m_Map.GetWidth() * m_Map.GetHeight()),
              before);
}

} // namespace
