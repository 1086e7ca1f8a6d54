/*
 * Builds a complete DAF2 archive in memory and writes it to disk in one go. BuildArchive runs once
 * over the entries, growing the index and the data side by side, then packs the index if asked,
 * fills in the header and joins the three parts. Most numbers are XORed with one 32-bit key, whose
 * bytes are placed in the key area of the header; the storage types and the index flag stay plain.
 * Pack makes the zlib streams for both entries and index.
 */
#include "tools/vexa-pack/PackWriter.h"

#include "vexa/Auxiliary/FileIO/CCompressZlib.h"
#include "vexa/Auxiliary/FileIO/CPackFile.h"
#include "vexa/Auxiliary/String.h"

#include <cstring>
#include <fstream>
#include <random>
#include <zlib.h>

namespace VexaPack
{

namespace
{
void PutU32(std::string& out, std::size_t at, std::uint32_t value)
{
    // Lowest byte first on any machine: 0x01020304 is stored as 04 03 02 01. The four bytes must
    // already exist in out.
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void AppendU32(std::string& out, std::uint32_t value)
{
    out.append(4, '\0');
    PutU32(out, out.size() - 4, value);
}

// zlib stream of data; with onlyIfSmaller, an empty result when packing does not pay.
std::string Pack(const std::string& data, bool onlyIfSmaller)
{
    if (data.empty())
        return std::string();
    const int sourceSize = static_cast<int>(data.size());
    // With onlyIfSmaller the buffer is one byte shorter than the source, so a 100-byte entry has
    // to fit into 99. A one-byte entry leaves no room and gives the empty result at once. Without
    // it, compressBound leaves room for the worst case.
    const int capacity = onlyIfSmaller ? sourceSize - 1 : static_cast<int>(compressBound(data.size()));
    if (capacity <= 0)
        return std::string();
    std::string packed(static_cast<std::size_t>(capacity), '\0');
    Vexa::CCompressZlib zlib;
    const int size = zlib.Encode(data.data(), sourceSize, packed.data(), capacity);
    if (size >= sourceSize && onlyIfSmaller)
        return std::string();
    packed.resize(static_cast<std::size_t>(size));
    return packed;
}

std::uint32_t FreshKey(std::random_device& random)
{
    std::uint32_t key = 0;
    // XOR with zero changes nothing, so a drawn key of zero would leave the numbers plain; it is
    // drawn again.
    while (key == 0)
        key = random();
    return key;
}
} // namespace

std::string ArchiveName(const std::string& sjisPath)
{
    // Folder separators are replaced after the lower-casing, so "BG/Sky.PNG" becomes "bg\sky.png".
    Vexa::mstring units = Vexa::String::ToLower(Vexa::String::FromSJIS(sjisPath));
    for (Vexa::mchar& unit : units)
    {
        if (unit == '/')
            unit = '\\';
    }
    return Vexa::String::ToSJIS(units);
}

std::string BuildArchive(const std::vector<Entry>& entries, const Options& options)
{
    std::random_device random;
    const std::uint32_t key = options.key ? *options.key : FreshKey(random);

    std::string index;
    std::string data;
    for (const Entry& entry : entries)
    {
        std::uint32_t type = 0;
        std::string stored = entry.data;
        if (entry.rawType)
        {
            // A raw type wins over both storage settings; its number is written as given and the
            // data stays plain.
            type = *entry.rawType;
        }
        else
        {
            const Storage storage = entry.storage ? *entry.storage : options.storage;
            if (storage != Storage::Stored)
            {
                std::string packed = Pack(entry.data, storage == Storage::Auto);
                // An empty result from Pack normally means "store plain". The exception is an
                // empty entry under Packed, which is still marked as type 1, with no stored bytes.
                if (!packed.empty() || (storage == Storage::Packed && entry.data.empty()))
                {
                    type = 1;
                    stored = std::move(packed);
                }
            }
        }
        // Fixed part, name, its zero byte, padding to a multiple of four.
        const std::size_t length =
            (Vexa::CPackFile::ENTRY_FIXED_SIZE + entry.name.size() + 1 + 3) & ~std::size_t{3};
        const std::size_t at = index.size();
        AppendU32(index, static_cast<std::uint32_t>(length) ^ key);
        // The offset counts from the start of the data part, which is why data grows only after
        // the index entry is written.
        AppendU32(index, static_cast<std::uint32_t>(data.size()) ^ key);
        AppendU32(index, static_cast<std::uint32_t>(stored.size()) ^ key);
        AppendU32(index, static_cast<std::uint32_t>(entry.data.size()) ^ key);
        AppendU32(index, type);
        index += entry.name;
        // Adds the zero byte and the padding in one step. The five numbers above take 20 bytes;
        // with a fixed part of that size, a 10-byte name ends at 30 and the entry is filled up to
        // 32.
        index.resize(at + length, '\0');
        data += stored;
    }

    std::string storedIndex = index;
    // The index is packed even when that makes it larger, because the header flag follows
    // packIndex alone.
    if (options.packIndex)
        storedIndex = Pack(index, false);

    std::string out(Vexa::CPackFile::HEADER_SIZE, '\0');
    std::memcpy(out.data(), "DAF2", 4);
    PutU32(out, 8, static_cast<std::uint32_t>(entries.size()) ^ key);
    PutU32(out, 12, static_cast<std::uint32_t>(data.size()) ^ key);
    PutU32(out, 16, static_cast<std::uint32_t>(storedIndex.size()) ^ key);
    PutU32(out, 20, static_cast<std::uint32_t>(index.size()) ^ key);
    PutU32(out, 24, options.packIndex ? 1 : 0);
    // The data begins right behind the index as stored, so this has to use the packed size: a
    // 48-byte header and 100 index bytes give 148.
    const std::uint32_t dataBase =
        static_cast<std::uint32_t>(Vexa::CPackFile::HEADER_SIZE + storedIndex.size());
    PutU32(out, 28, dataBase ^ key);
    // The key area is noise except for the four key bytes, highest first. With a given key the noise
    // follows from the key, so that the same entries and key always give the same bytes.
    std::uint32_t noise = key * 2654435761u + 1;
    // With a given key each call moves the noise on, so changing the number or order of calls
    // changes the archive bytes for that key.
    const auto nextNoise = [&]() -> std::uint32_t
    {
        if (!options.key)
            return random();
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return noise;
    };
    for (int i = 0; i < 16; ++i)
        out[Vexa::CPackFile::KEY_AREA_OFFSET + i] = static_cast<char>(nextNoise() & 0xFF);
    // Comes after the noise loop, which would otherwise overwrite the key. A key of 0x11223344
    // puts 0x11 at the first key position and 0x44 at the last.
    for (int i = 0; i < 4; ++i)
    {
        out[Vexa::CPackFile::KEY_AREA_OFFSET + Vexa::CPackFile::KEY_POSITIONS[i]] =
            static_cast<char>((key >> (24 - 8 * i)) & 0xFF);
    }
    out += storedIndex;
    out += data;
    return out;
}

bool WriteArchive(const std::filesystem::path& path, const std::vector<Entry>& entries,
                  const Options& options, std::string& error)
{
    // The bytes are complete before the file is opened, so an exception while building leaves an
    // existing file alone.
    const std::string bytes = BuildArchive(entries, options);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
    {
        error = "cannot create " + path.string();
        return false;
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test so that errors in writing the last buffered bytes are seen as well.
    file.close();
    if (!file)
    {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace VexaPack
