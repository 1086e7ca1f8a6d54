// Batting run whole in the game program on the demo data: a bot that swings for the best grade the
// ball's last two positions allow, no input at all, the replay of the bot's input, captured frames.

#include "game/minigame/batting/CSceneBatting.h"
#include "game/minigame/batting/CSceneBattingImpl.h"
#include "game/story/records/MinigameRecords.h"

#include "game/minigame/ProgramReplay.h"
#include "game/minigame/StubGame.h"

#include "support/GoldenFrame.h"
#include "support/MinigameReplay.h"
#include "support/MinigameRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace
{

vexatest::MinigameRig::Options Options(int mode)
{
    auto options = minigametest::RigOptions();
    options.sceneId = SCENE_BATTING;
    options.mode = mode;
    options.frameLimit = 9000;
    return options;
}

// The numbers after each line of the word (with their leading space), in trace order.
std::vector<std::string> Words(const std::string& trace, const std::string& word)
{
    std::vector<std::string> out;
    const auto events = minigametest::Events(trace);
    const auto range = events.equal_range(word);
    for (auto it = range.first; it != range.second; ++it)
        out.push_back(it->second.second);
    return out;
}

struct BatRun
{
    vexatest::MinigameRig rig;
    bool bot;
    bool early = false; // swings at the first pass with any hit: singles
    int loaded = -1;
    int throwPass = -1, swingPass = -1, basesLoadedPass = -1;

    BatRun(const vexatest::MinigameRig::Options& options, bool withBot) : rig(options), bot(withBot)
    {
        rig.onFrame = [this](vexatest::MinigameRig& r, int pass, CSceneBase* top)
        {
            auto* scene = dynamic_cast<CSceneBatting*>(top);
            if (!scene)
                return;
            const CSceneBattingImpl& game = scene->GetImpl();
            minigametest::ClickPastExplanation(r, pass, *scene, loaded);
            if (game.m_Ball.IsInFlight() && throwPass < 0)
                throwPass = pass;
            if (game.m_First && game.m_Second && game.m_Third && basesLoadedPass < 0)
                basesLoadedPass = pass;
            if (!bot || game.m_GameState != BATTINGSTATE_PITCH || !game.m_Ball.IsInFlight() ||
                game.m_Batter.m_Stance == CBatter::STANCE_SWING)
            {
                if (pass == swingPass && swingPass >= 0)
                    r.Queue("up left");
                return;
            }
            // The grade of a swing on the next pass, against the best of the passes after it if the ball
            // keeps its last step.
            const float previous = game.m_Ball.GetPreviousX(), x = game.m_Ball.GetX();
            const float step = x - previous;
            const int now = CSceneBattingImpl::JudgeSwing(previous, x);
            int best = now;
            for (int k = 1; k <= 40; ++k)
                best = std::max(best, CSceneBattingImpl::JudgeSwing(previous + k * step, x + k * step));
            if (now > 0 && (now == best || early))
            {
                r.Queue("down left");
                swingPass = pass + 1;
            }
        };
    }
};

TEST(BattingRun, BotClearsModeZeroWithEightHomeRunsThenThreeTriples)
{
    auto options = Options(0);
    BatRun run(options, true);
    ASSERT_EQ(run.rig.Run(), 0);
    const std::string trace = run.rig.Trace();
    const std::vector<std::string> swings = Words(trace, "swing");
    std::vector<std::string> expected(8, " 4");
    expected.insert(expected.end(), 3, " 3");
    EXPECT_EQ(swings, expected) << trace;
    EXPECT_EQ(Words(trace, "cleared").size(), 1u);
    EXPECT_EQ(Words(trace, "finished"), (std::vector<std::string>{" 1"}));
    const auto output = boost::dynamic_pointer_cast<CSceneBattingOutput>(run.rig.Output());
    ASSERT_TRUE(output);
    EXPECT_EQ(output->m_IsCleared, 1);
    // The last count is of score 9 with the runner from third coming home: the pitch of score 10 is
    // prepared (no steps) and the game ends.
    const std::vector<std::string> pitches = Words(trace, "pitch");
    EXPECT_EQ(pitches.back(), " 10 10");

    // Replayed without the bot: the same trace.
    const auto replay = vexatest::ReplayRecordedInput(options, run.rig.RecordedInput());
    EXPECT_EQ(replay.code, 0);
    EXPECT_EQ(replay.trace, trace);
    EXPECT_EQ(replay.recorded, run.rig.RecordedInput());
#ifdef VEXA_CONTENT_GAME_DIR
    // Script 319 in its chapter, 2108 in every other.
    minigametest::ExpectDecisionsThroughProgram(run.rig, {{300, "5 1 -> 3 319"}, {2100, "5 1 -> 3 2108"}});
#endif
}

TEST(BattingRun, NoInputGivesTenPitchesAndTheFail)
{
    BatRun run(Options(0), false);
    ASSERT_EQ(run.rig.Run(), 0);
    const std::string trace = run.rig.Trace();
    EXPECT_EQ(Words(trace, "throw").size(), 10u);
    EXPECT_TRUE(Words(trace, "swing").empty());
    const std::vector<std::string> counts = Words(trace, "count");
    ASSERT_EQ(counts.size(), 10u);
    EXPECT_EQ(counts.front(), " 0 10");
    EXPECT_EQ(counts.back(), " 0 1");
    EXPECT_EQ(Words(trace, "failed").size(), 1u);
    EXPECT_EQ(Words(trace, "finished"), (std::vector<std::string>{" 0"}));
    // The ball leaves the hand 110 passes after the pitch is prepared on the start pass.
    const int start = minigametest::PassOf(trace, "start"), firstThrow = minigametest::PassOf(trace, "throw");
    EXPECT_EQ(firstThrow, start + 110);
#ifdef VEXA_CONTENT_GAME_DIR
    minigametest::ExpectDecisionsThroughProgram(run.rig, {{399, "5 0 -> 3 320"}, {0, "5 0 -> 3 2108"}});
#endif
}

TEST(BattingRun, CapturedFramesOfAFlightASwingAndLoadedBases)
{
    // A bot swinging at the first pass with any hit: three singles load the bases.
    struct SHOT
    {
        int pass;
        const char* name;
        std::uint64_t hash;
    };
    const std::vector<SHOT> shots = {{340, "batting_flight", 0xb18a8af9359f3b89ull},
                                     {412, "batting_swing", 0x216461f9b07a1b72ull},
                                     {1060, "batting_loaded", 0x4f0fd8c5ca82a750ull}};
    auto options = Options(0);
    for (const SHOT& s : shots)
        options.captures.insert(s.pass);
    BatRun run(options, true);
    run.early = true;
    ASSERT_EQ(run.rig.Run(), 0);
    EXPECT_EQ(run.throwPass, 312);
    EXPECT_GT(run.basesLoadedPass, 1000);
    EXPECT_LT(run.basesLoadedPass, 1060);
    for (const SHOT& s : shots)
        vexatest::ExpectFrame(run.rig.CaptureOf(s.pass), s.hash, s.name);
}

TEST(BattingRun, ModeOneBotRunReplaysTheSame)
{
    auto options = Options(1);
    BatRun run(options, true);
    ASSERT_EQ(run.rig.Run(), 0);
    const std::string trace = run.rig.Trace();
    EXPECT_EQ(Words(trace, "finished").size(), 1u) << trace;
    EXPECT_FALSE(Words(trace, "swing").empty());
    const auto replay = vexatest::ReplayRecordedInput(options, run.rig.RecordedInput());
    EXPECT_EQ(replay.trace, trace);
}

} // namespace
