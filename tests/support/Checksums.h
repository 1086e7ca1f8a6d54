/*
 * Walks the chunks of a PNG or the pages of an Ogg file in a byte buffer and rewrites their
 * checksums in place. Both walks stop without an error at a structure that does not fit into the
 * buffer and leave what follows as it was.
 */
#pragma once
// Checksum repair for files edited by tests and fuzzers: after bytes of a PNG or an Ogg file were
// changed on purpose, the CRCs are made right again so that the readers look past them.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <zlib.h>

#include "vexa/Storage/DefaultFunction/SoundFileLoader/OggVorbisCheck.h"

namespace vexatest
{

namespace detail
{
inline std::uint32_t Big32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

} // namespace detail

inline void RepairPngChunks(std::uint8_t* data, std::size_t size)
{
    // The first chunk follows the 8-byte signature, which is not checked. Besides its data a chunk
    // takes 12 bytes: length, type and CRC.
    std::size_t at = 8;
    while (at + 12 <= size)
    {
        const std::uint32_t length = detail::Big32(data + at);
        // The subtraction cannot wrap, as the loop has checked at + 12. With size 33 and at 8, a
        // length of 13 just fits.
        if (length > size - at - 12)
            return;
        // The CRC covers the type and the data but not the length field, hence the offset and the
        // extra 4 bytes.
        const std::uint32_t crc = static_cast<std::uint32_t>(::crc32(0, data + at + 4, length + 4));
        std::uint8_t* out = data + at + 8 + length;
        out[0] = static_cast<std::uint8_t>(crc >> 24);
        out[1] = static_cast<std::uint8_t>(crc >> 16);
        out[2] = static_cast<std::uint8_t>(crc >> 8);
        out[3] = static_cast<std::uint8_t>(crc);
        at += 12 + length;
    }
}

inline void RepairOggPages(std::uint8_t* data, std::size_t size)
{
    std::size_t at = 0;
    while (at + 27 <= size)
    {
        if (std::memcmp(data + at, "OggS", 4) != 0)
        {
            ++at;
            continue;
        }
        const std::size_t segments = data[at + 26];
        if (at + 27 + segments > size)
            return;
        // The body is as long as the sum of the segment table: entries 255 and 10 make 265 bytes.
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += data[at + 27 + i];
        const std::size_t length = 27 + segments + body;
        if (length > size - at)
            return;
        // The checksum is taken with its own field zeroed, then stored low byte first, unlike in
        // PNG.
        std::memset(data + at + 22, 0, 4);
        const std::uint32_t crc = Vexa::OggVorbisCheck::PageChecksum(data + at, length);
        for (int i = 0; i < 4; ++i)
            data[at + 22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        at += length;
    }
}

inline std::string RepairedOggPages(std::string bytes)
{
    RepairOggPages(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    return bytes;
}

} // namespace vexatest
