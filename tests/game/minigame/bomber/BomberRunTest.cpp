// Bomber run whole in the game program on the demo data: no input (the first soldier gets through), a
// bot that throws at approaching soldiers and calls carpet runs, the replay of its input.

#include "game/minigame/bomber/CSceneBomber.h"
#include "game/minigame/bomber/CSceneBomberImpl.h"
#include "game/story/records/MinigameRecords.h"

#include "support/MinigameReplay.h"
#include "support/MinigameRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace
{

vexatest::MinigameRig::Options Options(int mode)
{
    vexatest::MinigameRig::Options options;
#ifdef VEXA_CONTENT_GAME_DIR
    options.archives = VEXA_CONTENT_GAME_DIR;
#endif
    options.sceneId = SCENE_BOMBER;
    options.mode = mode;
    options.frameLimit = 5000;
    return options;
}

// The first pass of a trace word, -1 when it is missing.
int PassOf(const std::string& trace, const std::string& word)
{
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        int pass = 0;
        std::string w;
        words >> pass >> w;
        if (w == word)
            return pass;
    }
    return -1;
}

int CountOf(const std::string& trace, const std::string& word)
{
    int n = 0;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        int pass = 0;
        std::string w;
        words >> pass >> w;
        n += w == word;
    }
    return n;
}

struct BomberRun
{
    vexatest::MinigameRig rig;
    bool bot;
    int loaded = -1;
    int lastThrow = -1000;
    int pending = -1; // the pass whose button goes up

    BomberRun(const vexatest::MinigameRig::Options& options, bool withBot) : rig(options), bot(withBot)
    {
        rig.onFrame = [this](vexatest::MinigameRig& r, int pass, CSceneBase* top)
        {
            auto* scene = dynamic_cast<CSceneBomber*>(top);
            if (!scene)
                return;
            if (loaded < 0 && scene->m_BlackFade.nowstep > 0)
                loaded = pass;
            if (loaded >= 0 && pass == loaded + 4)
                r.Queue("down left"); // leaves the explanation
            if (loaded >= 0 && pass == loaded + 5)
                r.Queue("up left");
            if (pass == pending)
            {
                r.Queue("up left");
                r.Queue("up right");
                return;
            }
            const CSceneBomberImpl& game = scene->GetImpl();
            if (!bot || game.m_Phase != BOMBERPHASE_PLAY)
                return;
            const CBomber& bomber = game.m_Bomber;
            bool carpet = false, aim = false;
            for (const auto& soldier : game.m_Soldiers.m_Soldiers)
            {
                if (soldier->m_X < 400 && bomber.m_Carpets > 0 && bomber.m_BombList.m_CarpetCounter == 0)
                    carpet = true;
                if (soldier->m_X > bomber.m_X + 100 && std::fabs(soldier->m_Y - bomber.m_Y) <= 30)
                    aim = true;
            }
            if (carpet)
            {
                r.Queue("down right");
                pending = pass + 1;
            }
            else if (aim && bomber.m_State == BOMBERSTATE_WALK && bomber.m_Bombs > 0 &&
                     pass - lastThrow >= 12)
            {
                r.Queue("down left");
                lastThrow = pass;
                pending = pass + 1;
            }
        };
    }
};

TEST(BomberRun, NoInputTheFirstSoldierGetsThroughOnClock474)
{
    BomberRun run(Options(0), false);
    ASSERT_EQ(run.rig.Run(), 0);
    const std::string trace = run.rig.Trace();
    const int start = PassOf(trace, "start");
    ASSERT_GT(start, 0) << trace;
    EXPECT_EQ(PassOf(trace, "spawn"), start);
    EXPECT_EQ(PassOf(trace, "breakthrough"), start + 474) << trace;
    EXPECT_EQ(PassOf(trace, "failed"), start + 474 + 41);
    EXPECT_EQ(PassOf(trace, "timeup"), -1);
    EXPECT_EQ(CountOf(trace, "throw"), 0);
    // The fail caption with its jingle, then the scene ends.
    EXPECT_EQ(PassOf(trace, "finished"), PassOf(trace, "failed") + 185);
    const auto output = boost::dynamic_pointer_cast<CSceneBomberOutput>(run.rig.Output());
    ASSERT_TRUE(output);
    EXPECT_EQ(output->m_IsCleared, 0);
}

TEST(BomberRun, BotClearsOnThePinnedSeedAndItsInputReplaysTheSame)
{
    auto options = Options(0);
    BomberRun run(options, true);
    ASSERT_EQ(run.rig.Run(), 0);
    const std::string trace = run.rig.Trace();
    const int start = PassOf(trace, "start");
    EXPECT_EQ(PassOf(trace, "timeup"), start + 3599) << trace;
    EXPECT_EQ(PassOf(trace, "breakthrough"), -1);
    EXPECT_GT(CountOf(trace, "kill"), 20);
    EXPECT_GT(CountOf(trace, "throw"), 10);
    EXPECT_GE(CountOf(trace, "carpet"), 1);
    EXPECT_LE(CountOf(trace, "carpet"), 3);
    const auto output = boost::dynamic_pointer_cast<CSceneBomberOutput>(run.rig.Output());
    ASSERT_TRUE(output);
    EXPECT_EQ(output->m_IsCleared, 1);

    const auto replay = vexatest::ReplayRecordedInput(options, run.rig.RecordedInput());
    EXPECT_EQ(replay.code, 0);
    EXPECT_EQ(replay.trace, trace);
}

} // namespace
