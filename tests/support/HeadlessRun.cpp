/*
 * Runs a game under test settings and reads back the pictures it captured. HeadlessRun installs
 * the settings and takes them away in its destructor, RunGameCapturing wraps one application run
 * in it, and CapturedPictures loads a frame's file when a pixel of it is first asked for.
 */
#include "support/HeadlessRun.h"

#include "support/GoldenFrame.h"

#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"

#include "platform/capture/FrameCapture.h"
#include "platform/system/MessageBox.h"
#include "platform/system/TestMode.h"

#include <cstdio>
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

// Goes back to defaults, not to what was set before, so the lifetimes of two such objects must not
// overlap.
HeadlessRun::~HeadlessRun()
{
    platform::system::SetMessageBoxSink(nullptr);
    platform::system::SetTestOptions(platform::system::TestOptions());
    platform::capture::SetCaptureOptions(platform::capture::CaptureOptions());
}

int RunGameCapturing(const boost::shared_ptr<Vexa::IGameThread>& game, const std::set<int>& frames,
                     const std::filesystem::path& folder)
{
    // Declared before the application and so destroyed after it: the settings hold through its
    // shutdown, also when an exception leaves Run.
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
    // Width and height stay untouched on this path, so a caller has to test for an empty result
    // before using them.
    if (!image)
        return pixels;
    for (std::size_t i = 0; i < image->rgba.size(); i += 4)
        pixels.push_back(std::uint32_t(image->rgba[i]) << 16 | std::uint32_t(image->rgba[i + 1]) << 8 |
                         image->rgba[i + 2]);
    width = image->width;
    height = image->height;
    return pixels;
}

std::filesystem::path CapturedPictures::Of(int pass) const
{
    char name[32];
    std::snprintf(name, sizeof(name), "frame%05d.png", pass);
    return m_Folder / name;
}

std::uint32_t CapturedPictures::Pixel(int pass, int x, int y)
{
    auto it = m_Pictures.find(pass);
    if (it == m_Pictures.end())
    {
        // An unreadable file is remembered as an empty picture too, so one written later is not
        // picked up; ask only once the frame is on disk.
        PICTURE picture;
        picture.pixels = ReadPngPixels(Of(pass).string(), picture.width, picture.height);
        it = m_Pictures.emplace(pass, std::move(picture)).first;
    }
    const PICTURE& p = it->second;
    // Pixels are held as 0x00RRGGBB, so 0xFFFFFFFF cannot be mistaken for a colour, not even for
    // white, 0x00FFFFFF.
    if (p.pixels.empty() || x < 0 || y < 0 || x >= p.width || y >= p.height)
        return 0xFFFFFFFFu;
    return p.pixels[static_cast<std::size_t>(y) * p.width + x];
}

} // namespace vexatest
