/*
 * Checks how window messages travel from the dispatcher to registered hooks and on to a window's
 * handlers. A hook registers itself under a window handle, with 0 standing for all windows, and
 * Dispatch offers a message to the hooks in turn until one returns false. The hooks are not handed
 * the map, so each test creates it before any hook or window registers. CWindow is such a hook
 * too, answering through the handler added for the message code.
 */
#include "vexa/FrameWork/Windows/CMessageHookMap.h"
#include "vexa/FrameWork/Windows/CWindow.h"
#include "vexa/FrameWork/Windows/IMessageHook.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Writes its name to a log shared by several hooks, so the order of calls can be compared. The log
// is held by reference and must outlive the hook.
class RecordingHook : public Vexa::IMessageHook
{
public:
    RecordingHook(std::vector<std::string>& log, std::string name, bool handles)
        : m_Log(log), m_Name(std::move(name)), m_Handles(handles)
    {
    }
    bool OnMessage(Vexa::CWindowsMessage& message) override
    {
        m_Log.push_back(m_Name);
        message.lParam += 1;
        // False ends the dispatch, so the flag is inverted.
        return !m_Handles;
    }

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
    bool m_Handles;
};

TEST(CMessageHookMap, AllWindowHooksComeFirstInOrderAndAHandledMessageStops)
{
    Vexa::CMessageHookMap map;
    std::vector<std::string> log;
    RecordingHook own(log, "own", false);
    RecordingHook first(log, "first", false);
    RecordingHook second(log, "second", false);
    // Registered before the other two, yet called after them, because hooks for window 0 go ahead
    // of those for one window.
    own.RegisterHook(7);
    first.RegisterHook(0);
    second.RegisterHook(0);

    Vexa::CWindowsMessage message;
    message.window = 7;
    message.message = Vexa::WM_PAINT;
    map.Dispatch(message);
    EXPECT_EQ((std::vector<std::string>{"first", "second", "own"}), log);
    EXPECT_EQ(3, message.lParam); // every hook saw the record as the one before left it

    log.clear();
    RecordingHook stopper(log, "stopper", true);
    first.UnregisterHook();
    stopper.RegisterHook(0);
    map.Dispatch(message);
    // The hook own is still registered for window 7 but is not reached, since stopper returns
    // false before it.
    EXPECT_EQ((std::vector<std::string>{"second", "stopper"}), log);

    // Another window has no list: only the all-windows hooks are asked.
    log.clear();
    stopper.UnregisterHook();
    message.window = 9;
    map.Dispatch(message);
    EXPECT_EQ((std::vector<std::string>{"second"}), log);
}

TEST(CMessageHookMap, DestroyedHooksLeaveTheRegistry)
{
    Vexa::CMessageHookMap map;
    std::vector<std::string> log;
    {
        RecordingHook gone(log, "gone", false);
        gone.RegisterHook(0);
        EXPECT_TRUE(gone.IsRegistered());
    }
    Vexa::CWindowsMessage message;
    // An entry left behind by gone would make this call reach a destroyed object.
    map.Dispatch(message);
    EXPECT_TRUE(log.empty());
}

TEST(CWindow, HandlersAnswerByTheirCodeAndRecreatingMovesTheRegistration)
{
    // An invisible window, asked for: outside the test mode SDL's own fallback to it counts as no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Vexa::CMessageHookMap map;
    Vexa::CWindow window;
    int closes = 0;
    window.AddHandler(Vexa::WM_CLOSE,
                      [&](Vexa::CWindowsMessage&)
                      {
                          ++closes;
                          return Vexa::CWindow::CALLBACKCODE_HANDLED;
                      });
    window.AddHandler(Vexa::WM_PAINT, [](Vexa::CWindowsMessage&) { return Vexa::CWindow::CALLBACKCODE(7); });
    Vexa::CWindowsMessage message;
    message.message = Vexa::WM_CLOSE;
    // Called directly, so no window has to be created yet; false means handled, as for other
    // hooks.
    EXPECT_FALSE(window.OnMessage(message));
    EXPECT_EQ(1, closes);
    message.message = Vexa::WM_PAINT;
    EXPECT_TRUE(window.OnMessage(message)); // any code other than handled passes it on
    message.message = Vexa::WM_ACTIVATE;
    EXPECT_TRUE(window.OnMessage(message));

    window.SetClientSize(Vexa::SIZE2DI{200, 100});
    window.Create();
    const Vexa::HWND first = window.GetHandle();
    ASSERT_NE(0u, first);
    EXPECT_EQ(first, window.GetHookWindow());
    // A second Create gives a new handle, and the registration must follow it, or messages for the
    // new window would miss the handlers.
    window.Create();
    const Vexa::HWND second = window.GetHandle();
    EXPECT_NE(first, second);
    EXPECT_EQ(second, window.GetHookWindow());
    // A message for the window reaches its handler map through the registry.
    message.window = second;
    message.message = Vexa::WM_CLOSE;
    map.Dispatch(message);
    // One close came from the direct call and one through Dispatch.
    EXPECT_EQ(2, closes);
}

} // namespace
