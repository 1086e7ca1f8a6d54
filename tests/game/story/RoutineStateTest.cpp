/*
 * Checks the routine's running state between scenes: what a new game resets, which music plays,
 * how scripts and the field map are handed over, and how characters are found, removed and walked.
 * The tests set story variables, play counts or flags directly, make one call, and look at the
 * fields it changed. Story variable 0 is the clock that steers music and characters. Calls that
 * move or remove characters are also checked against the hit map's counts, which have to match the
 * characters standing on the map.
 */
#include "StoryFixture.h"

#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"
#include "game/story/records/CSceneFieldMapInput.h"

#include <algorithm>
#include <boost/make_shared.hpp>

using Vexa::POINT2DI;

namespace storytest
{
namespace
{

// Fills the state with leftovers first, because on a fresh routine most of these checks would pass
// even if NewGame cleared nothing. Variable 399 and play count 2999 show that the high entries are
// reached as well.
TEST_F(StoryTest, NewGameStartsTheStoryOnMapOneAndClearsWhatTheTitleLeft)
{
    // Whatever an earlier game or the title's backdrop left.
    R().m_StoryVariables[0] = 450;
    R().m_StoryVariables[399] = 7;
    R().m_PlayCounts[2999] = 3;
    R().m_Cards = {1, 2};
    R().m_IsStarted = 1;
    R().m_LastSceneId = SCENE_FIELDMAP;
    R().PlaceHero(42, POINT2DI{640, 720}, 0);
    R().m_Hero.AddPartyMember(5);
    R().SetNextSceneFieldSelect();
    R().m_HeroMoved = 1;
    R().m_ExitsEnabled = 1;

    R().NewGame();

    EXPECT_TRUE(std::all_of(std::begin(R().m_StoryVariables), std::end(R().m_StoryVariables),
                            [](int v) { return v == 0; }));
    EXPECT_TRUE(
        std::all_of(std::begin(R().m_PlayCounts), std::end(R().m_PlayCounts), [](int v) { return v == 0; }));
    EXPECT_EQ(R().m_MapIndex, 1);
    EXPECT_EQ(R().m_Hero.m_Info.GetPoint().x, 1312);
    EXPECT_EQ(R().m_Hero.m_Info.GetPoint().y, 720);
    EXPECT_EQ(R().m_Hero.m_Info.m_Direction, 0);
    EXPECT_TRUE(R().m_Hero.GetParty().empty());
    EXPECT_TRUE(R().m_Cards.empty());
    EXPECT_EQ(R().m_IsStarted, 0);
    EXPECT_FALSE(R().m_NextScene);
    EXPECT_EQ(R().m_HeroMoved, 0);
    EXPECT_EQ(R().m_ExitsEnabled, 0);
    // Kept: the scene running now.
    EXPECT_EQ(R().m_LastSceneId, SCENE_FIELDMAP);
    // Map 1 at clock 0 holds its two wanderers.
    EXPECT_EQ(R().m_NpcList.size(), 2u);
    // The placement on map 42 left its own characters and counts. They must be gone, so that just
    // the characters of map 1 are counted.
    EXPECT_EQ(Counts(), ExpectedCounts(1, StandingPoints()));
}

// A clock without a track of its own answers 57. The rows around 1610 show that the match is
// exact: 1610 plays 4 and 1611 already falls back to 57.
TEST_F(StoryTest, ClockMusicTable)
{
    const struct
    {
        int clock, track;
    } cases[] = {{113, 4},   {420, 4},   {430, 4}, {1610, 4}, {450, 105}, {610, 53}, {640, 15},
                 {930, 104}, {940, 104}, {0, 57},  {100, 57}, {1611, 57}, {-1, 57}};
    for (const auto& c : cases)
    {
        R().m_StoryVariables[0] = c.clock;
        EXPECT_EQ(R().GetClockBGM(), c.track) << c.clock;
        // A clock with its own track plays it on every map.
        if (c.track == 57)
            continue;
        // The maps include ones that have different tracks of their own, such as 16 with 53, and
        // the unknown map 99. None of them may override the clock's track.
        for (const int map : {0, 1, 16, 31, 42, 99})
        {
            EXPECT_EQ(R().GetFieldBGM(map), c.track) << c.clock << " map " << map;
        }
    }
}

TEST_F(StoryTest, MapMusicTableWhenTheClockHasNone)
{
    // Clock 1611 has no track of its own, so the choice is left to the map. Maps outside the table
    // end with the same 57.
    R().m_StoryVariables[0] = 1611;
    const struct
    {
        std::vector<int> maps;
        int track;
    } cases[] = {{{1, 6, 8, 9, 12, 19, 20}, 52}, {{7, 13, 14, 15, 18}, 50},        {{11, 22}, 58}, {{16}, 53},
                 {{2, 3, 4, 5, 10, 17, 21}, 51}, {{0, 31, 34, 41, 42, 23, -1}, 57}};
    for (const auto& c : cases)
        for (const int map : c.maps)
            EXPECT_EQ(R().GetFieldBGM(map), c.track) << map;
}

// The script is handed over whatever its number, but its play count changes only for numbers 0 to
// 2999. The count stops at 250: 249 becomes 250, and 250 stays.
TEST_F(StoryTest, HandingOverAScriptCountsItOnlyWithinTheTableAndBelow250)
{
    const struct
    {
        int script, before, after;
    } cases[] = {{100, 0, 1},  {100, 249, 250}, {100, 250, 250}, {0, 0, 1},
                 {2999, 7, 8}, {3000, 0, 0},    {-1, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script);
        std::fill(std::begin(R().m_PlayCounts), std::end(R().m_PlayCounts), 0);
        // The numbers 3000 and -1 are test input too, so the range has to be checked before the
        // array is written.
        if (c.script >= 0 && c.script < 3000)
            R().m_PlayCounts[c.script] = static_cast<std::uint8_t>(c.before);
        // Copies the whole table, so that the comparison at the end also catches a count raised at
        // the wrong number.
        const std::vector<std::uint8_t> before(std::begin(R().m_PlayCounts), std::end(R().m_PlayCounts));
        // A value other than 0, so that the reset done by the hand-over can be seen.
        R().m_StoryVariables[221] = 5;
        int id = 0;
        boost::shared_ptr<Vexa::ISceneInput> input;
        R().HandOverScript(c.script, id, input);
        EXPECT_EQ(id, SCENE_ADV);
        EXPECT_EQ(R().m_StoryVariables[221], 0);
        const auto adv = boost::dynamic_pointer_cast<CSceneADVInput>(input);
        ASSERT_TRUE(adv);
        EXPECT_EQ(adv->m_ScriptNo, c.script);
        EXPECT_EQ(adv->m_IsKaisou, 0);
        std::vector<std::uint8_t> expected = before;
        if (c.script >= 0 && c.script < 3000)
            expected[static_cast<std::size_t>(c.script)] = static_cast<std::uint8_t>(c.after);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), std::begin(R().m_PlayCounts)));
    }
}

