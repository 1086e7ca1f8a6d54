// The mini-game frame as a player hears it (no test mode: the real clock, SDL's "disk" audio driver,
// the input script acting on counted passes): over the stub game, the start, go and clear jingles sound
// in their windows after the click, and nothing sounds before it or between the start and go jingles.

#include "SoxCheck.h"

#include "game/app/scene/IGameApp.h"
#include "game/minigame/StubGame.h"
#include "game/minigame/batting/CSceneBatting.h"

#include "fixtures/TestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#ifdef VEXA_CONTENT_GAME_DIR
namespace
{
using minigametest::PassOf;

TEST(MinigameSound, JinglesSoundInTheirWindowsOutsideTheTestMode)
{
    vexatest::TempDir work;
    soundtest::DiskAudio audio(work / "out.raw");
    minigametest::STUBPLAN plan;
    plan.clearAfter = 60;
    auto options = minigametest::RigOptions();
    options.testMode = false;
    minigametest::StubRun run(plan, options);
    run.clickAt = 150;
    ASSERT_EQ(run.Run(), 0);
    const int click = PassOf(run.trace, "click");
    const int go = PassOf(run.trace, "start");
    const int clear = PassOf(run.trace, "cleared");
    ASSERT_EQ(click, 150);
    ASSERT_EQ(go, click + 135);
    ASSERT_EQ(clear, go + 59);
    const int end = run.m_Rig.FinishedPass() + run.m_Rig.GetOptions().passesAfterFinish + 1;
    const soundtest::SoxStat whole = soundtest::Stat(work / "out.raw", false);
    ASSERT_GT(whole.length, end / 60.0);
    // The first sound is the start jingle, one pass after the click: the recording's time of that pass.
    // Everything before it in the recording, the whole start-up and the explanation, is silent.
    const soundtest::SoxStat fromOnset = soundtest::Stat(work / "out.raw", false, "silence 1 0.001 0.5%");
    const double onset = whole.length - fromOnset.length;
    ASSERT_GT(onset, (click - 60) / 60.0);
    // A window of passes [from, to) at the recording's time from that anchor.
    const auto peak = [&](int from, int to)
    {
        char effects[64];
        std::snprintf(effects, sizeof effects, "trim %.3f %.3f", onset + (from - click - 1) / 60.0,
                      (to - from) / 60.0);
        return soundtest::Stat(work / "out.raw", false, effects).maximum;
    };
    EXPECT_GT(peak(click + 1, click + 20), 0.05) << "start jingle";
    EXPECT_LT(peak(click + 60, go - 12), 0.001) << "between the start and go jingles";
    EXPECT_GT(peak(go + 2, go + 20), 0.05) << "go jingle";
    EXPECT_LT(peak(go + 40, clear - 8), 0.001) << "between the go and clear jingles";
    EXPECT_GT(peak(clear + 8, clear + 100), 0.05) << "clear jingle";
}
TEST(MinigameSound, ANoInputBattingRunSoundsThePitchEffectOncePerPitchOutsideTheTestMode)
{
    vexatest::TempDir work;
    soundtest::DiskAudio audio(work / "out.raw");
    auto options = minigametest::RigOptions();
    options.sceneId = SCENE_BATTING;
    options.frameLimit = 9000;
    options.testMode = false;
    vexatest::MinigameRig rig(options);
    int loaded = -1;
    rig.onFrame = [&loaded](vexatest::MinigameRig& r, int pass, CSceneBase* top)
    {
        auto* scene = dynamic_cast<CSceneBatting*>(top);
        if (!scene)
            return;
        // The music under the effects is muted as the config's music switch mutes it; the effects and
        // the jingles keep their volume.
        scene->m_pApp->GetSound().SetMute(Vexa::SOUNDTYPE_BGM, true);
        minigametest::ClickPastExplanation(r, pass, *scene, loaded);
    };
    ASSERT_EQ(rig.Run(), 0);
    const std::string trace = rig.Trace();
    int throws = 0;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        throws += line.find(" throw") != std::string::npos;
    ASSERT_EQ(throws, 10) << trace;
    ASSERT_GT(PassOf(trace, "failed"), 0) << trace;
    // The start and go jingles, one sound a pitch and the fail jingle: no miss sound comes after a
    // pitch that is not swung at.
    const std::vector<double> bursts = soundtest::BurstLengths(work / "out.raw", 0.25);
    std::ostringstream seen;
    for (const double b : bursts)
        seen << b << " ";
    ASSERT_EQ(bursts.size(), 13u) << seen.str();
    // Ten equal sounds of the pitch effect between the jingles, the fail jingle the longest.
    for (std::size_t i = 3; i < 12; ++i)
        EXPECT_NEAR(bursts[i], bursts[2], 0.05) << "pitch " << i - 1 << ": " << seen.str();
    EXPECT_GT(bursts[12], bursts[2] + 0.5) << seen.str();
}
} // namespace
#endif
