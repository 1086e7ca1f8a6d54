// The launch dialog's model: its start from the options, the hints that follow the pointer, the two ways
// out, and the keys and clicks of the dialog manager.

#include "game/app/launch/CLaunchDialog.h"

#include "vexa/Auxiliary/Literal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using D = CLaunchDialog;

// These are the Windows virtual-key values that OnKey expects, declared here so that the test
// builds without the Windows headers. Where those headers are included, their macros of the same
// names would break these declarations.
constexpr int VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20;
constexpr int VK_UP = 0x26, VK_DOWN = 0x28, VK_RIGHT = 0x27;

// Sets only the five options that have a control exercised here. texture16 and pixelFix keep the
// defaults of LAUNCHOPTIONS, so a test that cares about them has to set them itself.
LAUNCHOPTIONS Options(int mode, bool software, bool vsync, bool support, bool aspect)
{
    LAUNCHOPTIONS o;
    o.screenMode = mode;
    o.softwareVertexProcessing = software;
    o.vsync = vsync;
    o.supportReport = support;
    o.keepAspect = aspect;
    return o;
}

TEST(CLaunchDialogTest, StartsFromTheRecordWithTheFocusOnStart)
{
    struct Case
    {
        LAUNCHOPTIONS options;
        // The one radio that must be checked. The loop below asks all three, so a second checked
        // radio fails as well as a missing one.
        int radio;
    };
    // The rows vary the four check boxes along with the mode, so that two swapped options would
    // show up. Mode 7 matches no radio and falls back to the first, the same as mode 0.
    const Case cases[] = {
        {Options(0, false, false, false, false), D::ID_FULLSCREEN_SPEED},
        {Options(1, true, false, true, false), D::ID_FULLSCREEN_QUALITY},
        {Options(2, false, true, false, true), D::ID_WINDOW},
        {Options(7, true, true, true, true), D::ID_FULLSCREEN_SPEED},
    };
    for (const Case& c : cases)
    {
        const D dialog(c.options, "x");
        for (int radio : {D::ID_FULLSCREEN_SPEED, D::ID_FULLSCREEN_QUALITY, D::ID_WINDOW})
            EXPECT_EQ(dialog.IsChecked(radio), radio == c.radio) << c.options.screenMode << " " << radio;
        EXPECT_EQ(dialog.IsChecked(D::ID_SOFTWARE_TL), c.options.softwareVertexProcessing);
        EXPECT_EQ(dialog.IsChecked(D::ID_VSYNC), c.options.vsync);
        EXPECT_EQ(dialog.IsChecked(D::ID_SUPPORT), c.options.supportReport);
        EXPECT_EQ(dialog.IsChecked(D::ID_ASPECT), c.options.keepAspect);
        EXPECT_EQ(dialog.GetFocus(), D::ID_START);
        EXPECT_TRUE(dialog.GetHintText().empty());
        EXPECT_FALSE(dialog.IsEnded());
    }
}

TEST(CLaunchDialogTest, HintsFollowThePointer)
{
    // The second constructor argument is the path that the support hint shows after its last
    // label; the other tests never look at that hint and pass a dummy.
    D dialog(Options(0, false, false, false, false), Vexa::Sjis("/home/a/.local/share/SystemInfo.txt"));
    struct Step
    {
        int over;
        int hinted;
        std::string text;
    };
    // The rows run in order on one dialog, each starting from what the row before left behind. The
    // repeated quit row and the two emptying rows mean something only after a row that filled the
    // box, so keep the order.
    const Step steps[] = {
        {D::ID_WINDOW, D::ID_WINDOW, Vexa::Sjis("解像度を変更せずにプレイします。")},
        {D::ID_QUIT, D::ID_QUIT, Vexa::Sjis("終了します。")},
        {D::ID_QUIT, D::ID_QUIT, Vexa::Sjis("終了します。")}, // the same control again: nothing changes
        {D::ID_HINT, D::ID_NONE, ""},                         // a control without a hint empties the box
        {D::ID_START, D::ID_START, Vexa::Sjis("この設定で起動します。")},
        {D::ID_NONE, D::ID_NONE, ""}, // the dialog's background
        {D::ID_SUPPORT, D::ID_SUPPORT,
         Vexa::Sjis(
             "ゲームを起動した直後に現在のPC情報を保存します。\n作成されたファイルはサポートの際に必要に"
             "なります。\n保存先：/home/a/.local/share/SystemInfo.txt")},
    };
    for (const Step& s : steps)
    {
        dialog.OnHover(s.over);
        EXPECT_EQ(dialog.GetHinted(), s.hinted) << s.over;
        EXPECT_EQ(dialog.GetHintText(), s.text) << s.over;
    }
}

