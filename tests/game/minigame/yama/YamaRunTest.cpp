// Yama run in the game program: seeded and left alone, the player is hit, the camera shakes within its
// bounds until state frame 20, the game fails on frame 60 and the fall picture rises; the pictures match
// the ones looked at once.

#include "YamaDodger.h"

#include "game/minigame/ProgramReplay.h"
#include "game/minigame/StubGame.h"
#include "game/minigame/yama/CSceneYama.h"
#include "game/story/records/MinigameRecords.h"

#include "support/GoldenFrame.h"
#include "support/MinigameRig.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace YamaRules;
constexpr int CLICK = 100;

struct SHOT
{
    int pass;
    const char* name;
    std::uint64_t hash;
};

class YamaRun
{
public:
    YamaRun(int mode, std::set<int> captures = {}, bool dodge = false,
            std::function<void(vexatest::MinigameRig::Options&)> adjust = {})
        : m_Dodge(dodge)
    {
        auto options = minigametest::RigOptions();
        options.sceneId = SCENE_YAMA;
        options.mode = mode;
        options.frameLimit = 4400;
        options.captures = std::move(captures);
        if (adjust)
            adjust(options);
        rig = std::make_unique<vexatest::MinigameRig>(options);
        rig->onFrame = [this](vexatest::MinigameRig& r, int pass, CSceneBase* top) { Look(r, pass, top); };
    }

    int Run()
    {
        const int code = rig->Run();
        trace = rig->Trace();
        return code;
    }

    std::unique_ptr<vexatest::MinigameRig> rig;
    std::string trace;
    std::map<std::string, int> firstPass;
    std::vector<Vexa::VECTOR3DF> shakes; // the shake offsets seen in the hit state, by state frame
    std::vector<int> fallY;              // the fall picture's y in the fallen state, by state frame
    int hitStateFrames = 0;
    int climbPasses = 0; // passes after which the player was still climbing
    int presses = 0;

private:
    void Look(vexatest::MinigameRig& r, int pass, CSceneBase* top)
    {
        auto* scene = dynamic_cast<CSceneYama*>(top);
        if (!scene)
            return;
        CSceneYamaImpl& game = *scene->m_pImpl;
        const bool climbing = scene->m_State == MINIGAMESTATE_PLAY && game.m_State == YAMASTATE_CLIMB;
        climbPasses += climbing;
        if (!m_Release.empty())
        {
            r.Queue(m_Release);
            m_Release.clear();
            return;
        }
        if (pass + 1 == CLICK)
        {
            r.Queue("down left");
            m_Release = "up left";
            return;
        }
        if (m_Dodge && climbing)
        {
            const int press = m_Dodger.Decide(game);
            if (press != 0)
            {
                r.Queue(press < 0 ? "down left" : "down right");
                m_Release = press < 0 ? "up left" : "up right";
                ++presses;
            }
        }
        const auto seen = [&](const std::string& name)
        {
            if (!firstPass.count(name))
                firstPass[name] = pass;
        };
        switch (game.m_State)
        {
        case YAMASTATE_CLIMB:
            if (game.m_Boulders.size() >= 2)
                seen("boulders");
            break;
        case YAMASTATE_HIT:
            seen("hit");
            if (game.m_StateFrame == 10)
                seen("hit10");
            if (game.m_Camera.IsShaking())
                shakes.push_back(game.m_Camera.GetShakeOffset());
            hitStateFrames = game.m_StateFrame;
            break;
        case YAMASTATE_FALLEN:
            fallY.push_back(game.m_Fall.y);
            if (game.m_StateFrame == 80)
                seen("fallen80");
            break;
        default:
            break;
        }
    }

    std::string m_Release;
    bool m_Dodge;
    yamatest::YamaDodger m_Dodger;
};

int Cleared(const vexatest::MinigameRig& rig)
{
    auto* out = dynamic_cast<CSceneMinigameOutput*>(rig.Output().get());
    return out ? out->m_IsCleared : -1;
}

