/*
 * Decodes two kinds of value from a stream, leaving the position behind each one.
 */
#include "vexa/Auxiliary/FileIO/ChunkValue.h"

#include "vexa/Auxiliary/String.h"

#include <cstring>
#include <string>

namespace Vexa
{

float ReadBigEndianFloat(IFileRead& file)
{
    // Zeroed first for short reads: 3F 80 alone still gives 0x3F800000, which is 1.0.
    unsigned char bytes[4] = {};
    file.Read(bytes, 4);
    const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) << 24 |
                               static_cast<std::uint32_t>(bytes[1]) << 16 |
                               static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

mstring ReadEvenPaddedString(IFileRead& file)
{
    std::string bytes;
    int consumed = 0;
    for (;;)
    {
        char c = 0;
        if (file.Read(&c, 1) != 1)
            break;
        ++consumed;
        if (c == 0)
            break;
        bytes.push_back(c);
    }
    // "AB" and its zero take 3 bytes, so one is skipped; "A" takes 2.
    if (consumed % 2 != 0)
        file.Seek(1, 2);
    return String::FromSJIS(bytes);
}

} // namespace Vexa
