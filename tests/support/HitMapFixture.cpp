#include "support/HitMapFixture.h"

#include "fixtures/TestSupport.h"
#include "game/field/map/HitMapFiles.h"
#include "vexa/Auxiliary/String.h"

#include "platform/text/ShiftJis.h"

namespace vexatest
{

namespace
{
void Put16(std::string& s, std::size_t at, unsigned v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}

void Put32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
}

} // namespace

std::string HitMapBmp::Bytes() const
{
    const std::size_t entries = paletteEntries == 0 ? 256 : paletteEntries;
    const std::size_t bytesPerPixel = bitCount / 8;
    const std::size_t row = (static_cast<std::size_t>(width) * bytesPerPixel + 3) / 4 * 4;
    const std::size_t palette = bitCount == 8 ? entries * 4 : 0;
    const std::size_t offBits = 54 + palette + gap;
    std::string s(offBits + row * static_cast<std::size_t>(height), '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 2, static_cast<std::uint32_t>(s.size()));
    Put32(s, 10, static_cast<std::uint32_t>(offBits));
    Put32(s, 14, 40);
    Put32(s, 18, static_cast<std::uint32_t>(width));
    Put32(s, 22, static_cast<std::uint32_t>(topDown ? -height : height));
    Put16(s, 26, 1);
    Put16(s, 28, bitCount);
    Put32(s, 30, compression);
    Put32(s, 46, bitCount == 8 ? paletteEntries : 0);
    // A grey ramp: the colours play no part.
    for (std::size_t i = 0; i < palette / 4; ++i)
        for (int c = 0; c < 3; ++c)
            s[54 + i * 4 + static_cast<std::size_t>(c)] = static_cast<char>(255 - i);
    for (int y = 0; y < height; ++y)
    {
        const int fileRow = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x)
            for (std::size_t b = 0; b < bytesPerPixel; ++b)
                s[offBits + static_cast<std::size_t>(fileRow) * row +
                  static_cast<std::size_t>(x) * bytesPerPixel + b] = static_cast<char>(byte(x, y));
    }
    s.resize(s.size() - cut);
    return s;
}

HitMapBmp OpenHitMap(int width, int height)
{
    HitMapBmp bmp;
    bmp.width = width;
    bmp.height = height;
    return bmp;
}

std::filesystem::path GamePathOnDisk(const Vexa::mstring& name)
{
    std::string utf8 = platform::text::SjisToUtf8(Vexa::String::ToSJIS(name));
    for (char& c : utf8)
        if (c == '\\')
            c = '/';
    return std::filesystem::path(utf8);
}

void WriteHitMap(int mapIndex, const std::string& bytes)
{
    const auto path = GamePathOnDisk(Field::GetHitMapFileName(mapIndex));
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, bytes);
}

} // namespace vexatest
