#pragma once
// Hit maps for tests: 8-bit BMP files written by hand (so a test can also write the odd ones the loader
// must refuse) under the names the walkability map opens, below the working folder.

#include "vexa/Auxiliary/mstring.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace vexatest
{

struct HitMapBmp
{
    int width = 1, height = 1;
    std::function<std::uint8_t(int x, int y)> byte = [](int, int) { return std::uint8_t{0}; };
    bool topDown = false;
    unsigned paletteEntries = 0; // biClrUsed; 0 means 256
    std::uint32_t gap = 0;       // extra bytes between the palette and the pixels, named by bfOffBits
    unsigned bitCount = 8;
    std::uint32_t compression = 0;
    std::size_t cut = 0; // bytes taken off the end

    std::string Bytes() const;
};

// An open map of the size: every cell free.
HitMapBmp OpenHitMap(int width, int height);

// The disk path (below the working folder) of a game file name: Shift-JIS, "\" separated.
std::filesystem::path GamePathOnDisk(const Vexa::mstring& name);

// Writes the bytes as the hit map of the map index.
void WriteHitMap(int mapIndex, const std::string& bytes);

} // namespace vexatest
