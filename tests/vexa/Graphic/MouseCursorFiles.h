#pragma once
// A generated mouse pointer: "system\mouse.xml" and its 64 x 32 picture "system\cursor.png".
// Cell 0 is a white arrow with a black edge, cell 1 the same arrow filled with half-transparent red.
// Sprite 0 is the white arrow with its centre point at (4, 2); sprite 1 the red arrow over a white one
// 10 texels to its right. Animation 0 shows sprite 0 for 3 frames and sprite 1 for 2, then jumps back;
// animation 1 shows sprite 1 for 4 frames and stops.

#include "fixtures/TestSupport.h"
#include "tools/imagewriter/ImageWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cursortest
{

inline const char* const XML =
    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
    "<sprite>\r\n"
    "<filename>cursor.png</filename>\r\n"
    "<cell><index>0</index><left>0</left><top>0</top><right>32</right><bottom>32</bottom></cell>\r\n"
    "<cell><index>1</index><left>32</left><top>0</top><right>64</right><bottom>32</bottom></cell>\r\n"
    "<sprite><index>0</index><parts><posx>4</posx><posy>2</posy><cellno>0</cellno></parts></sprite>\r\n"
    "<sprite><index>1</index>"
    "<parts><posx>4</posx><posy>2</posy><cellno>1</cellno></parts>"
    "<parts><posx>-6</posx><posy>2</posy><cellno>0</cellno></parts></sprite>\r\n"
    "<animation><index>0</index>"
    "<frame><spriteno>0</spriteno><drawframe>3</drawframe></frame>"
    "<frame><spriteno>1</spriteno><drawframe>2</drawframe></frame>"
    "<frame><jump>0</jump></frame></animation>\r\n"
    "<animation><index>1</index>"
    "<frame><spriteno>1</spriteno><drawframe>4</drawframe></frame></animation>\r\n"
    "</sprite>\r\n";

// RGBA texels of the picture.
inline std::vector<std::uint8_t> Picture()
{
    std::vector<std::uint8_t> rgba(64 * 32 * 4, 0);
    for (int cell = 0; cell < 2; ++cell)
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x * 2 <= y; ++x)
            {
                std::uint8_t* p = &rgba[static_cast<std::size_t>((y * 64 + cell * 32 + x) * 4)];
                const bool edge = x == 0 || x * 2 >= y - 1 || y == 27;
                const std::uint8_t colours[3][4] = {{0, 0, 0, 255}, {255, 255, 255, 255}, {230, 30, 30, 160}};
                const std::uint8_t* c = colours[edge ? 0 : 1 + cell];
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
                p[3] = c[3];
            }
    return rgba;
}

// Writes system/mouse.xml and system/cursor.png below dir.
inline void WriteFiles(const std::filesystem::path& dir)
{
    std::filesystem::create_directories(dir / "system");
    vexatest::WriteFile(dir / "system" / "mouse.xml", XML);
    imagewriter::Image cursor;
    cursor.width = 64;
    cursor.height = 32;
    cursor.rgba = Picture();
    vexatest::WriteFile(dir / "system" / "cursor.png", imagewriter::EncodePNG(cursor, true));
}

} // namespace cursortest
