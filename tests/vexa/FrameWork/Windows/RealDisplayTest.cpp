// The test game under Xvfb with SDL's X11 driver: a real window must open. The test starts itself
// again inside xvfb-run; it is skipped only where xvfb-run is not installed.

#include "TestGame.h"

#include "fixtures/TestSupport.h"

#include "platform/system/Paths.h"
#include "platform/system/TestMode.h"
#include "platform/window/InputScript.h"
#include "platform/window/Window.h"
#include "platform/window/WindowThread.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace
{
namespace win = platform::window;

// Runs in the child process that xvfb-run starts. The script closes the game on pass 10, which
// lets app.Run return by itself. The checks come after the run, on locals that outlive the app.
void RunUnderDisplay()
{
    platform::system::TestOptions options;
    options.enabled = true;
    platform::system::SetTestOptions(options);
    ASSERT_TRUE(win::SetInputScript("10 close\n"));
    auto game = boost::make_shared<vexatest::TestGame>();
    std::string driver;
    bool onServer = false;
    int width = 0, height = 0;
    game->onFrame = [&](vexatest::TestGame&, int frame)
    {
        if (frame != 0)
            return;
        // The callback arrives on the game thread, so the window queries are handed to the window
        // thread.
        win::RunOnWindowThread(
            [&]
            {
                const auto handle =
                    Vexa::CSingleWindowAppWindows::GetSingleWindowApp()->GetMainWindow().GetHandle();
                driver = win::GetVideoDriverName();
                onServer = win::IsOnDisplayServer(handle);
                win::GetClientSize(handle, width, height);
            });
    };
    {
        Vexa::CSingleWindowAppWindows app(game);
        char name[] = "game";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(0, app.Run(1, argv));
    }
    win::ClearInputScript();
    EXPECT_EQ("x11", driver);
    EXPECT_TRUE(onServer);
    EXPECT_EQ(800, width);
    EXPECT_EQ(600, height);
}

TEST(RealDisplay, TestGameOpensAWindowUnderXvfb)
{
    // The variable is set in the command built below and marks the child. Without this branch the
    // child would start xvfb-run again and recurse.
    if (std::getenv("VEXA_UNDER_XVFB") != nullptr)
    {
        RunUnderDisplay();
        return;
    }
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const std::string self = platform::system::GetModulePath();
    ASSERT_FALSE(self.empty());
    // SDL's X11 start-up leaves a block of the system's D-Bus library behind; that one is not ours.
    vexatest::TempDir dir;
    vexatest::WriteFile(dir / "lsan.supp", "leak:libdbus-1.so\n");
    // The filter repeats this test's suite and name, so a rename must change it too. The
    // suppression file lives in dir, which stays in scope while std::system waits for the child.
    const std::string command = "LSAN_OPTIONS=suppressions='" + (dir / "lsan.supp").string() +
                                "':print_suppressions=0 VEXA_UNDER_XVFB=1 SDL_VIDEODRIVER=x11 xvfb-run -a -s "
                                "'-screen 0 1024x768x24' '" +
                                self + "' --gtest_filter=RealDisplay.TestGameOpensAWindowUnderXvfb";
    const int status = std::system(command.c_str());
    // A child ended by a signal has no exit code, so this is checked before WEXITSTATUS is read. A
    // failed expectation in the child comes back as a non-zero code.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}

} // namespace
