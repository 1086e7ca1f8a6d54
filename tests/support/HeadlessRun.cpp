#include "support/HeadlessRun.h"

#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"

#include "platform/capture/FrameCapture.h"
#include "platform/system/MessageBox.h"
#include "platform/system/TestMode.h"

#include <gtest/gtest.h>
#include <png.h>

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

} // namespace vexatest
