#include "support/HeadlessRun.h"

#include "support/GoldenFrame.h"

#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"

#include "platform/capture/FrameCapture.h"
#include "platform/system/MessageBox.h"
#include "platform/system/TestMode.h"

#include <gtest/gtest.h>

namespace vexatest
{

HeadlessRun::HeadlessRun(const std::filesystem::path& captureFolder, const std::set<int>& frames)
{
    platform::capture::CaptureOptions capture;
    capture.frames = frames;
    capture.directory = captureFolder.string();
    platform::capture::SetCaptureOptions(capture);
    platform::system::TestOptions options;
    options.enabled = true;
    platform::system::SetTestOptions(options);
    platform::system::SetMessageBoxSink([](const std::string& text, const std::string&)
                                        { ADD_FAILURE() << text; });
}

HeadlessRun::~HeadlessRun()
{
    platform::system::SetMessageBoxSink(nullptr);
    platform::system::SetTestOptions(platform::system::TestOptions());
    platform::capture::SetCaptureOptions(platform::capture::CaptureOptions());
}

int RunGameCapturing(const boost::shared_ptr<Vexa::IGameThread>& game, const std::set<int>& frames,
                     const std::filesystem::path& folder)
{
    HeadlessRun headless(folder, frames);
    Vexa::CSingleWindowAppWindows app(game);
    char name[] = "game";
    char* argv[] = {name, nullptr};
    return app.Run(1, argv);
}

std::vector<std::uint32_t> ReadPngPixels(const std::string& path, int& width, int& height)
{
    const std::optional<Image> image = ReadPng(path);
    std::vector<std::uint32_t> pixels;
    if (!image)
        return pixels;
    for (std::size_t i = 0; i < image->rgba.size(); i += 4)
        pixels.push_back(std::uint32_t(image->rgba[i]) << 16 | std::uint32_t(image->rgba[i + 1]) << 8 |
                         image->rgba[i + 2]);
    width = image->width;
    height = image->height;
    return pixels;
}

} // namespace vexatest