TEST(YamaRun, LeftAloneIsHitShakesFailsAndFalls)
{
    const std::vector<SHOT> shots = {{420, "climbing", 0xf2266a5a4af63e94ull},
                                     {499, "hit", 0xc9fa1f26b24e1d63ull},
                                     {629, "fallen", 0x301b53ca84d4c275ull}};
    std::set<int> passes;
    for (const SHOT& s : shots)
        passes.insert(s.pass);
    YamaRun run(0, passes);
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(run.firstPass["hit10"], 499);
    EXPECT_EQ(run.firstPass["fallen80"], 629);
    for (const SHOT& s : shots)
        vexatest::ExpectFrame(run.rig->CaptureOf(s.pass), s.hash, std::string("yama_") + s.name);
    const int hit = minigametest::PassOf(run.trace, "hit");
    ASSERT_GT(hit, 0);
    EXPECT_EQ(minigametest::PassOf(run.trace, "failed"), hit + 60);
    EXPECT_EQ(minigametest::PassOf(run.trace, "timeup"), -1);
    EXPECT_EQ(Cleared(*run.rig), 0);
    ASSERT_EQ(run.shakes.size(), 20u); // the hit frame and state frames 1 to 19
    for (const Vexa::VECTOR3DF& o : run.shakes)
    {
        EXPECT_LE(std::fabs(o.x), 10.0f);
        EXPECT_LE(std::fabs(o.y), 5.0f);
        EXPECT_EQ(o.z, 0.0f);
    }
    ASSERT_GT(run.fallY.size(), 100u);
    for (std::size_t f = 1; f < run.fallY.size(); ++f)
        EXPECT_EQ(run.fallY[f] - run.fallY[f - 1], f >= 41 ? 3 : 0) << f;
#ifdef VEXA_CONTENT_GAME_DIR
    // Script 250 in its chapter, 2105 in every other.
    minigametest::ExpectDecisionsThroughProgram(*run.rig, {{200, "7 0 -> 3 250"}, {0, "7 0 -> 3 2105"}});
#endif
}

TEST(YamaRun, ItsLoadedPassAndTraceAreTheSameWhetherTheStorageThreadRunsAheadOrLags)
{
    // The pass the scene first finds its files loaded, and the start caption's letters flying in 30
    // passes after the click.
    constexpr int LOADED_PASS = 63;
    constexpr std::uint64_t START_HASH = 0xc3df17dfa81a0f06ull;
    // The same seeded run, left alone until its hit, three times: the storage thread as it comes, done
    // with each load before the game thread goes on (so a load could be seen in the frame that posted
    // it), and slowed down (so a load could be seen a frame late). The test mode's frames must not care.
    using Timing = vexatest::MinigameRig::StorageTiming;
    const struct
    {
        const char* name;
        Timing timing;
    } cases[] = {{"as it comes", Timing::AsItComes}, {"ahead", Timing::Ahead}, {"slow", Timing::Slow}};
    std::string first;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        YamaRun run(0, {CLICK + 30}, false,
                    [&](vexatest::MinigameRig::Options& o)
                    {
                        o.storageTiming = c.timing;
                        o.frameLimit = CLICK + 40;
                    });
        ASSERT_EQ(run.Run(), 0);
        EXPECT_EQ(minigametest::PassOf(run.trace, "loaded"), LOADED_PASS);
        vexatest::ExpectFrame(run.rig->CaptureOf(CLICK + 30), START_HASH,
                              std::string("yama_timing_") + c.name);
        if (first.empty())
            first = run.trace;
        else
            EXPECT_EQ(run.trace, first);
    }
}

class YamaDodgingRun : public testing::TestWithParam<int>
{
};

TEST_P(YamaDodgingRun, ClearsWhenTheTimeIsUpAndItsInputReplaysTheSameRun)
{
    YamaRun run(GetParam(), {}, true);
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(minigametest::PassOf(run.trace, "hit"), -1);
    const int start = minigametest::PassOf(run.trace, "start");
    const int timeup = minigametest::PassOf(run.trace, "timeup");
    ASSERT_GT(start, 0);
    // 3600 climbing frames, the start's pass running the first.
    EXPECT_EQ(timeup - start, PLAY_FRAMES - 1);
    EXPECT_EQ(run.climbPasses, PLAY_FRAMES - 1);
    EXPECT_EQ(minigametest::PassOf(run.trace, "cleared"), timeup);
    EXPECT_EQ(minigametest::PassOf(run.trace, "failed"), -1);
    EXPECT_EQ(Cleared(*run.rig), 1);
    EXPECT_GT(run.presses, 10) << "it had to dodge";
    // The recorded input replayed through the program gives the same trace and the decision after a clear:
    // script 252 in its chapter, 2106 in every other (one clock a mode, to keep the runs short).
    if (GetParam() == 0)
        minigametest::ExpectDecisionsThroughProgram(*run.rig, {{200, "7 1 -> 3 252"}});
    else
        minigametest::ExpectDecisionsThroughProgram(*run.rig, {{0, "7 1 -> 3 2106"}});
}

INSTANTIATE_TEST_SUITE_P(BothModes, YamaDodgingRun, testing::Values(0, 1));

} // namespace
