// Bomber run whole in the game program on the demo data: no input (the first soldier gets through), a
// bot that throws at approaching soldiers and calls carpet runs, the replay of its input.

#include "game/minigame/bomber/CSceneBomber.h"
#include "game/minigame/bomber/CSceneBomberImpl.h"
#include "game/story/records/MinigameRecords.h"

#include "game/minigame/ProgramReplay.h"
#include "game/minigame/StubGame.h"

#include "support/GoldenFrame.h"
#include "support/MinigameReplay.h"
#include "support/MinigameRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

namespace
{

using minigametest::PassOf;

vexatest::MinigameRig::Options Options(int mode)
{
    auto options = minigametest::RigOptions();
    options.sceneId = SCENE_BOMBER;
    options.mode = mode;
    options.frameLimit = 5000;
    return options;
}

// Events has to keep repeated words for this count to work: the bot test expects more than 20
// kills, and a set of distinct words would give one at most.
int CountOf(const std::string& trace, const std::string& word)
{
    return static_cast<int>(minigametest::Events(trace).count(word));
}

// Drives one run through the rig's per-pass callback. The callback holds this, so the object must
// stay where it was built, and look has to be set before rig.Run().
struct BomberRun
{
    vexatest::MinigameRig rig;
    bool bot;
    int loaded = -1;
    // Far enough below zero that the 12-pass gap between throws is already met for the first one.
    int lastThrow = -1000;
    int pending = -1; // the pass whose button goes up
    // Optional. It runs ahead of the bot's decision, but is skipped on a pass where the bot lets
    // its button go, because that branch returns first.
    std::function<void(int pass, const CSceneBomberImpl& game)> look;

