// The list of scripts the tables hand over, checked against what the decision, the field map's exits,
// the mini-game results and the talk table actually hand over across many story states.

#include "StoryFixture.h"

#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"
#include "game/story/HandedOverScripts.h"
#include "game/story/records/MinigameRecords.h"

#include <algorithm>
#include <set>

namespace storytest
{
namespace
{

class HandedOverScriptsTest : public StoryTest
{
protected:
    void SetUp() override
    {
        const std::vector<int> list = HandedOverScripts();
        m_List.insert(list.begin(), list.end());
        ASSERT_TRUE(std::is_sorted(list.begin(), list.end()));
        ASSERT_EQ(m_List.size(), list.size()) << "each number once";
    }

    // The script a decision after `ended` handed over, or -1 when it chose no script.
    int Decided(int ended, const boost::shared_ptr<Vexa::ISceneOutput>& output)
    {
        R().m_LastSceneId = ended;
        int id = ended;
        boost::shared_ptr<Vexa::ISceneInput> input;
        if (!R().DecideNextScene(output, id, input) || id != SCENE_ADV)
            return -1;
        const auto* adv = dynamic_cast<const CSceneADVInput*>(input.get());
        return adv ? adv->m_ScriptNo : -1;
    }

    std::set<int> m_List;
};

TEST_F(HandedOverScriptsTest, HoldsTheFixedHandOvers)
{
    // A new game, the movie's end, the exits, both results of a game, the field events, a talk rule
    // and its base plus the flags.
    for (const int n : {100, 138, 109, 427, 617,  1604, 1634, 410, 411, 2108, 404, 425,
                        428, 615, 909, 914, 1601, 1602, 1603, 101, 340, 341,  342, 343})
        EXPECT_EQ(m_List.count(n), 1u) << n;
    EXPECT_EQ(m_List.count(-1), 0u);
    EXPECT_EQ(m_List.count(2999), 0u);
}

TEST_F(HandedOverScriptsTest, EveryScriptTheDecisionHandsOverIsListed)
{
    std::set<int> seen;
    NewStory(0, {}, {});
    R().m_IsStarted = 0;
    seen.insert(Decided(SCENE_TITTLE, {}));
    R().m_IsStarted = 1;
    seen.insert(Decided(SCENE_MOVIE, {}));
    for (int clock = 0; clock <= 2200; clock += 10)
    {
        for (const int id : {SCENE_HAMMERTHROW, SCENE_BATTING, SCENE_KAWARAWARI, SCENE_YAMA, SCENE_GETTHEAI,
                             SCENE_SASAKI, SCENE_BOMBER, SCENE_SHOOTER, SCENE_CLIMBER})
            for (const bool cleared : {false, true})
            {
                NewStory(clock, {}, {});
                R().m_IsStarted = 1;
                seen.insert(Decided(id, MakeMinigameOutput(id, cleared)));
            }
    }
    // The exits at every clock of their table, with the variables and play counts both ways.
    for (const int clock : {107, 450, 640, 1610, 1690})
        for (const bool set : {false, true})
        {
            NewStory(clock, set ? std::vector<int>{1634} : std::vector<int>{},
                     {{243, set}, {244, set}, {245, set}});
            R().m_IsStarted = 1;
            R().SetNextSceneFieldSelect();
            seen.insert(Decided(SCENE_FIELDMAP, {}));
        }
    seen.erase(-1);
    ASSERT_GT(seen.size(), 20u);
    for (const int n : seen)
        EXPECT_EQ(m_List.count(n), 1u) << n;
}

TEST_F(HandedOverScriptsTest, EveryTalkScriptIsListed)
{
    // Fresh states, every script played, companion flags at 2, and the condition variables set.
    const std::vector<std::pair<int, int>> states[] = {
        {}, {{202, 2}, {203, 2}, {211, 2}}, {{202, 2}}, {{256, 1}, {261, 1}, {230, 1}}};
    std::vector<int> everyScript;
    for (int n = 0; n < CGameRoutineImpl::PLAY_COUNT_COUNT; ++n)
        everyScript.push_back(n);
    std::set<int> seen;
    for (const auto& vars : states)
        for (const bool played : {false, true})
        {
            NewStory(0, played ? everyScript : std::vector<int>{}, vars);
            for (int clock = 0; clock <= 2200; ++clock)
            {
                R().m_StoryVariables[0] = clock;
                for (int id = 0; id < CGameRoutineImpl::TALK_ID_LIMIT; ++id)
                    seen.insert(R().GetTalkScript(id));
            }
        }
    seen.erase(-1);
    ASSERT_GT(seen.size(), 100u);
    for (const int n : seen)
        EXPECT_EQ(m_List.count(n), 1u) << n;
}

} // namespace
} // namespace storytest
