/*
 * Reads the directory of one pack archive and opens its entries. Load takes the key from the
 * header, decodes the header fields with it, and reads and if necessary inflates the index, which
 * ReadIndex turns into the list of entries. Open looks a name up in that list and returns a window
 * of the archive for a plain entry or a memory reader for a packed one. The archive is not held
 * open between calls: each opening goes back to the stored path, so Load must come first and the
 * file must stay in place.
 */
#include "vexa/Auxiliary/FileIO/CPackFile.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/FileIO/CCompressZlib.h"
#include "vexa/Auxiliary/FileIO/CFileReadFileRange.h"
#include "vexa/Auxiliary/FileIO/CFileReadMemory.h"
#include "vexa/Auxiliary/FileIO/CFileReadNormal.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <climits>
#include <cstring>
#include <vector>

namespace Vexa
{

namespace
{
// CPackFile is part of the pack-file manager's source.
const char* const SOURCE = ".\\Auxiliary\\FileIO\\CPackFileManager";
const int LINE_NOT_LISTED = 315;
// A deflate stream cannot unpack to more than about 1032 times its size.
const std::uint64_t MAX_INFLATE_RATIO = 1032;

// Little-endian whatever the machine: the bytes 01 02 00 00 give 513. Reading byte by byte also
// needs no alignment, which matters because index entries have varying lengths.
std::uint32_t ReadU32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

int ClampToInt(std::uint64_t value)
{
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}
} // namespace

// The first position supplies the highest byte: if the chosen bytes are 0x12, 0x34, 0x56 and 0x78
// in that order, the key is 0x12345678.
std::uint32_t CPackFile::MakeKey(const unsigned char* keyArea)
{
    std::uint32_t key = 0;
    for (const int position : KEY_POSITIONS)
        key = key << 8 | keyArea[position];
    return key;
}

void CPackFile::Load(const mstring& path)
{
    // List and path are emptied first, so if opening throws or the magic does not match, the
    // archive has no entries and Open reports each name as not listed.
    m_Files.clear();
    m_Path.clear();

    unsigned char raw[HEADER_SIZE] = {};
    int fileSize = 0;
    {
        CFileReadNormal file;
        file.Open(path);
        fileSize = file.GetSize();
        file.Read(raw, HEADER_SIZE);
    }
    // A file shorter than the header reads as zeros beyond its end, so its magic does not match.
    std::memcpy(m_Header.magic, raw, 4);
    m_Header.reserved = ReadU32(raw + 4);
    m_Header.indexPacking = ReadU32(raw + 24);
    std::memcpy(m_Header.keyArea, raw + KEY_AREA_OFFSET, sizeof(m_Header.keyArea));
    // The key must exist before the next lines, which XOR the counts, sizes and data base with it.
    // The magic, the reserved field and indexPacking are stored without it.
    m_Key = MakeKey(m_Header.keyArea);
    m_Header.fileCount = ReadU32(raw + 8) ^ m_Key;
    m_Header.dataSize = ReadU32(raw + 12) ^ m_Key;
    m_Header.indexSize = ReadU32(raw + 16) ^ m_Key;
    m_Header.indexUnpacked = ReadU32(raw + 20) ^ m_Key;
    m_Header.dataBase = ReadU32(raw + 28) ^ m_Key;

    if (fileSize < HEADER_SIZE || std::memcmp(m_Header.magic, "DAF2", 4) != 0)
        return;

    // The stored size is trusted no further than the file reaches.
    const std::uint32_t available = static_cast<std::uint32_t>(fileSize - HEADER_SIZE);
    std::uint32_t storedSize = m_Header.indexSize;
    if (storedSize > available)
    {
        CWarning(SOURCE, __LINE__) << path << Mstr("のインデックスサイズが不正です");
        storedSize = available;
    }
    std::vector<unsigned char> stored(storedSize);
    {
        CFileReadNormal file;
        file.Open(path);
        file.Seek(HEADER_SIZE, 0);
        // A short read shrinks the buffer, so the size tests and the parser below see only bytes
        // that came from the file.
        stored.resize(static_cast<std::size_t>(file.Read(stored.data(), static_cast<int>(storedSize))));
    }

    if (m_Header.indexPacking == 1)
    {
        // A promised size that is too large is not fatal here: it is warned about and cut, and
        // whatever then unpacks is still parsed. OpenPacked is stricter and throws.
        std::uint32_t unpacked = m_Header.indexUnpacked;
        if (unpacked > MAX_INDEX_SIZE ||
            unpacked > static_cast<std::uint64_t>(stored.size()) * MAX_INFLATE_RATIO + 1024)
        {
            CWarning(SOURCE, __LINE__) << path << Mstr("のインデックスサイズが不正です");
            unpacked = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(MAX_INDEX_SIZE, stored.size() * MAX_INFLATE_RATIO + 1024));
        }
        std::vector<unsigned char> index(unpacked);
        CCompressZlib zlib;
        const int produced = zlib.Decode(stored.data(), static_cast<int>(stored.size()), index.data(),
                                         static_cast<int>(index.size()));
        // Cut to what was really unpacked, so that ReadIndex does not take the zero-filled rest
        // for entries.
        index.resize(static_cast<std::size_t>(std::max(produced, 0)));
        ReadIndex(path, index);
    }
    else
    {
        ReadIndex(path, stored);
    }
    m_Path = path;
}

