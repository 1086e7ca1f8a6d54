/*
 * Checks which scene the routine picks once another has ended. A test presets story variables,
 * play counts, the map or a pending scene, then Decide names the ended scene and hands its output
 * record to DecideNextScene. The routine answers through its return value, an out id and an out
 * input record, and the tests read these together with the state left behind. Markers put in the
 * out parameters beforehand tell a refusal from a choice.
 */
#include "StoryFixture.h"

#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"
#include "game/story/records/CSceneFieldMapInput.h"
#include "game/story/records/CSceneFieldSelectInput.h"
#include "game/story/records/MinigameRecords.h"

#include <boost/make_shared.hpp>
#include <utility>

using Vexa::ISceneInput;
using Vexa::ISceneOutput;
using Vexa::POINT2DI;

namespace storytest
{
namespace
{

class DecisionTest : public StoryTest
{
protected:
    // Tests start from a new game already marked as started. In one that is not started, the first
    // decision plays script 100, which would hide the rule under test.
    DecisionTest()
    {
        R().NewGame();
        R().m_IsStarted = 1;
    }

    // One decision after the scene `ended`; the out id starts at a marker that a decision choosing
    // nothing leaves in place.
    bool Decide(int ended, const boost::shared_ptr<ISceneOutput>& output)
    {
        // DecideNextScene gets no scene argument, so the ended scene reaches it through
        // m_LastSceneId. Both out values are reset here, which lets one test decide many times
        // without seeing an earlier answer.
        R().m_LastSceneId = ended;
        m_Id = MARKER_ID;
        m_Input = m_Marker;
        return R().DecideNextScene(output, m_Id, m_Input);
    }
    // Leaves the field map by an exit: the field select is queued as pending scene, yet the
    // decision may still put a script in its place, as the exit table shows.
    bool DecideExit()
    {
        R().SetNextSceneFieldSelect();
        return Decide(SCENE_FIELDMAP, nullptr);
    }
    std::pair<int, int> Point() const
    {
        const POINT2DI p = m_Routine->m_Hero.m_Info.GetPoint();
        return {p.x, p.y};
    }
    // Gives the script number only if the id and the class of the record agree; an id without its
    // record, or a record under another id, gives -1 and fails the comparison.
    int Script() const
    {
        const auto adv = boost::dynamic_pointer_cast<CSceneADVInput>(m_Input);
        return m_Id == SCENE_ADV && adv ? adv->m_ScriptNo : -1;
    }
    static boost::shared_ptr<ISceneOutput> AdvEnded(int script)
    {
        auto out = boost::make_shared<CSceneADVOutput>();
        out->m_ScriptNo = script;
        return out;
    }
    static boost::shared_ptr<ISceneOutput> SelectEnded(int destination)
    {
        auto out = boost::make_shared<CSceneFieldSelectOutput>();
        out->m_Destination = destination;
        return out;
    }
    // Takes the result of Decide as an argument, so the decision has already run when the body
    // reads m_Id and m_Input. The last scene must still be the ended one, since a refusal stores
    // no new scene.
    void ExpectNothingChosen(bool chosen, int lastSceneId)
    {
        EXPECT_FALSE(chosen);
        EXPECT_EQ(m_Id, MARKER_ID);
        EXPECT_EQ(m_Input, m_Marker);
        EXPECT_EQ(R().m_LastSceneId, lastSceneId);
    }