TEST_F(StoryTest, ReturnToTheFieldMapCarriesTheMapItsMusicAndTheExits)
{
    R().PlaceHero(16, POINT2DI{876, 1564}, 1);
    for (const bool exits : {true, false})
    {
        // Set again in each round, because the call before has cleared it.
        R().m_HeroMoved = 1;
        R().m_StoryVariables[0] = 1611;
        int id = 0;
        boost::shared_ptr<Vexa::ISceneInput> input;
        R().ReturnToFieldMap(exits, id, input);
        EXPECT_EQ(id, SCENE_FIELDMAP);
        const auto field = boost::dynamic_pointer_cast<CSceneFieldMapInput>(input);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->m_MapIndex, 16);
        // Clock 1611 has no track, so map 16 supplies its own, 53.
        EXPECT_EQ(field->m_BGMNo, 53);
        EXPECT_EQ(field->m_ExitEnabled, exits ? 1 : 0);
        EXPECT_EQ(R().m_ExitsEnabled, exits ? 1 : 0);
        EXPECT_EQ(R().m_HeroMoved, 0);
    }
    // A record nobody filled in names map 0, carries -1 as its track and leaves the exits enabled.
    const CSceneFieldMapInput fresh;
    EXPECT_EQ(fresh.m_MapIndex, 0);
    EXPECT_EQ(fresh.m_BGMNo, -1);
    EXPECT_EQ(fresh.m_ExitEnabled, 1);
}

