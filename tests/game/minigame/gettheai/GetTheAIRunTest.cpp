#include "game/minigame/gettheai/CSceneGetTheAI.h"

#include "../ProgramReplay.h"
#include "../StubGame.h"

#include "game/app/scene/IGameApp.h"
#include "support/GoldenFrame.h"
#include "support/MinigameRig.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{

using minigametest::Events;
using minigametest::PassOf;

// The road game on the demo data through the whole game program, clicked when it has loaded; with the
// bot on, the hero is steered away from what flies at him by holding the buttons.
struct AiRun
{
    AiRun(int mode, int life, bool bot, std::set<int> captures = {}, int frameLimit = 4800) : m_Bot(bot)
    {
        auto options = minigametest::RigOptions();
        options.sceneId = SCENE_GETTHEAI;
        options.mode = mode;
        options.life = life;
        options.frameLimit = frameLimit;
        options.captures = std::move(captures);
        m_Rig = std::make_unique<vexatest::MinigameRig>(options);
        m_Rig->onFrame = [this](vexatest::MinigameRig& rig, int pass, CSceneBase* top)
        { OnFrame(rig, pass, top); };
    }

    void OnFrame(vexatest::MinigameRig& rig, int pass, CSceneBase* top)
    {
        auto* scene = dynamic_cast<CSceneGetTheAI*>(top);
        if (!scene)
            return;
        CSceneGetTheAIImpl& game = *scene->m_pImpl;
        if (loaded < 0 && scene->m_BlackFade.nowstep > 0)
            loaded = pass;
        if (loaded < 0)
            return;
        if (pass == loaded + 5)
            rig.Queue("down left");
        if (pass == loaded + 6)
            rig.Queue("up left");
        if (game.m_State == GETTHEAISTATE_DOWN && downPass < 0)
        {
            downPass = pass;
            musicAtDown = scene->m_pApp->GetBGMPlayer().IsPlaying();
        }
        for (const auto& bullet : game.m_Bullets)
            if (auto* tama = dynamic_cast<CTamaNormal*>(bullet.get()))
                kinds.insert(tama->m_Kind);
        maxBullets = std::max(maxBullets, static_cast<int>(game.m_Bullets.size()));
        for (const auto& cannon : game.m_Ai.m_Cannons)
        {
            // The pass a fan has flown 20 frames, and the pass a spiral has fired its twelfth shot.
            if (fanFired < 0 && dynamic_cast<CHoudaiNWay*>(cannon.get()) && cannon->m_IsFinished)
                fanFired = pass;
            if (auto* spiral = dynamic_cast<CHoudaiNWay2*>(cannon.get());
                spiral && spiral12 < 0 && spiral->m_Speed == 4.0f && spiral->m_Fired == 12)
                spiral12 = pass;
        }
        // A run cut short by its frame limit lets go of the buttons first, so that the next run in this
        // process starts with none held.
        if (pass + 2 >= rig.GetOptions().frameLimit)
            Release(rig);
        else if (m_Bot && (game.m_State == GETTHEAISTATE_PLAY || game.m_State == GETTHEAISTATE_TIMEUP))
            Steer(rig, game);
    }

    // Frames within which a bullet would touch the hero's box standing at x.
    static int Danger(CSceneGetTheAIImpl& game, int x)
    {
        int danger = 0;
        for (const auto& bullet : game.m_Bullets)
        {
            auto* tama = dynamic_cast<CTamaNormal*>(bullet.get());
            if (!tama)
                continue;
            for (int k = 0; k <= 40; ++k)
            {
                // The box moved by -k steps is the bullet moved by k steps.
                const int dx = static_cast<int>(tama->m_VX * static_cast<float>(k));
                const int dy = static_cast<int>(tama->m_VY * static_cast<float>(k));
                if (bullet->HitTest(x - 17 - dx, 522 - dy, 34, 78))
                {
                    danger += 41 - k;
                    break;
                }
            }
        }
        return danger;
    }