// An entry is five 32-bit fields, a Shift-JIS name ending in a zero byte and possibly padding; its
// length field covers all of it and leads to the next entry. The type is the one field stored
// without the key.
void CPackFile::ReadIndex(const mstring& path, const std::vector<unsigned char>& index)
{
    const std::size_t size = index.size();
    std::size_t position = 0;
    for (std::uint32_t i = 0; i < m_Header.fileCount; ++i)
    {
        // Cannot underflow: position only advances by lengths already checked against left.
        const std::size_t left = size - position;
        FILEINFO info{};
        const unsigned char* name = nullptr;
        const unsigned char* zero = nullptr;
        // Pointers into the index are formed only once the entry is known to lie inside it (an empty
        // index has no data at all).
        if (left >= ENTRY_FIXED_SIZE + 1)
        {
            const unsigned char* entry = index.data() + position;
            info.length = ReadU32(entry) ^ m_Key;
            info.offset = ReadU32(entry + 4) ^ m_Key;
            info.size = ReadU32(entry + 8) ^ m_Key;
            info.unpacked = ReadU32(entry + 12) ^ m_Key;
            info.type = ReadU32(entry + 16);
            // The lower bound leaves room for at least the name's end and makes every accepted
            // entry advance, so even a huge fileCount stops when the index runs out. The upper
            // bound keeps the search for the zero byte inside the index.
            if (info.length >= ENTRY_FIXED_SIZE + 1 && info.length <= left)
            {
                name = entry + ENTRY_FIXED_SIZE;
                zero =
                    static_cast<const unsigned char*>(std::memchr(name, 0, info.length - ENTRY_FIXED_SIZE));
            }
        }
        if (!zero)
        {
            // The entries before the damage stay usable.
            CWarning(SOURCE, __LINE__) << path << Mstr("のインデックスが壊れています") << ' ' << i;
            return;
        }
        info.name = String::FromSJIS(std::string(reinterpret_cast<const char*>(name), zero - name));
        m_Files.emplace(info.name, info);
        position += info.length;
    }
}

bool CPackFile::IsExist(const mstring& name) const
{
    return m_Files.find(name) != m_Files.end();
}

boost::shared_ptr<IFileRead> CPackFile::Open(const mstring& name) const
{
    const auto found = m_Files.find(name);
    if (name.empty() || found == m_Files.end())
        throw CException(SOURCE, Mstr("リストに存在しません"), LINE_NOT_LISTED);
    const FILEINFO& info = found->second;
    // Type 0 is stored plainly, and its window is as long as the unpacked field says; the size
    // field matters only for packed entries. Type 1 is a zlib stream.
    if (info.type == 0)
    {
        auto reader = boost::make_shared<CFileReadFileRange>();
        // Sums beyond 2 GB are beyond every file, and the window reader refuses them.
        reader->Open(m_Path, ClampToInt(std::uint64_t{m_Header.dataBase} + info.offset),
                     ClampToInt(info.unpacked));
        return reader;
    }
    if (info.type == 1)
        return OpenPacked(info);
    // An entry of another type gives an empty pointer, not an exception, so callers must test the
    // result.
    return boost::shared_ptr<IFileRead>();
}

boost::shared_ptr<IFileRead> CPackFile::OpenPacked(const FILEINFO& info) const
{
    std::vector<unsigned char> stored;
    {
        CFileReadNormal file;
        file.Open(m_Path);
        // Added in 64 bits, because two 32-bit values can wrap and then point at a wrong but valid
        // place.
        const std::uint64_t start = std::uint64_t{m_Header.dataBase} + info.offset;
        // The stored bytes are cut at the end of the file.
        const std::uint64_t available =
            start < static_cast<std::uint64_t>(file.GetSize()) ? file.GetSize() - start : 0;
        stored.resize(static_cast<std::size_t>(std::min<std::uint64_t>(info.size, available)));
        if (!stored.empty())
        {
            // The cast holds: stored is not empty only when start lies below the file size, which
            // is itself an int.
            file.Seek(static_cast<int>(start), 0);
            stored.resize(
                static_cast<std::size_t>(file.Read(stored.data(), static_cast<int>(stored.size()))));
        }
    }

    // Never more room than the stored bytes could fill, and never an uninitialised tail: an entry that
    // unpacks to fewer bytes than its index promises is damaged.
    const mstring damaged = Mstr("展開したサイズが不正です ") + info.name;
    // Checked before allocating, so a damaged index cannot demand a huge buffer: 100 stored bytes
    // allow at most 100 * 1032 + 1024 = 104224 unpacked bytes.
    if (info.unpacked > INT_MAX || info.unpacked > stored.size() * MAX_INFLATE_RATIO + 1024)
        throw CException(SOURCE, damaged, __LINE__);
    const int unpacked = static_cast<int>(info.unpacked);
    // An empty entry still gets a one-byte buffer; Decode returns 0 for a capacity of 0, which
    // matches, and the reader has size 0.
    boost::shared_ptr<unsigned char[]> buffer(new unsigned char[unpacked > 0 ? unpacked : 1]);
    CCompressZlib zlib;
    const int produced = zlib.Decode(stored.data(), static_cast<int>(stored.size()), buffer.get(), unpacked);
    if (produced != unpacked)
        throw CException(SOURCE, damaged, __LINE__);
    auto reader = boost::make_shared<CFileReadMemory>();
    reader->SetBuffer(buffer, unpacked);
    return reader;
}

} // namespace Vexa