TEST_F(StoryTest, TheLaterPendingRequestWins)
{
    R().SetNextSceneFieldSelect();
    R().SetNextSceneADV(404);
    ASSERT_TRUE(R().m_NextScene);
    ASSERT_EQ(R().m_NextScene->m_Kind, NextSceneInfo::KIND_ADV);
    // The cast is valid because the kind was asserted just above. The assertion stops the test
    // before a wrong type could be read.
    EXPECT_EQ(static_cast<NextSceneADVMode&>(*R().m_NextScene).m_ScriptNo, 404);
    R().SetNextSceneFieldSelect();
    EXPECT_EQ(R().m_NextScene->m_Kind, NextSceneInfo::KIND_FIELDSELECT);
}

TEST_F(StoryTest, FindCharaGivesTheHeroForZeroAndTheFirstNpcOtherwise)
{
    R().PlaceHero(5, POINT2DI{1192, 616}, 0);
    R().m_Hero.AddPartyMember(33);
    // An NPC with id 0 stands on the map on purpose: looking for 0 must still give the hero and
    // not this character.
    R().AddNpc(1060, 700, 0, 0, 0, 0, 1, 8);
    R().AddNpc(1100, 700, 0, 7, 0, 0, 1, 8);
    R().AddNpc(1140, 700, 0, 7, 0, 0, 1, 8);
    EXPECT_EQ(R().FindChara(0), &R().m_Hero.m_Info);
    ASSERT_NE(R().FindChara(7), nullptr);
    // Two characters share id 7, at 1100 and 1140, and the one added first is found.
    EXPECT_EQ(R().FindChara(7)->GetPoint().x, 1100);
    EXPECT_EQ(R().FindChara(33), nullptr); // a party member
    EXPECT_EQ(R().FindChara(8), nullptr);
}

TEST_F(StoryTest, RemoveNpcTakesOutTheEarlierOfTwoAndItsBlock)
{
    R().PlaceHero(5, POINT2DI{1192, 616}, 0);
    R().AddNpc(1100, 700, 0, 7, 0, 0, 1, 8);
    R().AddNpc(1140, 700, 0, 7, 0, 0, 1, 8);
    R().RemoveNpc(7);
    ASSERT_EQ(R().m_NpcList.size(), 1u);
    EXPECT_EQ(R().m_NpcList.front().m_Info.GetPoint().x, 1140);
    // The remaining character's block must still be counted, while that of the removed one is
    // gone.
    EXPECT_EQ(Counts(), ExpectedCounts(5, StandingPoints()));
    R().RemoveNpc(99); // nobody: nothing changes
    EXPECT_EQ(R().m_NpcList.size(), 1u);
    EXPECT_EQ(Counts(), ExpectedCounts(5, StandingPoints()));
}

// A walking character is between two cells while its block already stands at the end of the step.
// Removal has to lift the block there and not at the character's current point.
TEST_F(StoryTest, RemoveNpcOfAWalkingCharacterLiftsTheBlockWhereItsWalkEnds)
{
    R().PlaceHero(5, POINT2DI{1192, 616}, 0);
    R().AddNpc(1100, 700, 0, 7, 0, 0, 1, 8);
    // It sets off toward the next cell as a walk does: registered at once where the step ends.
    CHARAINFO& npc = R().m_NpcList.front().m_Info;
    // The same order a walk uses: the old block is lifted, the move starts, and the new block is
    // set at the goal before the character gets there.
    R().m_HitMap.RemoveOccupant(npc.GetPoint());
    npc.StartMove(POINT2DI{1108, 700});
    R().m_HitMap.AddOccupant(POINT2DI{1108, 700});
    npc.AdvanceMotions();
    // Makes sure that the character is still on its way. If it had arrived, its point and its
    // block would coincide and the test would show nothing.
    ASSERT_NE(npc.GetPoint().x, 1108);
    R().RemoveNpc(7);
    EXPECT_TRUE(R().m_NpcList.empty());
    EXPECT_EQ(Counts(), ExpectedCounts(5, StandingPoints()));
}

