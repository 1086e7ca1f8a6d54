/*
 * Checks scripted input: text lines that each name a frame and an action, later played into the
 * main window as window messages. The script in use is shared by the whole process, so tests clear
 * it when done. The first two tests look only at which frames have input; the last two open a
 * window, record what its window procedure receives while ApplyScriptedInput steps through the
 * frames, and compare the messages.
 */
#include "platform/window/InputScript.h"
#include "platform/window/Window.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace platform::window;

TEST(InputScript, LinesAreReadByFrameAndBadLinesRefuseTheScript)
{
    // Comments, blank lines and a carriage return at the end of a line are all accepted, and one
    // frame may hold several lines.
    ASSERT_TRUE(SetInputScript("# a comment\n"
                               "\n"
                               "0 move 10 20\r\n"
                               "3 down left\n"
                               "3 up left\n"
                               "5 keydown Return\n"
                               "6 text あいう\n"
                               "7 wheel -2\n"
                               "9 close\n"
                               "10 deactivate\n"
                               "11 activate\n"));
    EXPECT_TRUE(HasInputScript());
    for (int frame : {0, 3, 5, 6, 7, 9, 10, 11})
        EXPECT_TRUE(HasScriptedInput(frame)) << frame;
    for (int frame : {1, 2, 4, 8, 12})
        EXPECT_FALSE(HasScriptedInput(frame)) << frame;

    // One fault each: a frame that is no number, a negative frame, a missing coordinate, an
    // unknown button, an unknown key, text without any text, an unknown action, and a known action
    // with an extra letter.
    const char* bad[] = {"x move 1 2",          "-1 close", "1 move 1", "1 down thumb",
                         "1 keydown NoSuchKey", "1 text",   "1 jump",   "1 deactivated"};
    for (const char* line : bad)
        EXPECT_FALSE(SetInputScript(line)) << line;
    // A refused script leaves the one before in place.
    EXPECT_TRUE(HasScriptedInput(9));
    ClearInputScript();
    EXPECT_FALSE(HasInputScript());
    EXPECT_FALSE(LoadInputScript("/nonexistent/script.txt"));
}

TEST(InputScript, AppendedLinesJoinTheScriptInUseAndABadLineAddsNothing)
{
    ClearInputScript();
    // Appending starts a script when none is in use.
    ASSERT_TRUE(AppendInputScript("4 down left\n"));
    EXPECT_TRUE(HasInputScript());
    EXPECT_TRUE(HasScriptedInput(4));
    ASSERT_TRUE(SetInputScript("2 move 5 5\n"));
    // Lines need not come in frame order: frame 2 is appended after frame 3 and joins the line
    // already set for it.
    ASSERT_TRUE(AppendInputScript("3 down left\n2 up left\n"));
    for (int frame : {2, 3})
        EXPECT_TRUE(HasScriptedInput(frame)) << frame;
    // Set replaced the script: the first appended line is gone.
    EXPECT_FALSE(HasScriptedInput(4));
    // The first line is good by itself, yet it must not be kept, as the whole append is refused.
    EXPECT_FALSE(AppendInputScript("6 move 1 1\n7 jump\n"));
    EXPECT_FALSE(HasScriptedInput(6));
    ClearInputScript();
}