TEST(CLaunchDialogTest, StartReadsEveryControlAndStoresTheAbsentOnesOff)
{
    // Positive values are command ids for OnCommand; the negative one stands for the Enter key and
    // takes the OnKey branch below. The braces turn the ids into int so that the list has a single
    // element type.
    for (const int how : {int{D::ID_START}, int{D::ID_OK}, -VK_RETURN})
    {
        // Each starting value is chosen to differ from what Start must store: the clicks take the
        // mode from 0 to 2, vsync from off to on and software processing from on to off. texture16
        // and pixelFix start on, because only then does reading them back as off prove that Start
        // cleared them.
        LAUNCHOPTIONS in = Options(0, true, false, false, true);
        in.texture16 = true;
        in.pixelFix = true;
        D dialog(in, "x");
        dialog.OnButtonDown(D::ID_WINDOW);
        dialog.OnButtonUp(D::ID_WINDOW);
        dialog.OnButtonDown(D::ID_VSYNC);
        dialog.OnButtonUp(D::ID_VSYNC);
        dialog.OnButtonDown(D::ID_SOFTWARE_TL);
        dialog.OnButtonUp(D::ID_SOFTWARE_TL);
        if (how < 0)
        {
            // The last click left the focus on the software check box, and the true flag makes Tab
            // go backwards, here to the vsync box. Enter on a check box acts as the default
            // button, Start.
            dialog.OnKey(VK_TAB, true); // back from the check box to... any control but a push button
            dialog.OnKey(VK_RETURN, false);
        }
        else
            dialog.OnCommand(how);
        ASSERT_TRUE(dialog.IsEnded()) << how;
        EXPECT_EQ(dialog.GetResult(), D::RESULT_START);
        const LAUNCHOPTIONS& out = dialog.GetOptions();
        EXPECT_EQ(out.screenMode, 2) << how;
        EXPECT_FALSE(out.softwareVertexProcessing);
        EXPECT_TRUE(out.vsync);
        EXPECT_FALSE(out.supportReport);
        EXPECT_TRUE(out.keepAspect);
        EXPECT_FALSE(out.texture16);
        EXPECT_FALSE(out.pixelFix);
    }
}

TEST(CLaunchDialogTest, QuitAndCloseEndWithTheRecordAsItCame)
{
    // An unscoped enum, so that the failure messages can stream the value as a number.
    enum Way
    {
        ESCAPE,
        QUIT_BUTTON,
        CANCEL,
        CLOSE,
        ENTER_ON_QUIT
    };
    for (const Way way : {ESCAPE, QUIT_BUTTON, CANCEL, CLOSE, ENTER_ON_QUIT})
    {
        const LAUNCHOPTIONS in = Options(1, true, true, false, false);
        D dialog(in, "x");
        // Changes the radio before leaving, so that a screenMode of 1 afterwards shows the edit
        // was dropped and not merely that nothing had changed.
        dialog.OnButtonDown(D::ID_WINDOW);
        dialog.OnButtonUp(D::ID_WINDOW);
        switch (way)
        {
        case ESCAPE:
            dialog.OnKey(VK_ESCAPE, false);
            break;
        case QUIT_BUTTON:
            dialog.OnButtonDown(D::ID_QUIT);
            dialog.OnButtonUp(D::ID_QUIT);
            break;
        case CANCEL:
            dialog.OnCommand(D::ID_CANCEL);
            break;
        case CLOSE:
            dialog.OnClose();
            break;
        case ENTER_ON_QUIT:
            dialog.OnKey(VK_TAB, false); // from the radio to the next tab stop after it
            // Ends only because the quit button is one of the tab stops; if it left the tab order,
            // this loop would hang instead of failing.
            while (dialog.GetFocus() != D::ID_QUIT)
                dialog.OnKey(VK_TAB, false);
            // With the focus on a push button, Enter presses that button and not the default one,
            // so the result is quit here.
            dialog.OnKey(VK_RETURN, false);
            break;
        }
        ASSERT_TRUE(dialog.IsEnded()) << way;
        EXPECT_EQ(dialog.GetResult(), D::RESULT_QUIT) << way;
        EXPECT_EQ(dialog.GetOptions().screenMode, 1) << way;
        EXPECT_TRUE(dialog.GetOptions().vsync) << way;
        // Nothing moves it once it has ended.
        dialog.OnCommand(D::ID_START);
        EXPECT_EQ(dialog.GetResult(), D::RESULT_QUIT);
    }
}

