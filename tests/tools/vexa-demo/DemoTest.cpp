// The demo program run headless in-process as a user would run it under the test mode: scripted
// clicks and Esc through the window thread, one frame captured as a PNG file.

#include "tools/vexa-demo/Demo.h"
#include "fixtures/TestSupport.h"
#include "support/HeadlessRun.h"

#include "platform/window/InputScript.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{

TEST(DemoTest, RunsHeadlessPlaysTheToneOnAClickAndEndsOnEsc)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    vexatest::TempDir dir;
    vexatest::CapturedWarnings warnings;
    ASSERT_TRUE(platform::window::SetInputScript("2 move 400 300\n"
                                                 "3 down left\n"
                                                 "4 up left\n"
                                                 "12 keydown Escape\n"
                                                 "13 keyup Escape\n"
                                                 "40 close\n"));

    vexademo::DemoStats stats;
    vexademo::DemoOptions options;
    options.contentFolder = (dir / "content").string();
    options.stats = &stats;
    int code = -1;
    {
        // The test mode hands every frame over, so capture 7 is the picture of game pass 7.
        vexatest::HeadlessRun headless(dir.Path(), {7});
        code = vexademo::RunDemo(options);
    }
    platform::window::ClearInputScript();

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(stats.contentLoaded);
    EXPECT_EQ(stats.tonesPlayed, 1);
    // Esc ends the run, well before the close box would.
    EXPECT_GE(stats.frames, 12);
    EXPECT_LT(stats.frames, 20);
    EXPECT_TRUE(warnings.Lines().empty()) << warnings.Lines().front();

    int width = 0, height = 0;
    const std::string path = (dir / "frame00007.png").string();
    const std::vector<std::uint32_t> pixels = vexatest::ReadPngPixels(path, width, height);
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    if (const char* keep = std::getenv("VEXA_KEEP_CAPTURE"))
        vexatest::WriteFile(std::filesystem::path(keep) / "demo_frame7.png", vexatest::ReadFile(path));
    // Gradients, the picture and antialiased text give many colours; a failed frame has one or two.
    const std::set<std::uint32_t> colours(pixels.begin(), pixels.end());
    EXPECT_GT(colours.size(), 1000u);
    // The centre of the loaded picture, drawn 1:1 at (40, 220), is near white; the background is dark.
    const std::uint32_t centre = pixels[static_cast<std::size_t>(284 * width + 104)];
    EXPECT_GT((centre >> 16) & 0xFF, 200u);
    EXPECT_GT((centre >> 8) & 0xFF, 200u);
    EXPECT_GT(centre & 0xFF, 200u);
    EXPECT_EQ(pixels[static_cast<std::size_t>(590 * width + 790)], 0x101830u);
}

} // namespace