TEST_F(StoryTest, WalkHeroToNpcSetsOffTowardTheEarlierOfTwo)
{
    R().PlaceHero(5, POINT2DI{1196, 620}, 0);
    R().AddNpc(1100, 700, 0, 7, 0, 0, 1, 8);
    R().AddNpc(1196, 500, 0, 7, 0, 0, 1, 8);
    // A copy of the later character, so its position points to the wrong one of the two. The walk
    // must look up id 7 again and choose the earlier character.
    CHARAINFO target = R().m_NpcList.back().m_Info; // only its id is looked at
    R().WalkHeroToNpc(target);
    EXPECT_EQ(R().m_HeroMoved, 1);
    ASSERT_EQ(R().m_Hero.GetWalkMode(), CCharaHero::WALKMODE_CHARA);
    // The route leads toward the first one, down and to the left.
    const POINT2DI goal = R().m_Hero.GetPath().front();
    // The path is stored with its goal at the front. The goal lies within 40 of the first
    // character, measured along x plus y, while the second one is 96 + 200 = 296 away from it.
    EXPECT_LT(std::abs(goal.x - 1100) + std::abs(goal.y - 700), 40);

    // Cleared so that the second call can show that it leaves the flag alone when nobody has the
    // id.
    R().m_HeroMoved = 0;
    target.m_CharaId = 8; // nobody
    R().WalkHeroToNpc(target);
    EXPECT_EQ(R().m_HeroMoved, 0);
}

TEST_F(StoryTest, WalkHeroToTurnsTheClickIntoMapSpaceAndSetsTheFlagEvenWithoutARoute)
{
    // Map 0 is free on cells 0 to 7 only: a hero there can reach (2, 8) but not (-2, -1).
    R().PlaceHero(0, POINT2DI{44, 44}, 0);
    const struct
    {
        POINT2DI click, goal;
        bool walks;
    } cases[] = {{{10, 3}, {2, 8}, true}, {{-3, 0}, {-2, -1}, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.click.x);
        // Placing the hero again ends the walk of the case before, which would otherwise still be
        // reported in the case without a route.
        R().PlaceHero(0, POINT2DI{44, 44}, 0);
        R().m_HeroMoved = 0;
        R().WalkHeroTo(c.click);
        // The flag records the order to walk, not its success, so it is set for the unreachable
        // goal as well. WalkHeroToNpc differs: it leaves the flag alone when the character is not
        // found.
        EXPECT_EQ(R().m_HeroMoved, 1);
        EXPECT_EQ(R().m_Hero.GetWalkMode() == CCharaHero::WALKMODE_POINT, c.walks);
        if (c.walks)
        {
            // The goal's cell centre heads the path.
            EXPECT_EQ(R().m_Hero.GetPath().front().x, c.goal.x - c.goal.x % 8 + 4);
            EXPECT_EQ(R().m_Hero.GetPath().front().y, c.goal.y - c.goal.y % 8 + 4);
        }
    }
}

// Counts down by one and stops at 0. Negative values must not move, among them the -1 that
// ClearField stores here.
TEST_F(StoryTest, FieldCountdownStopsAtZeroAndLeavesNegativesAlone)
{
    const struct
    {
        int before, after;
    } cases[] = {{3, 2}, {1, 0}, {0, 0}, {-1, -1}, {-5, -5}};
    for (const auto& c : cases)
    {
        R().m_StoryVariables[220] = c.before;
        R().DecrementFieldCountdown();
        EXPECT_EQ(R().m_StoryVariables[220], c.after) << c.before;
    }
}

