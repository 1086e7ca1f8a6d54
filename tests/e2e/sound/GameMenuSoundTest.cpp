// The game program as a player runs it (no test mode: the real clock, SDL's "disk" audio driver for the
// sound card), the input script acting on counted passes in real time: Esc over the game scene opens the
// menu with its sound, heard at the pass it was pressed.

#include "SoxCheck.h"
#include "fixtures/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#ifdef VEXA_CONTENT_GAME_DIR
namespace
{
namespace fs = std::filesystem;

// Runs the program over the game placeholder for the given passes; the exit code.
int RunGame(const vexatest::TempDir& work, const std::string& script, int passes)
{
    return soundtest::RunGameRecording(work, script, passes, 3);
}

TEST(GameMenuSound, EscOverTheGameSoundsTheMenuOpeningAtItsPass)
{
    // Without a key the game scene is silent.
    vexatest::TempDir quiet;
    ASSERT_EQ(RunGame(quiet, "", 160), 0) << vexatest::ReadFile(quiet / "log.txt");
    const soundtest::SoxStat silence = soundtest::Stat(quiet / "out.raw", false);
    EXPECT_GT(silence.length, 160 / 60.0);
    EXPECT_LT(silence.maximum, 0.001);

    // Esc at pass 100 of 200: the two notes (0.27 s, the tail of the second dies away under the trim
    // level) start 100 passes, 1.67 s, before the program ends.
    vexatest::TempDir work;
    ASSERT_EQ(RunGame(work, "100 keydown Escape\n101 keyup Escape\n", 200), 0)
        << vexatest::ReadFile(work / "log.txt");
    const soundtest::SoxStat whole = soundtest::Stat(work / "out.raw", false);
    const soundtest::SoxStat fromOnset = soundtest::Stat(work / "out.raw", false, "silence 1 0.001 0.5%");
    const soundtest::SoxStat sound = soundtest::Stat(work / "out.raw", true);
    EXPECT_GT(sound.maximum, 0.1);
    EXPECT_GT(sound.length, 0.15);
    EXPECT_LT(sound.length, 0.28);
    EXPECT_GT(whole.length, 200 / 60.0);
    EXPECT_NEAR(fromOnset.length, 100 / 60.0, 0.2);
}
} // namespace
#endif
