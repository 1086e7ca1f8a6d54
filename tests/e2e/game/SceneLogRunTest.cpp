// The scene log of the game program on the demo data set: a new game from the title; over the game
// placeholder, the end of its first scene that chooses nothing and the fallback's field map, whose end is
// decided from its own pending record; over the adventure scene, script 100 and the map its end opens.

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
// The title leaves its loading state on pass 62; a right click shows its menu, the first button (at
// 180, 322 on the screen, window pixels in the 1024 x 768 test window) starts a new game.
std::string NewGameInput(int skip, int start)
{
    return Line(skip, "down right") + Line(skip + 1, "up right") + Line(start - 2, "move 230 412") +
           Line(start, "down left") + Line(start + 1, "up left");
}

TEST(SceneLogRun, ANewGameStartsScript100AndEmptyDecisionsTakeTheFieldMapOfThePlace)
{
    // The game placeholder stands for the adventure scene and ends on the 0 key.
    const int skip = 72, start = 92, script = start + 80, field = script + 80;
    const std::string input = NewGameInput(skip, start) + Line(script, "keydown 0") +
                              Line(script + 1, "keyup 0") + Line(field, "keydown 0") +
                              Line(field + 1, "keyup 0");
    const vexatest::PROGRAMRUN run = vexatest::RunProgram(
        VEXA_CONTENT_GAME_DIR, field + 20, input, {{"VEXA_START_SCENE", "17"}, {"VEXA_ADV_STAND_IN", "1"}});
    ASSERT_EQ(run.code, 0) << run.console;
    // Script 100 with its play count; the placeholder reports script 3, whose end chooses nothing, so
    // the front yard (map 1, its music 52) opens with exits on. The field map ends only when the field
    // step leaves a pending record, so the 0 key changes nothing there and no third decision follows.
    EXPECT_EQ(run.sceneLog, "94 17 -> 3 100\n"
                            "173 3 3 none -> 8 1 52 1\n");
}

TEST(SceneLogRun, ANewGamePlaysScript100AndItsEndOpensTheFrontYardWithExitsOff)
{
    // The adventure scene plays the demo's placeholder script 100: one page, which a click ends.
    const int skip = 72, start = 92, page = 200;
    const std::string input = NewGameInput(skip, start) + Line(page, "down left") + Line(page + 1, "up left");
    const vexatest::PROGRAMRUN run =
        vexatest::RunProgram(VEXA_CONTENT_GAME_DIR, page + 60, input, {{"VEXA_START_SCENE", "17"}});
    ASSERT_EQ(run.code, 0) << run.console;
    // After script 100 (variable 230 not 1) the story clock becomes 101 and the hero is put on the front
    // yard (map 1, music 52) with the exits off.
    EXPECT_EQ(run.sceneLog, "94 17 -> 3 100\n"
                            "202 3 100 -> 8 1 52 0\n");
}
#endif

} // namespace