TEST(CLaunchDialogTest, KeysOfTheDialogManager)
{
    D dialog(Options(0, false, false, false, false), "x");
    // Tab through the tab stops in template order, and round.
    std::vector<int> order;
    // Six stops and a seventh press to show the wrap back to the quit button. The focus begins on
    // Start, so the first Tab already leaves it, and the radios are not visited on this round.
    for (int i = 0; i < 7; ++i)
    {
        dialog.OnKey(VK_TAB, false);
        order.push_back(dialog.GetFocus());
    }
    EXPECT_EQ(order, std::vector<int>({D::ID_QUIT, D::ID_VSYNC, D::ID_SOFTWARE_TL, D::ID_SUPPORT,
                                       D::ID_ASPECT, D::ID_START, D::ID_QUIT}));
    dialog.OnKey(VK_TAB, true);
    EXPECT_EQ(dialog.GetFocus(), D::ID_START);
    dialog.OnKey(VK_TAB, true);
    EXPECT_EQ(dialog.GetFocus(), D::ID_ASPECT);

    // Space toggles the focused check box; arrows move nothing off the radios.
    dialog.OnKey(VK_SPACE, false);
    EXPECT_TRUE(dialog.IsChecked(D::ID_ASPECT));
    dialog.OnKey(VK_SPACE, false);
    EXPECT_FALSE(dialog.IsChecked(D::ID_ASPECT));
    dialog.OnKey(VK_DOWN, false);
    EXPECT_EQ(dialog.GetFocus(), D::ID_ASPECT);

    // The arrows among the radios, checking as they go, round at the ends.
    dialog.OnButtonDown(D::ID_FULLSCREEN_SPEED);
    dialog.OnButtonUp(D::ID_FULLSCREEN_SPEED);
    dialog.OnKey(VK_DOWN, false);
    EXPECT_EQ(dialog.GetFocus(), D::ID_FULLSCREEN_QUALITY);
    EXPECT_TRUE(dialog.IsChecked(D::ID_FULLSCREEN_QUALITY));
    EXPECT_FALSE(dialog.IsChecked(D::ID_FULLSCREEN_SPEED));
    // Right moves forward just as Down does: from quality to window, then round to speed. Up from
    // there wraps the other way, back to window.
    dialog.OnKey(VK_RIGHT, false);
    dialog.OnKey(VK_RIGHT, false);
    EXPECT_EQ(dialog.GetFocus(), D::ID_FULLSCREEN_SPEED);
    dialog.OnKey(VK_UP, false);
    EXPECT_EQ(dialog.GetFocus(), D::ID_WINDOW);
    EXPECT_TRUE(dialog.IsChecked(D::ID_WINDOW));
    // Tab from a radio goes to the next tab stop after it in the template.
    dialog.OnKey(VK_TAB, false);
    EXPECT_EQ(dialog.GetFocus(), D::ID_VSYNC);
    EXPECT_FALSE(dialog.IsEnded());
}

TEST(CLaunchDialogTest, AClickNeedsThePressAndReleaseOnOneControl)
{
    D dialog(Options(0, false, false, false, false), "x");
    dialog.OnButtonDown(D::ID_VSYNC);
    EXPECT_EQ(dialog.GetPressed(), D::ID_VSYNC);
    EXPECT_EQ(dialog.GetFocus(), D::ID_VSYNC);
    // A release on another control toggles neither of the two, but it still clears the pressed
    // control, so that a later release cannot complete the old click.
    dialog.OnButtonUp(D::ID_SUPPORT);
    EXPECT_FALSE(dialog.IsChecked(D::ID_VSYNC));
    EXPECT_FALSE(dialog.IsChecked(D::ID_SUPPORT));
    EXPECT_EQ(dialog.GetPressed(), D::ID_NONE);
    // The press alone moves the focus to Start, which the last check relies on; released over the
    // background, it does not launch.
    dialog.OnButtonDown(D::ID_START);
    dialog.OnButtonUp(D::ID_NONE);
    EXPECT_FALSE(dialog.IsEnded());
    dialog.OnButtonDown(D::ID_NONE);
    EXPECT_EQ(dialog.GetFocus(), D::ID_START) << "a press on the background keeps the focus";
}

} // namespace
