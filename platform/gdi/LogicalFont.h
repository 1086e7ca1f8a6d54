#pragma once
// What the engine asks of a font when it draws a glyph: the fields of a Windows LOGFONT it uses.

#include <string>

namespace platform::gdi
{

struct LogicalFont
{
    std::string face; // face name, Shift-JIS bytes
    int height = 0;   // cell height in pixels (ascent + descent)
    int width = 0;    // width of a half-width character in pixels
    int weight = 400; // 400 normal, 700 bold
    bool italic = false;
};

} // namespace platform::gdi