    static constexpr int MARKER_ID = 77;
    // Shared pointers compare by address, so even an equal new record in its place would be
    // noticed.
    boost::shared_ptr<ISceneInput> m_Marker = boost::make_shared<ISceneInput>();
    int m_Id = 0;
    boost::shared_ptr<ISceneInput> m_Input;
};

TEST_F(DecisionTest, FirstDecisionOfANewGamePlaysScript100AndSavesToTheFreshGameBytes)
{
    // The test relies on this second NewGame taking back the m_IsStarted = 1 of the fixture.
    R().NewGame();
    R().m_StoryVariables[221] = 9;
    ASSERT_TRUE(Decide(SCENE_TITTLE, nullptr));
    EXPECT_EQ(Script(), 100);
    EXPECT_EQ(R().m_StoryVariables[0], 100);
    EXPECT_EQ(R().m_PlayCounts[100], 1);
    // The 9 set above must be gone: starting a script zeroes variable 221.
    EXPECT_EQ(R().m_StoryVariables[221], 0);
    EXPECT_EQ(R().m_LastSceneId, SCENE_ADV);
    EXPECT_EQ(R().m_IsStarted, 1);
    // The saved state is the fresh game's with only these changed.
    CGameRoutineImpl expected;
    expected.NewGame();
    expected.m_StoryVariables[0] = 100;
    expected.m_PlayCounts[100] = 1;
    expected.m_LastSceneId = SCENE_ADV;
    expected.m_IsStarted = 1;
    // Comparing the bytes covers whatever ToBytes writes, so a side effect on a field not named
    // above fails the test too.
    EXPECT_EQ(R().ToBytes(), expected.ToBytes());
}

TEST_F(DecisionTest, FieldMapExitTable)
{
    const struct
    {
        // The value for story variable 0. At 1610 the rows show that 243 together with 244 or 245
        // gives script 1604, while 244 alone still opens the field select.
        int clock;
        std::vector<int> setVariables;
        int playedBefore; // a script already played once, 0 for none
        int script;       // -1: the field select opens
    } cases[] = {
        {107, {}, 0, 109},
        {450, {}, 0, 427},
        {640, {}, 0, 617},
        {1610, {}, 0, -1},
        {1610, {244}, 0, -1},
        {1610, {243, 245}, 0, 1604},
        {1610, {243, 244}, 0, 1604},
        {1610, {243, 244, 245}, 0, 1604},
        {1690, {}, 0, 1634},
        {1690, {}, 1634, -1},
        {100, {}, 0, -1},
        {2200, {}, 0, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.clock);
        // Each row needs a new game, or variables and play counts of earlier rows would leak in;
        // the two rows at 1690 differ in just one play count.
        R().NewGame();
        R().m_IsStarted = 1;
        R().m_StoryVariables[0] = c.clock;
        for (const int v : c.setVariables)
            R().m_StoryVariables[v] = 1;
        if (c.playedBefore)
            R().m_PlayCounts[c.playedBefore] = 1;
        ASSERT_TRUE(DecideExit());
        // The queued field select is used up even when a script was chosen instead of it.
        EXPECT_FALSE(R().m_NextScene);
        if (c.script >= 0)
            EXPECT_EQ(Script(), c.script);
        else
        {
            EXPECT_EQ(m_Id, SCENE_FIELDSELECT);
            EXPECT_TRUE(boost::dynamic_pointer_cast<CSceneFieldSelectInput>(m_Input));
        }
        EXPECT_EQ(R().m_LastSceneId, m_Id);
    }
}

TEST_F(DecisionTest, At1690OnlyTheFirstExitPlays1634)
{
    R().m_StoryVariables[0] = 1690;
    ASSERT_TRUE(DecideExit());
    EXPECT_EQ(Script(), 1634);
    // Same clock, same exit: the first decision raised the play count of 1634, and that count
    // alone now sends the hero to the field select.
    ASSERT_TRUE(DecideExit());
    EXPECT_EQ(m_Id, SCENE_FIELDSELECT);
}

TEST_F(DecisionTest, FieldMapPendingScriptAndUnknownOrMissingRecord)
{
    R().SetNextSceneADV(615);
    // No output record is needed here: after the field map the pending scene decides, and playing
    // 615 counts it once.
    ASSERT_TRUE(Decide(SCENE_FIELDMAP, nullptr));
    EXPECT_EQ(Script(), 615);
    EXPECT_EQ(R().m_PlayCounts[615], 1);
    EXPECT_FALSE(R().m_NextScene);

    // Nothing pending, or a kind the decision does not know: nothing chosen, the record released.
    ExpectNothingChosen(Decide(SCENE_FIELDMAP, nullptr), SCENE_FIELDMAP);
    auto odd = boost::make_shared<NextSceneInfo>();
    odd->m_Kind = 5;
    R().m_NextScene = odd;
    ExpectNothingChosen(Decide(SCENE_FIELDMAP, nullptr), SCENE_FIELDMAP);
    EXPECT_FALSE(R().m_NextScene);
}

TEST_F(DecisionTest, MinigameResultTable)
{
    // {scene, clock, cleared script, failed script}; -1: nothing chosen.
    const struct
    {
        // Example: after SCENE_HAMMERTHROW at clock 399 a cleared game plays 328 and a failed one
        // 329. SCENE_BATTING at 2110 plays 2108 either way, and -1 in both columns means that the
        // game has no entry at that clock.
        int id, clock, cleared, failed;
    } cases[] = {
        {SCENE_HAMMERTHROW, 50, 3, 12},    {SCENE_HAMMERTHROW, 399, 328, 329},
        {SCENE_HAMMERTHROW, 250, -1, -1},  {SCENE_BATTING, 300, 319, 320},
        {SCENE_BATTING, 2110, 2108, 2108}, {SCENE_KAWARAWARI, 210, 229, 228},
        {SCENE_KAWARAWARI, 310, -1, -1},   {SCENE_YAMA, 280, 252, 250},
        {SCENE_YAMA, 2110, 2106, 2105},    {SCENE_GETTHEAI, 113, 134, 130},
        {SCENE_GETTHEAI, 250, 2103, 2102}, {SCENE_SASAKI, 110, 192, 191},
        {SCENE_SASAKI, 340, 337, 338},     {SCENE_SASAKI, 250, 1905, 1904},
        {SCENE_BOMBER, 420, 410, 411},     {SCENE_BOMBER, 520, -1, -1},
        {SCENE_SHOOTER, 510, 509, 508},    {SCENE_SHOOTER, 710, 715, 714},
        {SCENE_CLIMBER, 1150, 1120, 1121}, {SCENE_CLIMBER, 1050, -1, -1},
    };
    for (const auto& c : cases)
        for (const bool cleared : {true, false})
        {
            SCOPED_TRACE(testing::Message()
                         << c.id << " at " << c.clock << (cleared ? " cleared" : " failed"));
            // Only the clock is set anew. Play counts of earlier rows stay, so the outcome may
            // depend on nothing but game, clock and result.
            R().m_StoryVariables[0] = c.clock;
            const int expected = cleared ? c.cleared : c.failed;
            const bool chosen = Decide(c.id, MakeMinigameOutput(c.id, cleared));
            if (expected < 0)
                ExpectNothingChosen(chosen, c.id);
            else
            {
                ASSERT_TRUE(chosen);
                EXPECT_EQ(Script(), expected);
                EXPECT_EQ(R().m_LastSceneId, SCENE_ADV);
            }
        }
}

TEST_F(DecisionTest, Variable230SendsEveryGameBackToTheFieldMap)
{
    R().EnterMap(5);
    // At clock 420 a failed SCENE_BOMBER would play script 411, as the result table shows;
    // variable 230 has to win over that entry.
    R().m_StoryVariables[0] = 420;
    R().m_StoryVariables[230] = 1;
    // Both flags start at the opposite of what is expected below, which proves that the decision
    // writes them.
    R().m_HeroMoved = 1;
    R().m_ExitsEnabled = 0;
    ASSERT_TRUE(Decide(SCENE_BOMBER, MakeMinigameOutput(SCENE_BOMBER, false)));
    EXPECT_EQ(m_Id, SCENE_FIELDMAP);
    const auto input = boost::dynamic_pointer_cast<CSceneFieldMapInput>(m_Input);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->m_MapIndex, 5);
    EXPECT_EQ(input->m_BGMNo, R().GetFieldBGM(5));
    EXPECT_EQ(input->m_BGMNo, 4); // the clock's own music at 420
    EXPECT_EQ(input->m_ExitEnabled, 1);
    EXPECT_EQ(R().m_HeroMoved, 0);
    EXPECT_EQ(R().m_ExitsEnabled, 1);
}

TEST_F(DecisionTest, AnOutputOfAnotherClassOrNoneIsNotRead)
{
    // SCENE_BOMBER has a script for either result at this clock, 410 or 411, so an empty decision
    // can only come from the record.
    R().m_StoryVariables[0] = 420;
    // Another game's record, a placeholder's adventure record, no record at all.
    ExpectNothingChosen(Decide(SCENE_BOMBER, MakeMinigameOutput(SCENE_CLIMBER, true)), SCENE_BOMBER);
    ExpectNothingChosen(Decide(SCENE_BOMBER, AdvEnded(3)), SCENE_BOMBER);
    ExpectNothingChosen(Decide(SCENE_BOMBER, nullptr), SCENE_BOMBER);
    // The rule holds the other way round as well: the end of a script does not read a game's
    // record.
    ExpectNothingChosen(Decide(SCENE_ADV, MakeMinigameOutput(SCENE_BOMBER, true)), SCENE_ADV);
    ExpectNothingChosen(Decide(SCENE_FIELDSELECT, AdvEnded(3)), SCENE_FIELDSELECT);
}

TEST_F(DecisionTest, MovieAndUnlistedScenes)
{
    ASSERT_TRUE(Decide(SCENE_MOVIE, nullptr));
    EXPECT_EQ(Script(), 138);
    // SCENE_TITTLE decides nothing here because the game is started. The casts give the braced
    // list the single element type that the range-for has to deduce.
    for (const int id : {int{SCENE_TITTLE}, int{SCENE_MENU}, 0, -3, 16})
        ExpectNothingChosen(Decide(id, nullptr), id);
}

TEST_F(DecisionTest, AfterScriptClearsThePatternAndUnlistedNumbersChooseNothing)
{
    // Numbers without an entry in the branch tables decide nothing; the pattern is cleared first.
    for (const int script : {13, 150, 413, 1033, 1609, 2199, 2300, -1, -2147483647 - 1})
    {
        SCOPED_TRACE(script);
        // A nonzero pattern makes the reset visible. It also shows that a decision returning false
        // after a script may still have changed the hero.
        R().m_Hero.m_Info.m_Pattern = 6;
        ExpectNothingChosen(Decide(SCENE_ADV, AdvEnded(script)), SCENE_ADV);
        EXPECT_EQ(R().m_Hero.m_Info.m_Pattern, 0);
    }
}

TEST_F(DecisionTest, ArrivalOnTheCurrentMapLeavesTheHeroWhereHeStands)
{
    // The hero stands at a point of the test's own choosing, so a move to the map's entry point
    // would show in the comparison.
    R().PlaceHero(5, POINT2DI{333, 444}, 2);
    R().EnterMap(5);
    R().m_StoryVariables[0] = 250;
    ASSERT_TRUE(Decide(SCENE_FIELDSELECT, SelectEnded(5)));
    EXPECT_EQ(Point(), (std::pair{333, 444}));
    EXPECT_EQ(m_Id, SCENE_FIELDMAP);
    EXPECT_EQ(boost::dynamic_pointer_cast<CSceneFieldMapInput>(m_Input)->m_MapIndex, 5);
}

TEST_F(DecisionTest, ArrivalElsewhereEntersAtTheEntryPointAtEveryClock)
{
    for (const int clock : {250, 420, 1200, 1800, 2200, 5000, -5})
    {
        SCOPED_TRACE(clock);
        // Needed on each pass: the one before left the routine on map 1, and an arrival on the
        // current map would not move the hero.
        R().EnterMap(5);
        R().m_StoryVariables[0] = clock;
        ASSERT_TRUE(Decide(SCENE_FIELDSELECT, SelectEnded(1)));
        POINT2DI entry;
        int direction = 0;
        ASSERT_TRUE(CGameRoutineImpl::GetEntryPoint(1, entry, direction));
        EXPECT_EQ(R().m_MapIndex, 1);
        EXPECT_EQ(Point(), (std::pair{entry.x, entry.y}));
        EXPECT_EQ(m_Id, SCENE_FIELDMAP);
        const auto input = boost::dynamic_pointer_cast<CSceneFieldMapInput>(m_Input);
        ASSERT_TRUE(input);
        EXPECT_EQ(input->m_MapIndex, 1);
        EXPECT_EQ(input->m_ExitEnabled, 1);
    }
}

TEST_F(DecisionTest, DestinationWithoutEntryPointReopensTheFieldSelect)
{
    // Placed once for the whole loop. Each refused destination must leave map and point alone, or
    // the next pass would fail as well.
    R().PlaceHero(5, POINT2DI{333, 444}, 2);
    R().EnterMap(5);
    for (const int destination : {0, 42, 99, -1})
    {
        SCOPED_TRACE(destination);
        ASSERT_TRUE(Decide(SCENE_FIELDSELECT, SelectEnded(destination)));
        EXPECT_EQ(m_Id, SCENE_FIELDSELECT);
        EXPECT_EQ(R().m_LastSceneId, SCENE_FIELDSELECT);
        EXPECT_EQ(R().m_MapIndex, 5);
        EXPECT_EQ(Point(), (std::pair{333, 444}));
    }
}

TEST_F(DecisionTest, FallbackIsTheFieldMapOfAPlaceElseTheTitle)
{
    // The fallback is called directly, without Decide, so the test has its own out values and sets
    // the last scene by hand.
    R().EnterMap(5);
    R().m_LastSceneId = SCENE_ADV;
    int id = MARKER_ID;
    boost::shared_ptr<ISceneInput> input;
    R().DecideFallbackScene(id, input);
    EXPECT_EQ(id, SCENE_FIELDMAP);
    EXPECT_EQ(R().m_LastSceneId, SCENE_FIELDMAP);
    ASSERT_TRUE(boost::dynamic_pointer_cast<CSceneFieldMapInput>(input));
    EXPECT_EQ(boost::dynamic_pointer_cast<CSceneFieldMapInput>(input)->m_ExitEnabled, 1);
    EXPECT_EQ(R().m_ExitsEnabled, 1);

    for (const int map : {0, 23, 42, -1})
    {
        // Writes the index alone, without entering a map, since these numbers are not places the
        // fallback accepts.
        R().m_MapIndex = map;
        R().m_LastSceneId = SCENE_ADV;
        R().DecideFallbackScene(id, input);
        // At this point input could still hold the field map record of the first call. The null
        // check below therefore shows that the fallback clears it for the title.
        EXPECT_EQ(id, SCENE_TITTLE);
        EXPECT_FALSE(input);
    }
}

} // namespace
} // namespace storytest
