// The scene log of the game program on the demo data set: a new game from the title, the end of its
// first scene that chooses nothing and the fallback's field map, whose end is decided from its own
// pending record.

#include "support/ProgramRun.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

std::string Line(int pass, const std::string& what)
{
    return std::to_string(pass) + " " + what + "\n";
}

#ifdef VEXA_CONTENT_GAME_DIR
TEST(SceneLogRun, ANewGameStartsScript100AndEmptyDecisionsTakeTheFieldMapOfThePlace)
{
    // The title leaves its loading state on pass 62; a right click shows its menu, the first button
    // (at 180, 322 on the screen, window pixels in the 1024 x 768 test window) starts a new game. The
    // game placeholders end on the 0 key.
    const int skip = 72, start = 92, script = start + 80, field = script + 80;
    const std::string input =
        Line(skip, "down right") + Line(skip + 1, "up right") + Line(start - 2, "move 230 412") +
        Line(start, "down left") + Line(start + 1, "up left") + Line(script, "keydown 0") +
        Line(script + 1, "keyup 0") + Line(field, "keydown 0") + Line(field + 1, "keyup 0");
    const vexatest::PROGRAMRUN run =
        vexatest::RunProgram(VEXA_CONTENT_GAME_DIR, field + 20, input, {{"VEXA_START_SCENE", "17"}});
    ASSERT_EQ(run.code, 0) << run.console;
    // Script 100 with its play count; the placeholder reports script 3, whose end chooses nothing, so
    // the front yard (map 1, its music 52) opens with exits on; that field map left no pending record,
    // so its end chooses nothing either and the same field map opens again.
    EXPECT_EQ(run.sceneLog, "94 17 -> 3 100\n"
                            "173 3 3 none -> 8 1 52 1\n"
                            "253 8 none -> 8 1 52 1\n");
}
#endif

} // namespace
