/*
 * Tests the keyboard, mouse, character and input method classes from the message or driver sample
 * up to the value a game reads. The driver tests build window messages and send them through a
 * CMessageHookMap to a driver that was initialized or attached after the map was created. The
 * CKeybord and CMouse tests replace the driver with a fake whose fields they set directly. In both
 * cases the front end changes its state in UpdateFrame, so each test sets its input first, then
 * updates, then checks.
 */
#include "vexa/FrameWork/Windows/CMessageHookMap.h"
#include "vexa/Input/CCharCodeDriverWindows.h"
#include "vexa/Input/CInputMethodDriverWindows.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CKeybordDriverWindowsMSG.h"
#include "vexa/Input/CMouse.h"
#include "vexa/Input/CMouseDriverWindowsMSG.h"

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include "platform/ime/InputMethod.h"

#include "support/FakeInputDrivers.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <thread>

namespace
{

// The window is 1, the same number the mouse driver and the input method driver are given in the
// tests below.
Vexa::CWindowsMessage Message(Vexa::UINT id, Vexa::WPARAM wParam, Vexa::LPARAM lParam = 0)
{
    Vexa::CWindowsMessage m;
    m.window = 1;
    m.message = id;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

using ScriptedKeys = vexatest::FakeKeybordDriver;

// Two states come out of each frame: a count of frames the key has been down, and a released flag
// that is true just for the first frame after it went up. VK_PROCESSKEY is held down by the driver
// in every frame and must still read as up.
TEST(CKeybord, HeldFramesAndReleasedFollowTheStateStep)
{
    auto driver = boost::make_shared<ScriptedKeys>();
    Vexa::CKeybord keybord;
    keybord.Initialize(driver, boost::shared_ptr<Vexa::ICharCodeDriver>());
    // down, down, up, down, down, up, up: (held, released) per frame
    const bool downs[] = {true, true, false, true, true, false, false};
    // The last two frames are both up: the first gives {0, true} because the key was down before
    // it, the second {0, false} because it was not.
    const std::pair<int, bool> expected[] = {{1, false}, {2, false}, {0, true}, {1, true},
                                             {2, true},  {0, true},  {0, false}};
    for (int f = 0; f < 7; ++f)
    {
        driver->keys.set(65, downs[f]);
        driver->keys.set(Vexa::CKeybord::VK_PROCESSKEY, true);
        keybord.UpdateFrame();
        EXPECT_EQ(expected[f].first, keybord.GetKeyState(65).heldFrames) << "frame " << f;
        EXPECT_EQ(expected[f].second, keybord.GetKeyState(65).released) << "frame " << f;
        EXPECT_FALSE(keybord.IsDown(Vexa::CKeybord::VK_PROCESSKEY));
    }
}

TEST(CKeybordDriver, KeyMessagesSetBitsAndActivationClearsThem)
{
    Vexa::CMessageHookMap map;
    Vexa::CKeybordDriverWindowsMSG driver;
    driver.Initialize();
    Vexa::KeyBits keys;
    auto m = Message(Vexa::WM_KEYDOWN, 65);
    map.Dispatch(m);
    m = Message(Vexa::WM_SYSKEYDOWN, 18);
    // A system key message goes through the same map but must not set its bit, which the check for
    // key 18 shows.
    map.Dispatch(m);
    driver.GetState(keys);
    EXPECT_TRUE(keys.test(65));
    EXPECT_FALSE(keys.test(18));
    // WM_ACTIVATEAPP with wParam 0 means the application loses activation. The key-up of a key
    // held at that moment may go to another window, so the bits are cleared here or key 65 would
    // stay down.
    m = Message(Vexa::WM_ACTIVATEAPP, 0);
    map.Dispatch(m);
    driver.GetState(keys);
    EXPECT_TRUE(keys.none());
}

TEST(CMouseDriver, WheelMiddleButtonAndAShortTapIsOneClick)
{
    Vexa::CMessageHookMap map;
    auto driver = boost::make_shared<Vexa::CMouseDriverWindowsMSG>(1);
    driver->Initialize();
    Vexa::CMouse mouse;
    mouse.Initialize(driver);
    // One update before any message, so the first checked frame compares against a state with no
    // buttons down.
    mouse.UpdateFrame();

    // Two notches within one frame.
    for (int i = 0; i < 2; ++i)
    {
        // The high word of wParam carries the wheel delta, and 120 is one notch. The two messages
        // add up to the 240 expected after the next update.
        auto m = Message(Vexa::WM_MOUSEWHEEL, Vexa::WPARAM{120} << 16);
        map.Dispatch(m);
    }
    // A press and release between two frames (the pointer sample never saw the button down).
    auto down = Message(Vexa::WM_LBUTTONDOWN, Vexa::MK_LBUTTON);
    map.Dispatch(down);
    auto up = Message(Vexa::WM_LBUTTONUP, 0);
    map.Dispatch(up);
    auto middle = Message(Vexa::WM_MBUTTONDOWN, Vexa::MK_MBUTTON);
    map.Dispatch(middle);

    mouse.UpdateFrame();
    EXPECT_EQ(240, mouse.GetWheelDelta());
    // The button is already up when this frame is sampled, so the press has to be remembered from
    // the message. The tap then takes three updates: pushed, released, and nothing.
    EXPECT_TRUE(mouse.IsLeftPushed());
    // Index 2 is the middle button. It got a down message and no up message, so it counts its
    // first held frame.
    EXPECT_EQ(1, mouse.GetButtonState(2).heldFrames);
    mouse.UpdateFrame();
    // The wheel delta belongs to one frame and starts again from 0 when no new wheel message came.
    EXPECT_EQ(0, mouse.GetWheelDelta());
    EXPECT_EQ(0, mouse.GetButtonState(0).heldFrames);
    EXPECT_TRUE(mouse.GetButtonState(0).released);
    mouse.UpdateFrame();
    EXPECT_FALSE(mouse.GetButtonState(0).released);
}

using FixedMouse = vexatest::FakeMouseDriver;

TEST(CMouse, PositionsMapWithoutClampingAndAnEmptySourceMapsNothing)
{
    auto driver = boost::make_shared<FixedMouse>();
    Vexa::CMouse mouse;
    mouse.Initialize(driver);
    // No source rectangle is set yet, so client positions pass through as they are, even outside
    // the picture.
    driver->x = -5;
    driver->y = 700;
    mouse.UpdateFrame();
    EXPECT_EQ(-5, mouse.GetX());
    EXPECT_EQ(700, mouse.GetY());

    // A 1600 by 1200 source shows the 800 by 600 picture at double size, so positions are halved:
    // 801 gives 400.5 and reads as 400, -3 gives -1.5 and reads as -1. Rounding down would give
    // -2.
    mouse.SetSourceRect(0, 0, 1600, 1200);
    driver->x = 801;
    driver->y = -3;
    mouse.UpdateFrame();
    EXPECT_EQ(400, mouse.GetX());
    EXPECT_EQ(-1, mouse.GetY()); // truncation toward zero
    // With an empty source there is no scale to divide by. The mapped position keeps its last
    // value, 400 and -1, while the raw position goes on following the driver.
    mouse.SetSourceRect(0, 0, 0, 0);
    driver->x = 1000;
    mouse.UpdateFrame();
    EXPECT_EQ(400, mouse.GetX());
    EXPECT_EQ(-1, mouse.GetY());
    EXPECT_EQ(1000, mouse.GetRawX());
}

// ToClient has to undo the truncating division of UpdateFrame, so it can't simply truncate as
// well. With a source 1001 wide, picture x 1 lies at 1.25 client pixels. Offset 1 would map back
// to 1 * 800 / 1001 = 0, while offset 2 gives 1.6 and reads as 1.
TEST(CMouse, AClientPositionForEachPointOfThePictureMapsBackToIt)
{
    auto driver = boost::make_shared<FixedMouse>();
    Vexa::CMouse mouse;
    mouse.Initialize(driver);
    struct CASE
    {
        int left, top, width, height;
    };
    // As large, scaled up with and without bars, and an odd scale.
    for (const CASE& c : {CASE{0, 0, 800, 600}, CASE{0, 0, 1024, 768}, CASE{160, 0, 1600, 1200},
                          CASE{0, 84, 1366, 1024}, CASE{3, 7, 1001, 751}})
    {
        // The left and top values are the offset of the picture in the client area, as with bars
        // at the sides or above. ToClient adds them and the mapping takes them off again.
        mouse.SetSourceRect(c.left, c.top, c.width, c.height);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{399, 300}, std::pair{745, 545},
                                   std::pair{799, 599}, std::pair{544, 410}})
        {
            int cx = 0, cy = 0;
            mouse.ToClient(x, y, cx, cy);
            driver->x = cx;
            driver->y = cy;
            mouse.UpdateFrame();
            EXPECT_EQ(mouse.GetX(), x) << c.width << " " << x;
            EXPECT_EQ(mouse.GetY(), y) << c.height << " " << y;
            // Points on the last column and row, such as 799 and 599, must also land inside the
            // source rectangle and not on its far edge.
            EXPECT_TRUE(mouse.IsRawPositionInSourceRect()) << c.width << " " << x << "," << y;
        }
    }
    // No source size: the point as it is.
    mouse.SetSourceRect(0, 0, 0, 0);
    int cx = 0, cy = 0;
    mouse.ToClient(12, 34, cx, cy);
    EXPECT_EQ(cx, 12);
    EXPECT_EQ(cy, 34);
}

