// The demo program run headless in-process as a user would run it under the test mode: scripted
// clicks and Esc through the window thread, one frame captured as a PNG file.

#include "tools/vexa-demo/Demo.h"
#include "support/TestSupport.h"

#include "platform/capture/FrameCapture.h"
#include "platform/system/MessageBox.h"
#include "platform/system/TestMode.h"
#include "platform/window/InputScript.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <png.h>
#include <set>
#include <vector>

namespace
{

// The RGB pixels of a PNG file as 0x00RRGGBB words; empty when it cannot be read.
std::vector<std::uint32_t> ReadPng(const std::string& path, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<std::uint32_t> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return pixels;
    image.format = PNG_FORMAT_BGRA;
    pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    for (auto& p : pixels)
        p &= 0xFFFFFFu;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

TEST(DemoTest, RunsHeadlessPlaysTheToneOnAClickAndEndsOnEsc)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    vexatest::TempDir dir;
    vexatest::CapturedWarnings warnings;
    platform::capture::CaptureOptions capture;
    // Presented frames are counted, and the window thread may skip frames that need not run. Each of
    // the first ten frames draws a new digit of the frame counter, whose glyph registration makes the
    // frame one that must run, so the eighth is always presented before Esc at frame 12.
    capture.frames = {8};
    capture.directory = dir.Path().string();
    platform::capture::SetCaptureOptions(capture);
    platform::system::TestOptions test;
    test.enabled = true;
    platform::system::SetTestOptions(test);
    platform::system::SetMessageBoxSink([](const std::string& text, const std::string&)
                                        { ADD_FAILURE() << text; });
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
    const int code = vexademo::RunDemo(options);

    platform::window::ClearInputScript();
    platform::system::SetMessageBoxSink(nullptr);
    platform::system::SetTestOptions(platform::system::TestOptions());
    platform::capture::SetCaptureOptions(platform::capture::CaptureOptions());

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(stats.contentLoaded);
    EXPECT_EQ(stats.tonesPlayed, 1);
    // Esc ends the run, well before the close box would.
    EXPECT_GE(stats.frames, 12);
    EXPECT_LT(stats.frames, 20);
    EXPECT_TRUE(warnings.Lines().empty()) << warnings.Lines().front();

    int width = 0, height = 0;
    const std::string path = (dir / "frame00008.png").string();
    const std::vector<std::uint32_t> pixels = ReadPng(path, width, height);
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    if (const char* keep = std::getenv("VEXA_KEEP_CAPTURE"))
        vexatest::WriteFile(keep, vexatest::ReadFile(path));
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
