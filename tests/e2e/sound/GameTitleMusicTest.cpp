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
    // A right click skips the intro into the menu and starts the music; DOWN focuses new game and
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
    // The music plays in the menu, before the choice.
    const soundtest::SoxStat menu = soundtest::Stat(work / "out.raw", false, "trim 2.5 0.8");
    EXPECT_GT(menu.maximum, 0.05);
    // From the end back to the last sound: silence for all but the fade after the choice.
    const soundtest::SoxStat untilSilent =
        soundtest::Stat(work / "out.raw", false, "reverse silence 1 0.001 0.1% reverse");
    const double silentTail = whole.length - untilSilent.length;
    const double afterChoice = (passes - choice) / 60.0;
    EXPECT_GT(silentTail, afterChoice - 1.1 - 0.2);
    EXPECT_LT(silentTail, afterChoice - 0.4);
}

} // namespace
#endif
