// The launch dialog in its own window, headless: scripted clicks and keys through the window service,
// captured pictures of the dialog, and the start with the stored options when no window can be shown.

#include "game/app/launch/LaunchDialogRun.h"
#include "fixtures/TestSupport.h"
#include "game/app/launch/CLaunchDialog.h"
#include "game/app/launch/CLaunchDialogView.h"
#include "support/GoldenFrame.h"
#include "support/HeadlessRun.h"

#include "platform/capture/FrameCapture.h"
#include "platform/system/TestMode.h"
#include "platform/window/WindowThread.h"
#include "vexa/Graphic/Core/Driver/Windows/CFontDriverWindows.h"

#include <boost/make_shared.hpp>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

// The test mode with the dummy video driver, this thread as the window thread, a dialog script and the
// capture folder, for one run.
class HeadlessDialog
{
public:
    // Sets up everything the run reads before it starts: the script is written to dialog.txt and
    // handed over by path through VEXA_DIALOG_SCRIPT, so the TempDir must outlive this object.
    // Declaring the folder first in a test gives that order. An empty frames set, the default,
    // asks for no pictures.
    HeadlessDialog(const vexatest::TempDir& dir, const std::string& script, std::set<int> frames = {})
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        platform::system::TestOptions test;
        test.enabled = true;
        platform::system::SetTestOptions(test);
        vexatest::WriteFile(dir / "dialog.txt", script);
        setenv("VEXA_DIALOG_SCRIPT", (dir / "dialog.txt").c_str(), 1);
        platform::capture::CaptureOptions capture;
        capture.frames = std::move(frames);
        capture.directory = dir.Path().string();
        platform::capture::SetCaptureOptions(capture);
        platform::window::BindWindowThread();
    }
    // Unbinds the window thread and puts back default options, because these are process-wide and
    // the test that expects no window would otherwise find this thread still bound.
    ~HeadlessDialog()
    {
        platform::window::UnbindWindowThread();
        unsetenv("VEXA_DIALOG_SCRIPT");
        platform::capture::SetCaptureOptions(platform::capture::CaptureOptions());
        platform::system::SetTestOptions(platform::system::TestOptions());
    }
};

// Gives the middle of a control in pixels, as the two numbers a script's move line takes. Halves
// round down: a control at x 10 with width 75 gives 10 + 37 = 47. An id not in the template gives
// "0 0".
std::string Centre(int id)
{
    for (const auto& control : CLaunchDialog::GetTemplate())
        if (control.id == id)
        {
            const Vexa::RECT2DI r = CLaunchDialogView::ToPixels(control.rect);
            return std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2);
        }
    return "0 0";
}

TEST(LaunchDialogRunTest, ClickingWindowModeAndStartStartsInTheWindow)
{
    vexatest::TempDir dir;
    vexatest::CapturedWarnings warnings;
    // The leading number of a script line is its frame. Frame 0 is therefore captured before any
    // input, and frame 5 while the button pressed at 5 is still down, since the release comes at
    // 6.
    HeadlessDialog headless(dir,
                            "1 move " + Centre(CLaunchDialog::ID_WINDOW) + "\n2 down left\n3 up left\n" +
                                "4 move " + Centre(CLaunchDialog::ID_START) + "\n5 down left\n6 up left\n",
                            {0, 5});
    LAUNCHOPTIONS options;
    // Both start values differ from the expected results, so the checks below prove that the run
    // wrote to the caller's record.
    options.screenMode = 0;
    options.texture16 = true;
    const int result =
        RunLaunchDialog(options, "SystemInfo.txt", boost::make_shared<Vexa::CFontDriverWindows>());
    EXPECT_EQ(result, CLaunchDialog::RESULT_START);
    EXPECT_EQ(options.screenMode, 2);
    EXPECT_FALSE(options.texture16);
    EXPECT_TRUE(warnings.Lines().empty());
    // Frame 0 before any input, as the window shows it: the default look; frame 5 with the start button
    // pressed.
    vexatest::ExpectFrame(dir / "dialog00000.png", 0xe952c179f24fa3bfull, "launch_dialog_window_frame0");
    // The second read overwrites width and height, so the size checks have to stand between the
    // two reads.
    int width = 0, height = 0;
    const auto first = vexatest::ReadPngPixels((dir / "dialog00000.png").string(), width, height);
    EXPECT_EQ(width, CLaunchDialogView::GetSize().w);
    EXPECT_EQ(height, CLaunchDialogView::GetSize().h);
    const auto pressed = vexatest::ReadPngPixels((dir / "dialog00005.png").string(), width, height);
    // The copies are made before the ASSERT below, which would end the test and leave nothing to
    // look at.
    if (const char* keep = std::getenv("VEXA_KEEP_CAPTURE"))
        for (const char* name : {"dialog00000.png", "dialog00005.png"})
            vexatest::WriteFile(std::filesystem::path(keep) / name, vexatest::ReadFile(dir / name));
    ASSERT_EQ(first.size(), pressed.size());
    EXPECT_NE(first, pressed);
}

TEST(LaunchDialogRunTest, EscapeQuitsWithTheRecordAsItCame)
{
    vexatest::TempDir dir;
    HeadlessDialog headless(dir, "3 keydown Escape\n");
    LAUNCHOPTIONS options;
    // The options are passed by reference and a start does change them; after Escape both values
    // must still be there.
    options.screenMode = 1;
    options.vsync = true;
    const int result = RunLaunchDialog(options, "x", boost::make_shared<Vexa::CFontDriverWindows>());
    EXPECT_EQ(result, CLaunchDialog::RESULT_QUIT);
    EXPECT_EQ(options.screenMode, 1);
    EXPECT_TRUE(options.vsync);
}

TEST(LaunchDialogRunTest, WithoutAWindowItStartsWithTheStoredOptionsAndSaysSo)
{
    vexatest::CapturedWarnings warnings;
    // No window thread: nowhere to show it.
    LAUNCHOPTIONS options;
    // No HeadlessDialog here, so no thread is bound as the window thread. The run must return a
    // start instead of failing, with the stored mode kept and exactly one warning.
    options.screenMode = 2;
    const int result = RunLaunchDialog(options, "x", boost::make_shared<Vexa::CFontDriverWindows>());
    EXPECT_EQ(result, CLaunchDialog::RESULT_START);
    EXPECT_EQ(options.screenMode, 2);
    ASSERT_EQ(warnings.Lines().size(), 1u);
    EXPECT_NE(warnings.Lines()[0].find("launch dialog"), std::string::npos);
}

} // namespace