TEST(CCharCodeDriver, EveryCharacterReachesTheFunction)
{
    Vexa::CMessageHookMap map;
    Vexa::CCharCodeDriverWindows driver;
    driver.Initialize();
    std::vector<unsigned int> codes;
    // The function is called once for each WM_CHAR, in the order of dispatch, so fast typing
    // within a frame loses no character.
    driver.SetFunction([&](unsigned int c) { codes.push_back(c); });
    for (unsigned int c : {97u, 98u, 99u})
    {
        auto m = Message(Vexa::WM_CHAR, c);
        map.Dispatch(m);
    }
    EXPECT_EQ((std::vector<unsigned int>{97, 98, 99}), codes);
}

TEST(CInputMethodDriver, CompositionCursorResultAndCandidates)
{
    // The input method state is global to the process, so it is reset here and again at the end to
    // keep tests apart.
    platform::ime::Reset();
    Vexa::CMessageHookMap map;
    Vexa::CInputMethodDriverWindows ime;
    ime.Attach(1);
    std::vector<Vexa::mstring> results;
    ime.SetResultFunction([&](const Vexa::mstring& s) { results.push_back(s); });

    const Vexa::mstring two = Vexa::Mstr("日本");
    // The offset counts bytes and the cursor counts characters. A kanji takes two bytes, so
    // offsets 2 and 4 in "日本" give 1 and 2. In "ab日" the two letters take one byte each, so offset
    // 2 gives 2.
    EXPECT_EQ(1, Vexa::CInputMethodDriverWindows::CursorFromByteOffset(two, 2));
    EXPECT_EQ(2, Vexa::CInputMethodDriverWindows::CursorFromByteOffset(two, 4));
    EXPECT_EQ(2, Vexa::CInputMethodDriverWindows::CursorFromByteOffset(Vexa::Mstr("ab日"), 2));

    EXPECT_TRUE(ime.GetCompositionString().empty());
    platform::ime::InjectComposition("にほん", 1, 2);
    EXPECT_TRUE(ime.IsComposing());
    EXPECT_EQ(Vexa::Mstr("にほん"), ime.GetCompositionString());
    EXPECT_EQ(1, ime.GetCursorPos());
    // Unlike the cursor, this matches a length in bytes: three kana of two bytes each make 6.
    EXPECT_EQ(6, ime.GetClauseEnd());

    platform::ime::SetResult(Vexa::Sjis("日本"));
    // GCS_RESULTSTR in lParam announces a finished string. The driver fetches it from the input
    // method and hands it to the result function once.
    auto m = Message(Vexa::WM_IME_COMPOSITION, 0, Vexa::GCS_RESULTSTR);
    EXPECT_EQ(0, map.Dispatch(m));
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ(two, results[0]);

    EXPECT_EQ(0, ime.GetCandidateCount());
    platform::ime::InjectCandidates({{Vexa::Sjis("日本"), Vexa::Sjis("二本")}, 1});
    EXPECT_EQ(2, ime.GetCandidateCount());
    EXPECT_EQ(1, ime.GetCandidateSelect());
    EXPECT_EQ(Vexa::Mstr("二本"), ime.GetCandidateString(1));
    // Index 2 is one past the two candidates and gives an empty string.
    EXPECT_TRUE(ime.GetCandidateString(2).empty());

    // The composition windows of the input method stay hidden.
    auto context = Message(Vexa::WM_IME_SETCONTEXT, 1, Vexa::ISC_SHOWUICOMPOSITIONWINDOW | 0xF | 0x10);
    // Called directly, not through the map, so that the change the driver makes to lParam can be
    // read back. The composition flag and the low four bits are taken out, and the unrelated bit
    // 0x10 must survive.
    ime.OnMessage(context);
    EXPECT_EQ(0x10, context.lParam);
    platform::ime::Reset();
}

} // namespace
