// A script's background and its scroll through the whole application (game thread, window thread,
// graphics core, Direct3D 9 driver, software device), run by the trace tool's frame run on a data folder
// made here, the presented frames captured and compared pixel for pixel with the picture they show.

#include "BackdropPicture.h"

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "platform/capture/FrameCapture.h"
#include "tools/adv-trace/AdvTrace.h"
#include "tools/imagewriter/ImageWriter.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>

namespace
{
constexpr int W = 800;
constexpr int H = 600;

// Pixels of the captured frame that are not the backdrop moved left by shift (black where it has left).
int CountOffShiftedBackdrop(const std::filesystem::path& file, int shift)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<imagewriter::Image> frame = imagewriter::DecodePNG(bytes);
    if (!frame || frame->width != W || frame->height != H)
        return W * H;
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const std::uint8_t* p = &frame->rgba[(static_cast<std::size_t>(y) * W + x) * 4];
            const std::uint32_t got = static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
            const std::uint32_t want = x + shift < W ? layertest::Backdrop(x + shift, y) & 0xFFFFFFu : 0u;
            wrong += got != want;
        }
    return wrong;
}
} // namespace

TEST(LayerCommandFramesTest, ABackgroundCoversTheScreenAndScrollsOverSixtyFramesForOneSecond)
{
    vexatest::ScopedWorkingDir dir;
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data / "system" / "adv");
    std::filesystem::create_directories(data / "bg");
    vexatest::WriteFile(data / "system" / "imagelist.txt", "#pic 1,\"bg\\backdrop.png\",0,600\r\n");
    vexatest::WriteFile(data / "system" / "soundlist.txt", "");
    vexatest::WriteFile(data / "system" / "adv" / "OffsetList.txt", "");
    // A window picture that covers nothing.
    imagewriter::Image window{800, 400, std::vector<std::uint8_t>(800 * 400 * 4, 0)};
    vexatest::WriteFile(data / "system" / "adv" / "window01.png", imagewriter::EncodePNG(window, true));
    vexatest::WriteFile(data / "bg" / "backdrop.png",
                        imagewriter::EncodePNG(layertest::BackdropImage(), false));
    vexatest::WriteFile(data / "s.txt",
                        "<LoadBG bg,1><LoadWait><Wait 100><Scroll bg,-200,0,1000><Wait 100000>");

    const std::filesystem::path frames = dir / "frames";
    std::filesystem::create_directories(frames);
    platform::capture::CaptureOptions capture;
    for (int f = 0; f < 240; ++f)
        capture.frames.insert(f);
    capture.directory = frames.string();
    platform::capture::SetCaptureOptions(capture);
    std::ostringstream out;
    std::ostringstream err;
    const int code = AdvTrace::RunCommand({"--data", data.string(), "--frames", "239", "s.txt"}, out, err);
    platform::capture::SetCaptureOptions(platform::capture::CaptureOptions());
    ASSERT_EQ(code, 0) << err.str();

    // The frame in which the Scroll ran ("FRAME main 30 0").
    std::istringstream lines(out.str());
    int scrollFrame = -1;
    for (std::string line; std::getline(lines, line);)
    {
        int frame = 0, command = 0, result = 0;
        char task[16] = {};
        if (std::sscanf(line.c_str(), "%d\t%15s\t%d\t%d", &frame, task, &command, &result) == 4 &&
            command == 30)
            scrollFrame = frame;
    }
    ASSERT_GE(scrollFrame, 0) << out.str();
    ASSERT_LT(scrollFrame + 60, 240) << "the picture took too long to load";

    const auto file = [&](int f)
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame%05d.png", f);
        return frames / name;
    };
    EXPECT_EQ(CountOffShiftedBackdrop(file(scrollFrame), 0), 0) << "at rest the picture covers the screen";
    EXPECT_EQ(CountOffShiftedBackdrop(file(scrollFrame + 30), 100), 0) << "halfway";
    EXPECT_EQ(CountOffShiftedBackdrop(file(scrollFrame + 60), 200), 0) << "there after 60 frames";
    EXPECT_EQ(CountOffShiftedBackdrop(file(scrollFrame + 61), 200), 0) << "and stays";
}