// A flag counts only when it is exactly 2. In the last case the values 1 and 3 are both passed
// over, which leaves one.
TEST_F(StoryTest, CompanionFlagsAtTwo)
{
    const struct
    {
        int v202, v203, v211, count;
    } cases[] = {{0, 0, 0, 0}, {2, 0, 0, 1}, {2, 2, 1, 2}, {2, 2, 2, 3}, {1, 3, 2, 1}};
    for (const auto& c : cases)
    {
        R().m_StoryVariables[202] = c.v202;
        R().m_StoryVariables[203] = c.v203;
        R().m_StoryVariables[211] = c.v211;
        EXPECT_EQ(R().CountFlagsAtTwo(), c.count);
        EXPECT_EQ(R().AllFlagsAtTwo(), c.count == 3);
    }
}

TEST_F(StoryTest, ClearFieldLeavesForTheEmptyPlace)
{
    R().PlaceHero(5, POINT2DI{1196, 620}, 0);
    R().m_Hero.AddPartyMember(3);
    R().m_Cards = {4};
    R().ClearField();
    EXPECT_EQ(R().m_MapIndex, 0);
    EXPECT_EQ(R().m_Hero.m_Info.GetPoint().x, 0);
    // Stores -1 and not 0, a value that DecrementFieldCountdown leaves as it is.
    EXPECT_EQ(R().m_StoryVariables[220], -1);
    EXPECT_TRUE(R().m_Cards.empty());
    EXPECT_TRUE(R().m_Hero.GetParty().empty());
}

// The party follows in the order of joining and the NPCs in the order they were added, so 7 comes
// before 6. The list holds pointers to the live objects, not copies.
TEST_F(StoryTest, CharaListIsHeroPartyThenNpcs)
{
    R().PlaceHero(5, POINT2DI{1196, 620}, 0);
    R().m_Hero.AddPartyMember(3);
    R().m_Hero.AddPartyMember(4);
    R().AddNpc(1100, 700, 0, 7, 0, 0, 1, 8);
    R().AddNpc(1060, 700, 0, 6, 0, 0, 1, 8);
    std::vector<CHARAINFO*> list;
    R().GetCharaList(list);
    std::vector<int> ids;
    for (const CHARAINFO* info : list)
        ids.push_back(info->m_CharaId);
    EXPECT_EQ(ids, (std::vector<int>{0, 3, 4, 7, 6}));
    EXPECT_EQ(list[0], &R().m_Hero.m_Info);
}

TEST_F(StoryTest, ExitRuleNeedsOpenExitsAWalkOrderAndAnIdleHero)
{
    // The front door of map 5: find an exit cell of the demo map.
    R().PlaceHero(5, POINT2DI{1196, 620}, 0);
    const CQuarterMapFile& file = R().m_HitMap.GetHitMap();
    // A negative x means that no exit has been found yet. It also ends both loops at the first
    // hit.
    POINT2DI exit{-1, -1};
    for (int y = 0; y < file.GetHeight() && exit.x < 0; ++y)
        for (int x = 0; x < file.GetWidth() && exit.x < 0; ++x)
            if (file.IsExit(POINT2DI{x, y}))
                exit = POINT2DI{x * 8 + 4, y * 8 + 4};
    // Stops here if the map has no exit cell, since the cases below would otherwise place the hero
    // at (-1, -1).
    ASSERT_GE(exit.x, 0);
    const struct
    {
        int exits, moved;
        bool fires;
    } cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}};
    for (const auto& c : cases)
    {
        // Puts the hero on the exit cell without a walk, so he stands idle in each case and only
        // the two flags decide.
        R().PlaceHero(5, exit, 0);
        // The first case leaves a request behind, which would make the later cases look as if they
        // had fired.
        R().m_NextScene.reset();
        R().m_ExitsEnabled = static_cast<std::uint8_t>(c.exits);
        R().m_HeroMoved = static_cast<std::uint8_t>(c.moved);
        R().UpdateField();
        // The pointer is tested before the kind is read, because the cases that do not fire leave
        // no request at all.
        EXPECT_EQ(R().m_NextScene && R().m_NextScene->m_Kind == NextSceneInfo::KIND_FIELDSELECT, c.fires)
            << c.exits << c.moved;
    }
}

} // namespace
} // namespace storytest
