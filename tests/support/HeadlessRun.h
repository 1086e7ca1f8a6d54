#pragma once
// One in-process run of an application in the headless test mode: the test mode on, the chosen
// presented frames captured as PNG files into a folder, message boxes turned into test failures; all
// undone when the object goes. Also the reader of the captured pictures.

#include <cstdint>
#include <filesystem>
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

// The pixels of a PNG file as 0x00RRGGBB words, row by row; empty when it cannot be read.
std::vector<std::uint32_t> ReadPngPixels(const std::string& path, int& width, int& height);

} // namespace vexatest