    void Release(vexatest::MinigameRig& rig)
    {
        if (held == -1)
            rig.Queue("up left");
        if (held == 1)
            rig.Queue("up right");
        held = 0;
    }

    void Steer(vexatest::MinigameRig& rig, CSceneGetTheAIImpl& game)
    {
        const int x = game.m_Hero.m_X;
        int best = x, bestScore = 1 << 30;
        for (int p = 48; p <= 752; p += 4)
        {
            const int score = Danger(game, p) * 100 + std::abs(p - x);
            if (score < bestScore)
            {
                bestScore = score;
                best = p;
            }
        }
        const int want = best < x ? -1 : best > x ? 1 : 0;
        if (want == held)
            return;
        if (held == -1)
            rig.Queue("up left");
        if (held == 1)
            rig.Queue("up right");
        if (want == -1)
            rig.Queue("down left");
        if (want == 1)
            rig.Queue("down right");
        held = want;
    }

    int Run()
    {
        const int code = m_Rig->Run();
        for (const int pass : m_Rig->GetOptions().captures)
            if (auto image = vexatest::ReadPng(m_Rig->CaptureOf(pass)))
                pictures[pass] = *image;
        trace = m_Rig->Trace();
        return code;
    }

    bool m_Bot;
    int held = 0;
    std::unique_ptr<vexatest::MinigameRig> m_Rig;
    int loaded = -1;
    int downPass = -1;
    bool musicAtDown = true;
    int maxBullets = 0;
    int fanFired = -1, spiral12 = -1;
    std::set<int> kinds;
    std::string trace;
    std::map<int, vexatest::Image> pictures;
};

int Count(const std::string& trace, const std::string& word)
{
    int n = 0;
    for (const auto& [w, value] : Events(trace))
        n += w == word;
    return n;
}

TEST(GetTheAIRun, OneLifeAndNoInputFallsAtTheFirstHit)
{
    AiRun run(0, 1, false);
    ASSERT_EQ(run.Run(), 0);
    const int click = PassOf(run.trace, "click");
    const int start = PassOf(run.trace, "start");
    EXPECT_EQ(start - click, 314) << "the start caption waits 180 frames";
    const int hit = PassOf(run.trace, "hit");
    ASSERT_GT(hit, start);
    EXPECT_EQ(PassOf(run.trace, "down"), hit);
    EXPECT_EQ(run.downPass, hit);
    EXPECT_FALSE(run.musicAtDown) << "the music stops on the frame of the hit";
    EXPECT_EQ(PassOf(run.trace, "failed"), hit + 61) << "on the sixtieth frame of the down state";
    EXPECT_EQ(Count(run.trace, "hit"), 1);
    EXPECT_EQ(PassOf(run.trace, "cleared"), -1);
    ASSERT_TRUE(run.m_Rig->Output());
    EXPECT_EQ(boost::dynamic_pointer_cast<CSceneGetTheAIOutput>(run.m_Rig->Output())->m_IsCleared, 0);
    // The first cannon came on the first throw frame with period 33 or 60 and fired within 30 frames.
    const auto events = Events(run.trace);
    const auto cannon = events.find("cannon");
    ASSERT_NE(cannon, events.end());
    const auto bullets = events.find("bullets");
    ASSERT_NE(bullets, events.end());
    EXPECT_GE(bullets->second.first - cannon->second.first, 2);
    EXPECT_LE(bullets->second.first - cannon->second.first, 30);
}

// Each mode in a test of its own, so that each long run has its own time limit.
class GetTheAIDodgingRun : public testing::TestWithParam<int>
{
};

