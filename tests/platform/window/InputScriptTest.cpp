#include "platform/window/InputScript.h"

#include <gtest/gtest.h>

namespace
{
using namespace platform::window;

TEST(InputScript, LinesAreReadByFrameAndBadLinesRefuseTheScript)
{
    ASSERT_TRUE(SetInputScript("# a comment\n"
                               "\n"
                               "0 move 10 20\r\n"
                               "3 down left\n"
                               "3 up left\n"
                               "5 keydown Return\n"
                               "6 text あいう\n"
                               "7 wheel -2\n"
                               "9 close\n"));
    EXPECT_TRUE(HasInputScript());
    for (int frame : {0, 3, 5, 6, 7, 9})
        EXPECT_TRUE(HasScriptedInput(frame)) << frame;
    for (int frame : {1, 2, 4, 8, 10})
        EXPECT_FALSE(HasScriptedInput(frame)) << frame;

    const char* bad[] = {"x move 1 2",          "-1 close", "1 move 1", "1 down thumb",
                         "1 keydown NoSuchKey", "1 text",   "1 jump"};
    for (const char* line : bad)
        EXPECT_FALSE(SetInputScript(line)) << line;
    // A refused script leaves the one before in place.
    EXPECT_TRUE(HasScriptedInput(9));
    ClearInputScript();
    EXPECT_FALSE(HasInputScript());
    EXPECT_FALSE(LoadInputScript("/nonexistent/script.txt"));
}

} // namespace