TEST(InputScript, FocusLossAndGainSendTheActivationMessagesOfARealOne)
{
    // The dummy driver lets SDL open a window on a machine without a display; it must be chosen
    // before the window is created.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const WindowHandle window =
        CreateMainWindow("focus", DEFAULT_POSITION, DEFAULT_POSITION, 64, 48, WindowStyle::Fixed);
    ASSERT_NE(window, 0u) << GetCreateError();
    ASSERT_NE(GetMainWindowId(), 0u);
    std::vector<std::pair<std::uint32_t, std::uintptr_t>> sent;
    SetWindowProc(
        [&](WindowMessage& message)
        {
            // Other messages are passed on but not recorded, so the comparison covers activation
            // alone.
            if (message.message == msg::WM_ACTIVATE || message.message == msg::WM_ACTIVATEAPP)
                sent.emplace_back(message.message, message.wParam);
            return DefWindowProc(message);
        });
    // The window must start out active, or the first deactivate would have no change to report.
    SetForegroundWindow(window);
    ASSERT_TRUE(SetInputScript("1 deactivate\n2 deactivate\n3 activate\n"));
    // The order is part of the check: losing focus sends WM_ACTIVATE before WM_ACTIVATEAPP, and
    // gaining it sends them the other way round.
    const struct
    {
        int frame;
        std::vector<std::pair<std::uint32_t, std::uintptr_t>> messages;
    } cases[] = {
        {1, {{msg::WM_ACTIVATE, msg::WA_INACTIVE}, {msg::WM_ACTIVATEAPP, 0}}},
        // Already inactive: the window system sends nothing more.
        {2, {}},
        {3, {{msg::WM_ACTIVATEAPP, 1}, {msg::WM_ACTIVATE, msg::WA_ACTIVE}}},
    };
    for (const auto& c : cases)
    {
        sent.clear();
        ApplyScriptedInput(c.frame);
        EXPECT_EQ(sent, c.messages) << c.frame;
    }
    ClearInputScript();
    // The procedure refers to the local sent, so it is removed before that vector goes out of
    // scope.
    SetWindowProc(nullptr);
    DestroyMainWindow(window);
    EXPECT_EQ(GetMainWindowId(), 0u);
}

TEST(InputScript, InputAppendedFrameByFrameSendsTheMessagesOfTheSameScript)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const WindowHandle window =
        CreateMainWindow("append", DEFAULT_POSITION, DEFAULT_POSITION, 64, 48, WindowStyle::Fixed);
    ASSERT_NE(window, 0u) << GetCreateError();
    struct SENT
    {
        int frame;
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        bool operator==(const SENT&) const = default;
    };
    std::vector<SENT> sent;
    int frame = 0;
    // The lambda holds frame by reference, so each message is stamped with the frame being applied
    // when it arrives. A message sent one frame late would therefore break the comparison.
    SetWindowProc(
        [&](WindowMessage& message)
        {
            sent.push_back(SENT{frame, message.message, message.wParam, message.lParam});
            return DefWindowProc(message);
        });
    // A click, a right click and a key, each line for one frame.
    const std::vector<std::string> lines = {"1 move 30 20\n1 down left\n",  "2 up left\n",
                                            "3 move 10 40\n3 down right\n", "4 up right\n",
                                            "5 keydown Return\n",           "6 keyup Return\n"};
    std::string whole;
    for (const std::string& line : lines)
        whole += line;
    ASSERT_TRUE(SetInputScript(whole));
    // The script covers frames 1 to 6; running 0 and 7 as well catches messages sent outside them.
    for (frame = 0; frame <= 7; ++frame)
        ApplyScriptedInput(frame);
    const std::vector<SENT> scripted = sent;
    // Without this, two empty recordings would compare equal and the test would prove nothing.
    ASSERT_FALSE(scripted.empty());
    // The same lines appended one frame ahead, as a caller on the game thread gives them.
    ClearInputScript();
    sent.clear();
    for (frame = 0; frame <= 7; ++frame)
    {
        // Entry 0 holds the input of frame 1, so it is appended during frame 0. The six entries
        // run out after frame 5, and frames 6 and 7 append nothing.
        if (frame < static_cast<int>(lines.size()))
        {
            ASSERT_TRUE(AppendInputScript(lines[static_cast<std::size_t>(frame)]));
        }
        ApplyScriptedInput(frame);
    }
    EXPECT_EQ(sent, scripted);
    ClearInputScript();
    SetWindowProc(nullptr);
    DestroyMainWindow(window);
}

} // namespace