TEST_P(GetTheAIDodgingRun, WithEightLivesSurvivesAndItsInputReplaysTheSameRun)
{
    const int mode = GetParam();
    AiRun run(mode, 8, true);
    ASSERT_EQ(run.Run(), 0);
    EXPECT_LT(Count(run.trace, "hit"), 8);
    const int start = PassOf(run.trace, "start");
    const int timeup = PassOf(run.trace, "timeup");
    EXPECT_EQ(timeup - start, 3599);
    const int survived = PassOf(run.trace, "survived");
    // The last bullet leaves, then the road slows down for 60 frames.
    EXPECT_GE(survived - timeup, 61);
    EXPECT_EQ(PassOf(run.trace, "cleared"), survived + 91) << "on state frame 90";
    EXPECT_EQ(PassOf(run.trace, "failed"), -1);
    ASSERT_TRUE(run.m_Rig->Output());
    EXPECT_EQ(boost::dynamic_pointer_cast<CSceneGetTheAIOutput>(run.m_Rig->Output())->m_IsCleared, 1);
    // Every kind of bullet flew, the spiral's volleys among them.
    EXPECT_EQ(run.kinds.size(), 9u);
    EXPECT_GT(run.maxBullets, 20);
    // No cannon after time is up.
    for (const auto& [w, value] : Events(run.trace))
        if (w == "cannon")
        {
            EXPECT_LT(value.first, timeup);
        }
    EXPECT_EQ(minigametest::ReplayThroughProgram(*run.m_Rig), run.trace) << "the recorded input replayed";
}

INSTANTIATE_TEST_SUITE_P(BothModes, GetTheAIDodgingRun, testing::Values(0, 1));

TEST(GetTheAIRun, CapturedFramesShowTheRoadItsSidesAndTheBlinkingLife)
{
    AiRun probe(0, 1, false);
    ASSERT_EQ(probe.Run(), 0);
    const int start = PassOf(probe.trace, "start"), hit = PassOf(probe.trace, "hit");
    ASSERT_GT(hit, start);
    struct SHOT
    {
        int pass;
        const char* name;
        std::uint64_t hash;
    };
    const SHOT shots[] = {{start + 20, "gettheai_road", 0xa85200f58a138c9bull},
                          {hit, "gettheai_blink_on", 0xdbacbade57854f19ull},
                          {hit + 10, "gettheai_blink_off", 0x295a2a1a2fd34c88ull}};
    std::set<int> passes;
    for (const SHOT& s : shots)
        passes.insert(s.pass);
    AiRun run(0, 1, false, passes);
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(PassOf(run.trace, "hit"), hit) << "the same run";
    for (const SHOT& s : shots)
    {
        ASSERT_TRUE(run.pictures.count(s.pass)) << s.name;
        vexatest::ExpectFrame(run.pictures[s.pass], s.hash, s.name);
    }
    // Both roadsides are the green strip; the lost life blinks at the first place.
    for (const int x : {75, 700})
    {
        const std::uint32_t side = minigametest::PixelOf(run.pictures[start + 20], x, 300);
        EXPECT_GT(side >> 8 & 0xFF, side >> 16) << x;
    }
    EXPECT_NE(minigametest::PixelOf(run.pictures[hit], 30, 30),
              minigametest::PixelOf(run.pictures[hit + 10], 30, 30));
}

TEST(GetTheAIRun, CapturedFramesShowAFanAndTheSpiral)
{
    // The dodging bot's run in mode 1: four-way fans from the first second, the spirals from t 2400.
    AiRun probe(1, 8, true, {}, 3400);
    ASSERT_EQ(probe.Run(), 0);
    ASSERT_GT(probe.fanFired, 0);
    ASSERT_GT(probe.spiral12, probe.fanFired);
    struct SHOT
    {
        int pass;
        const char* name;
        std::uint64_t hash;
    };
    const SHOT shots[] = {{probe.fanFired + 20, "gettheai_fan", 0x5ecaf4a3f9f2c257ull},
                          {probe.spiral12, "gettheai_spiral", 0x84d2bd39432f504aull}};
    std::set<int> passes;
    for (const SHOT& s : shots)
        passes.insert(s.pass);
    AiRun run(1, 8, true, passes, probe.spiral12 + 2);
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(run.spiral12, probe.spiral12) << "the same run";
    for (const SHOT& s : shots)
    {
        ASSERT_TRUE(run.pictures.count(s.pass)) << s.name;
        vexatest::ExpectFrame(run.pictures[s.pass], s.hash, s.name);
    }
}

} // namespace
