// The title music as a player hears it (no test mode, SDL's "disk" audio): it plays in the menu, and
// a new game fades it to silence within about a second.

#include "SoxCheck.h"
#include "fixtures/TestSupport.h"

#include <gtest/gtest.h>
#include <string>

#ifdef VEXA_CONTENT_GAME_DIR
namespace
{

TEST(GameTitleMusic, ANewGameFadesTheTitleMusicToSilence)
{
    // A right click at pass 100 skips the intro into the menu and starts the music; DOWN focuses new game and
    // Enter released at pass 211 chooses it; the title ends on the next pass and fades the music out
    // over 1000 ms. The program ends 150 passes (2.5 s) after the choice.
    const int choice = 211, passes = choice + 150;
    vexatest::TempDir work;
    const std::string script = "100 down right\n101 up right\n200 keydown Down\n201 keyup Down\n"
                               "210 keydown Return\n211 keyup Return\n";
    ASSERT_EQ(soundtest::RunGameRecording(work, script, passes, 17), 0)
        << vexatest::ReadFile(work / "log.txt");
    const soundtest::SoxStat whole = soundtest::Stat(work / "out.raw", false);
    EXPECT_GT(whole.length, passes / 60.0);
    // The music plays from the skip to the choice (111 passes), then fades.
    const soundtest::SoxStat sound = soundtest::Stat(work / "out.raw", true);
    EXPECT_GT(sound.maximum, 0.05);
    EXPECT_GT(sound.length, (choice - 101) / 60.0);
    // From the end back to the last sound: silence for all but the fade after the choice (the passes
    // after it take 2.5 s or more, as a busy machine only makes them longer).
    const std::string untilSilent = "reverse silence 1 0.001 0.1% ";
    const double silentTail =
        whole.length - soundtest::Stat(work / "out.raw", false, untilSilent + "reverse").length;
    EXPECT_GT(silentTail, (passes - choice) / 60.0 - 1.1 - 0.2);
    // A fade, not a cut: its last 0.4 s are quieter than the 0.4 s half a second before.
    const double last = soundtest::Stat(work / "out.raw", false, untilSilent + "trim 0 0.4").rms;
    const double before = soundtest::Stat(work / "out.raw", false, untilSilent + "trim 0.5 0.4").rms;
    EXPECT_GT(before, 0.0);
    EXPECT_LT(last, before * 0.7);
}

} // namespace
#endif
