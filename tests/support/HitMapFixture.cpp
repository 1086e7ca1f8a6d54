/*
 * Builds the bytes of a BMP file from a description that may be malformed on purpose, and puts
 * such bytes where the game looks for a hit map. A regular picture is encoded first; then header
 * fields are overwritten and the end is cut off. WriteHitMap uses a path relative to the working
 * folder, so a test must already be in the folder it wants to fill.
 */
#include "support/HitMapFixture.h"

#include "fixtures/TestSupport.h"
#include "game/field/map/HitMapFiles.h"
#include "tools/imagewriter/ImageWriter.h"
#include "vexa/Auxiliary/String.h"

#include "platform/text/ShiftJis.h"

#include <algorithm>

namespace vexatest
{

std::string HitMapBmp::Bytes() const
{
    std::string bytes;
    const auto count =
        static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
    // Only this branch uses paletteEntries and gap; an empty map goes to the other one even at 8
    // bits.
    if (bitCount == 8 && width > 0 && height > 0)
    {
        imagewriter::IndexedBMP bmp;
        bmp.width = width;
        bmp.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bmp.indices.push_back(byte(x, y));
        // A grey ramp: the colours play no part.
        for (unsigned i = 0; i < (paletteEntries == 0 ? 256u : paletteEntries); ++i)
            bmp.palette.push_back((255 - i) * 0x010101u);
        bmp.topDown = topDown;
        bmp.gap = gap;
        bytes = imagewriter::EncodeIndexedBMP(bmp);
    }
    else
    {
        // Another bit count (or no pixels at all): the pixel values as grey, in that many bits.
        imagewriter::Image image;
        // The encoder gets at least one pixel each way: a 0 x 5 map is encoded as 1 x 5, and the
        // header is patched to 0 x 0 below.
        image.width = std::max(width, 1);
        image.height = std::max(height, 1);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const std::uint8_t v = byte(x, y);
                image.rgba.insert(image.rgba.end(), {v, v, v, 255});
            }
        // 8 bits gets here only for an empty map: it is encoded at 24, and the bit count field at
        // offset 28 is set back to 8 below.
        bytes = imagewriter::EncodeBMP(image, bitCount == 8 ? 24 : static_cast<int>(bitCount), topDown);
        if (count == 0)
        {
            bytes[18] = bytes[19] = bytes[20] = bytes[21] = 0; // width 0
            bytes[22] = bytes[23] = bytes[24] = bytes[25] = 0; // height 0
            if (bitCount == 8)
                bytes[28] = 8;
        }
    }
    // The compression field at offset 30 is little-endian: 1 becomes the bytes 1, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        bytes[30 + static_cast<std::size_t>(i)] = static_cast<char>(compression >> (8 * i) & 0xFF);
    // A cut longer than the file leaves an empty string instead of wrapping the size below zero.
    bytes.resize(bytes.size() - std::min(cut, bytes.size()));
    return bytes;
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
