// The keys of the story-flow tables against lists typed here, and the numbers and arrivals that have no
// key: they decide nothing (after a script) or return to the field map (after the field select).

#include "StoryFixture.h"

#include "game/app/scene/SceneId.h"
#include "game/story/FlowTable.h"
#include "game/story/records/CSceneFieldMapInput.h"

#include <boost/make_shared.hpp>
#include <set>
#include <utility>

namespace storytest
{
namespace
{

using Range = std::pair<int, int>;

// Both ends of a range are inclusive, so {195, 195} gives the single key 195 and a range with low
// above high gives none. Overlapping ranges collapse silently in the set.
std::set<int> Expand(const std::vector<Range>& ranges, const std::vector<int>& except = {})
{
    std::set<int> keys;
    for (const auto& [low, high] : ranges)
        for (int k = low; k <= high; ++k)
            keys.insert(k);
    // Exceptions go last, once all ranges are in, so that no range can put them back: {400, 429}
    // without 413 leaves 29 keys. Erasing a key that is absent does nothing.
    for (const int k : except)
        keys.erase(k);
    return keys;
}

// What one branch must hold, typed by hand and kept apart from the tables under test so that a
// slip in either shows up as a difference.
struct BRANCHKEYS
{
    std::set<int> after;
    std::set<std::pair<int, int>> arrivals; // (clock, place); place -1 for every place
};

// Flattens each row into one pair per place, so {108, {9, 12}} becomes (108, 9) and (108, 12). A
// row with an empty place list would add nothing.
std::set<std::pair<int, int>> Pairs(const std::vector<std::pair<int, std::vector<int>>>& rows)
{
    std::set<std::pair<int, int>> pairs;
    for (const auto& [clock, places] : rows)
        for (const int place : places)
            pairs.insert({clock, place});
    return pairs;
}

// The index is not checked: rows must stand in the order of Flow::GetBranch, and a new branch
// needs a row here as well as a number in afterCounts. The array is built on the first call and
// lives until the program ends, so the returned reference stays valid.
const BRANCHKEYS& Expected(int branch)
{
    static const BRANCHKEYS keys[] = {
        {Expand({{100, 143}, {180, 183}, {190, 193}, {195, 195}, {200, 254}, {300, 302}, {305, 390}}),
         Pairs({{108, {9, 12}},
                {109, {2, 4, 9, 12, 13}},
                {112, {10}},
                {220, {18}},
                {230, {2}},
                {250, {13, 18}},
                {280, {1, 10}},
                {340, {11}},
                {350, {4, 18}}})},
        {Expand({{400, 429}, {500, 516}, {600, 627}, {700, 721}, {800, 805}, {900, 928}}, {413}),
         Pairs({{410, {10}},
                {420, {7, 13, 20}},
                {430, {1, 2, 10}},
                {440, {10}},
                {510, {9, 17}},
                {610, {34}},
                {620, {2, 4}},
                {710, {20, 22}},
                {910, {11}},
                {920, {13}},
                {930, {1, 2, 4, 5, 12, 14, 18, 19, 20}},
                {940, {-1}}})},
        {Expand({{1000, 1032},
                 {1040, 1041},
                 {1100, 1137},
                 {1200, 1228},
                 {1300, 1320},
                 {1400, 1413},
                 {1500, 1504}}),
         Pairs({{1010, {11}},
                {1040, {10}},
                {1060, {13}},
                {1140, {13}},
                {1170, {2}},
                {1210, {11}},
                {1220, {10}},
                {1240, {4, 13}},
                {1250, {10}},
                {1260, {2, 3, 11}},
                {1310, {13}},
                {1320, {4, 13}},
                {1330, {4}},
                {1410, {22}},
                {1420, {2, 5}},
                {1430, {11}}})},
        {Expand({{1600, 1640}, {1700, 1721}, {1800, 1806}, {1900, 1922}, {2000, 2007}, {2100, 2111}}, {1609}),
         Pairs({{1610, {1, 17, 18}},
                {1650, {1}},
                {1660, {14, 18}},
                {1690, {3}},
                {1710, {2, 4, 7, 14, 15}},
                {1810, {15}},
                {1820, {11}},
                {1920, {22}},
                {1930, {13, 18, 34, 41}},
                {2110, {1, 7, 20}}})},
    };
    return keys[branch];
}

TEST(FlowKeysTest, EachBranchHoldsExactlyTheKeysOfItsTables)
{
    // Totals counted separately from the ranges, as a check on the typed lists themselves. For
    // branch 1 the ranges give 29 + 17 + 28 + 22 + 6 + 29 = 131.
    const std::size_t afterCounts[] = {197, 131, 142, 112};
    std::size_t arrivalRules = 0;
    std::set<int> clocks;
    for (int n = 0; n < Flow::BRANCH_COUNT; ++n)
    {
        SCOPED_TRACE(n);
        const Flow::CBranch& branch = Flow::GetBranch(n);
        std::set<int> after;
        for (const Flow::AFTERSCRIPT& entry : branch.AfterEntries())
            for (const Flow::KEYRANGE& range : entry.keys)
                for (int k = range.low; k <= range.high; ++k)
                    EXPECT_TRUE(after.insert(k).second) << "script " << k << " has two entries";
        std::set<std::pair<int, int>> arrivals;
        for (const Flow::ARRIVAL& arrival : branch.Arrivals())
        {
            arrivals.insert({arrival.clock, arrival.place});
            // Clocks gather over all branches, so a clock used by two of them would count once and
            // miss the total below.
            clocks.insert(arrival.clock);
        }
        EXPECT_EQ(after, Expected(n).after);
        EXPECT_EQ(arrivals, Expected(n).arrivals);
        EXPECT_EQ(Expected(n).after.size(), afterCounts[n]);
        arrivalRules += arrivals.size();
        // The lookup must agree with the entries in the gaps too, such as 413 in branch 1, and
        // beyond both ends: the highest typed key is 2111.
        for (int k = -5; k <= 2300; ++k)
            EXPECT_EQ(branch.FindAfter(k) != nullptr, after.count(k) == 1) << k;
    }
    // 86 (clock, place) rules and one for any place, at 47 clocks.
    EXPECT_EQ(arrivalRules, 87u);
    EXPECT_EQ(clocks.size(), 47u);
}

class FlowNoKeyTest : public StoryTest
{
};

TEST_F(FlowNoKeyTest, ANumberWithoutAKeyDecidesNothingAndChangesOnlyTheHeroPattern)
{
    std::set<int> keyed;
    // merge moves nodes out of its source, so it gets a temporary copy; the shared expected set is
    // const and must stay whole.
    for (int n = 0; n < Flow::BRANCH_COUNT; ++n)
        keyed.merge(std::set<int>(Expected(n).after));
    R().NewGame();
    R().m_IsStarted = 1;
    R().PlaceHero(5, Vexa::POINT2DI{1192, 616}, 0);
    R().m_Hero.AddPartyMember(3);
    R().AddCard(7);
    // Variables that many entries test, so that a wrongly keyed number would act.
    for (const int k : {205, 220, 221, 229, 230, 240, 242, 255, 260})
        R().m_StoryVariables[k] = k == 221 ? 1 : 2;
    // Zero before the snapshot, because each call below is expected to leave the pattern at 0 and
    // the bytes are compared afterwards.
    R().m_Hero.m_Info.m_Pattern = 0;
    const std::vector<unsigned char> before = R().ToBytes();
    const std::size_t npcs = R().m_NpcList.size();
    for (int script = -5; script <= 2300; ++script)
    {
        if (keyed.count(script))
            continue;
        // A nonzero value before every call, so that the 0 found afterwards proves the call reset
        // it even though nothing was decided.
        R().m_Hero.m_Info.m_Pattern = 5;
        int id = 77;
        boost::shared_ptr<Vexa::ISceneInput> marker = boost::make_shared<Vexa::ISceneInput>();
        // Both outputs start with recognisable values. The later comparison is of pointers, so
        // even an equal but newly made input would fail.
        boost::shared_ptr<Vexa::ISceneInput> input = marker;
        ASSERT_FALSE(R().DecideAfterScript(script, id, input)) << script;
        EXPECT_EQ(id, 77);
        EXPECT_EQ(input, marker);
        EXPECT_EQ(R().m_Hero.m_Info.m_Pattern, 0);
        ASSERT_EQ(R().ToBytes(), before) << script;
        ASSERT_EQ(R().m_NpcList.size(), npcs);
    }
}

TEST_F(FlowNoKeyTest, AnArrivalWithoutARuleReturnsToThePlaceWithExitsOnAndChangesNothingElse)
{
    std::set<std::pair<int, int>> rules;
    // A rule for every place is stored with -1, which no place in the loop below equals. Its
    // clock, 940, therefore has to be skipped through this set and not through the pair lookup.
    std::set<int> anyPlace;
    for (int n = 0; n < Flow::BRANCH_COUNT; ++n)
        for (const auto& [clock, place] : Expected(n).arrivals)
        {
            rules.insert({clock, place});
            if (place == -1)
                anyPlace.insert(clock);
        }
    R().NewGame();
    R().m_IsStarted = 1;
    for (const int place : {1, 2, 4, 7, 9, 10, 11, 13, 18, 20, 22, 31, 34, 41})
    {
        SCOPED_TRACE(place);
        R().PlaceHeroAtEntry(place);
        R().m_ExitsEnabled = 1;
        // Taken anew for each place, since placing the hero changes the state, and after the exits
        // are switched on, so that only the decision's own effects can differ.
        const std::vector<unsigned char> before = R().ToBytes();
        for (int clock = -5; clock <= 2300; ++clock)
        {
            // Only the exact pair is skipped: clock 108 is left out at places 9 and 11 is still
            // tried, because its rules name 9 and 12 alone.
            if (rules.count({clock, place}) || anyPlace.count(clock))
                continue;
            R().m_StoryVariables[0] = clock;
            int id = 0;
            boost::shared_ptr<Vexa::ISceneInput> input;
            ASSERT_TRUE(R().DecideArrivalScene(place, id, input)) << clock;
            ASSERT_EQ(id, SCENE_FIELDMAP) << clock;
            // The cast gives null if the input is of another type, so the assertion after it must
            // come before the fields are read.
            const auto fm = boost::dynamic_pointer_cast<CSceneFieldMapInput>(input);
            ASSERT_TRUE(fm);
            EXPECT_EQ(fm->m_MapIndex, place);
            EXPECT_EQ(fm->m_ExitEnabled, 1);
            // The clock was changed by the test itself, so it goes back to 0 before the
            // comparison; otherwise the bytes could differ without the decision having touched
            // anything.
            R().m_StoryVariables[0] = 0;
            ASSERT_EQ(R().ToBytes(), before) << clock;
        }
    }
}

} // namespace
} // namespace storytest
