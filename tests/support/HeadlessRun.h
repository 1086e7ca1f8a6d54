#pragma once
// One in-process run of an application in the headless test mode: the test mode on, the chosen
// presented frames captured as PNG files into a folder, message boxes turned into test failures; all
// undone when the object goes. Also the reader of the captured pictures.

#include "vexa/FrameWork/Windows/IGameThread.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vexatest
{

class HeadlessRun
{
public:
    HeadlessRun(const std::filesystem::path& captureFolder, const std::set<int>& frames);
    ~HeadlessRun();
    HeadlessRun(const HeadlessRun&) = delete;
    HeadlessRun& operator=(const HeadlessRun&) = delete;
};

// Runs a test game through the whole application (game thread, window thread, graphics core, Direct3D 9
// driver, software device) in a HeadlessRun, where every frame is handed over, so a frame number names
// the same picture on every run. Returns the application's exit code.
int RunGameCapturing(const boost::shared_ptr<Vexa::IGameThread>& game, const std::set<int>& frames,
                     const std::filesystem::path& folder);

// The pixels of a PNG file as 0x00RRGGBB words, row by row; empty when it cannot be read.
std::vector<std::uint32_t> ReadPngPixels(const std::string& path, int& width, int& height);

// The pictures a run captured into a folder ("frame%05d.png" of game pass N), each decoded once.
class CapturedPictures
{
public:
    explicit CapturedPictures(std::filesystem::path folder) : m_Folder(std::move(folder)) {}

    std::filesystem::path Of(int pass) const;
    // The pixel as 0x00RRGGBB; 0xFFFFFFFF outside the picture or when it cannot be read.
    std::uint32_t Pixel(int pass, int x, int y);

private:
    struct PICTURE
    {
        std::vector<std::uint32_t> pixels;
        int width = 0, height = 0;
    };
    std::filesystem::path m_Folder;
    std::map<int, PICTURE> m_Pictures;
};

} // namespace vexatest