    BomberRun(const vexatest::MinigameRig::Options& options, bool withBot) : rig(options), bot(withBot)
    {
        rig.onFrame = [this](vexatest::MinigameRig& r, int pass, CSceneBase* top)
        {
            auto* scene = dynamic_cast<CSceneBomber*>(top);
            if (!scene)
                return;
            minigametest::ClickPastExplanation(r, pass, *scene, loaded);
            if (pass == pending)
            {
                // Both buttons go up because pending does not record which one was pressed.
                // Returning here keeps a new press out of the same pass, so the game sees separate
                // clicks.
                r.Queue("up left");
                r.Queue("up right");
                return;
            }
            const CSceneBomberImpl& game = scene->GetImpl();
            if (look)
                look(pass, game);
            if (!bot || game.m_Phase != BOMBERPHASE_PLAY)
                return;
            const CBomber& bomber = game.m_Bomber;
            bool carpet = false, aim = false;
            for (const auto& soldier : game.m_Soldiers.m_Soldiers)
            {
                if (soldier->m_X < 400 && bomber.m_Carpets > 0 && bomber.m_BombList.m_CarpetCounter == 0)
                    carpet = true;
                // Lane lines lie 62 apart (384 for lane 2, 508 for lane 4), so a reach of 30
                // either way matches one lane at most.
                if (soldier->m_X > bomber.m_X + 100 && std::fabs(soldier->m_Y - bomber.m_Y) <= 30)
                    aim = true;
            }
            // A carpet run goes before a throw: a soldier left of 400 is the more urgent case. One
            // press is queued per pass at most.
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
    // The first soldier appears on the start pass itself, so the offsets below count from his
    // spawn as well.
    EXPECT_EQ(PassOf(trace, "spawn"), start);
    EXPECT_EQ(PassOf(trace, "breakthrough"), start + 474) << trace;
    // The bomber's fall takes 41 frames before the failure is traced; BomberTest counts the same
    // 41 on the bare game object.
    EXPECT_EQ(PassOf(trace, "failed"), start + 474 + 41);
    EXPECT_EQ(PassOf(trace, "timeup"), -1);
    EXPECT_EQ(CountOf(trace, "throw"), 0);
    // The fail caption with its jingle, then the scene ends.
    EXPECT_EQ(PassOf(trace, "finished"), PassOf(trace, "failed") + 185);
    const auto output = boost::dynamic_pointer_cast<CSceneBomberOutput>(run.rig.Output());
    ASSERT_TRUE(output);
    EXPECT_EQ(output->m_IsCleared, 0);
#ifdef VEXA_CONTENT_GAME_DIR
    // In its chapter the fail plays script 411; elsewhere nothing is chosen and the field map opens.
    minigametest::ExpectDecisionsThroughProgram(run.rig,
                                                {{420, "13 0 -> 3 411"}, {0, "13 0 none -> 8 1 52 1"}});
#endif
}

struct SHOT
{
    int pass;
    const char* name;
    std::uint64_t hash;
};

TEST(BomberRun, BotClearsOnThePinnedSeedAndItsInputReplaysTheSame)
{
    auto options = Options(0);
    // The pass numbers are repeated as literals in look below, so a shot that moves must be
    // changed in both places. The hashes also depend on the seed and on the bot's choices.
    const std::vector<SHOT> shots = {{345, "bomber_refill", 0xa2b08f728be093aull},
                                     {380, "bomber_burst", 0xea495f76258a7143ull},
                                     {2010, "bomber_carpet", 0x7b89c41b1a10ad55ull}};
    // The rig is built from these options, so the captures must be in them first. The replay later
    // takes the same options.
    for (const SHOT& s : shots)
        options.captures.insert(s.pass);
    BomberRun run(options, true);
    int refill = 0, bursts = 0, carpetBombs = 0;
    run.look = [&](int pass, const CSceneBomberImpl& game)
    {
        // These samples prove that the captured frame really contains what its name says, so a
        // hash is not pinned on an empty scene.
        if (pass == 345)
            refill = game.m_Bomber.m_RefillPoint;
        if (pass == 380)
            for (const auto& b : game.m_Bomber.m_BombList.m_Bombs)
                bursts += b->m_State == BOMBSTATE_BURST;
        if (pass == 2010)
            carpetBombs = static_cast<int>(game.m_Bomber.m_BombList.m_Bombs.size());
    };
    ASSERT_EQ(run.rig.Run(), 0);
    EXPECT_EQ(refill, 1);
    EXPECT_GE(bursts, 1);
    // Five bombs make one column of a carpet run, as the ten in two columns of the next test show.
    EXPECT_GE(carpetBombs, 5);
    for (const SHOT& s : shots)
        vexatest::ExpectFrame(run.rig.CaptureOf(s.pass), s.hash, s.name);
    const std::string trace = run.rig.Trace();
    const int start = PassOf(trace, "start");
    // The start pass is itself a play frame, so the 3600th and last one falls on start + 3599.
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
#ifdef VEXA_CONTENT_GAME_DIR
    minigametest::ExpectDecisionsThroughProgram(run.rig, {{420, "13 1 -> 3 410"}});
#endif
}

TEST(BomberRun, ACarpetRunFreezesWhenTheBomberIsShotDown)
{
    // A carpet run called 440 passes into play is still falling when the first soldier gets through.
    auto options = Options(0);
    // The captures and the staged click need pass numbers before the run exists, so the start is
    // fixed here and checked against the trace afterwards. Down comes to 676 and the captured pass
    // to 696.
    const int start = 202, down = start + 474;
    options.captures.insert(down + 20);
    BomberRun run(options, false);
    int frozen = 0, falling = -1;
    run.look = [&](int pass, const CSceneBomberImpl& game)
    {
        // Queued input reaches the game one pass later: pressed here on pass 641, the carpet is
        // traced on 642.
        if (pass == start + 439)
            run.rig.Queue("down right");
        if (pass == start + 440)
            run.rig.Queue("up right");
        if (pass == down + 20)
            for (const auto& b : game.m_Bomber.m_BombList.m_Bombs)
                frozen += b->m_State == BOMBSTATE_FROZEN;
        // It begins at -1, so the 0 expected below also proves that this pass was looked at.
        if (pass == down + 20)
            falling = game.m_Bomber.m_BombList.m_CarpetRun;
    };
    ASSERT_EQ(run.rig.Run(), 0);
    const std::string trace = run.rig.Trace();
    EXPECT_EQ(PassOf(trace, "start"), start);
    EXPECT_EQ(PassOf(trace, "carpet"), start + 440);
    EXPECT_EQ(PassOf(trace, "breakthrough"), down);
    EXPECT_EQ(frozen, 10); // two columns had dropped
    EXPECT_EQ(falling, 0);
    vexatest::ExpectFrame(run.rig.CaptureOf(down + 20), 0xa1ebcf6ca7b439dcull, "bomber_frozen");
}

} // namespace
