#pragma once
// One mounted pack archive ("DAF2"): its header and its index, read once at mount.
//
// Layout: a 48-byte header, the index (zlib-packed or plain) from offset 48, then the entry data.
// Numbers are 32-bit little-endian; several are stored XOR the archive key, which is built from four
// bytes of the key area at KEY_POSITIONS.

#include "vexa/Auxiliary/FileIO/IFileRead.h"
#include "vexa/Auxiliary/mstring.h"

#include <array>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <vector>

namespace Vexa
{

class CPackFile
{
public:
    struct HEADER
    {
        char magic[4];
        std::uint32_t reserved;
        std::uint32_t fileCount;     // XOR key
        std::uint32_t dataSize;      // XOR key; not read
        std::uint32_t indexSize;     // XOR key: stored bytes of the index
        std::uint32_t indexUnpacked; // XOR key
        std::uint32_t indexPacking;  // 1: the index is a zlib stream
        std::uint32_t dataBase;      // XOR key: where entry data offsets count from
        unsigned char keyArea[16];
    };

    struct FILEINFO
    {
        std::uint32_t length;   // distance to the next entry
        std::uint32_t offset;   // from the data base
        std::uint32_t size;     // stored bytes
        std::uint32_t unpacked; // unpacked bytes (the window size of a stored entry)
        std::uint32_t type;     // 0 stored, 1 zlib stream
        mstring name;
    };

    using FILELIST = std::multimap<mstring, FILEINFO>;

    static constexpr int HEADER_SIZE = 48;
    static constexpr int KEY_AREA_OFFSET = 32;
    // Offsets inside the key area of the key's bytes, highest byte first. The archive tool writes the key
    // at the same four places.
    static constexpr std::array<int, 4> KEY_POSITIONS = {5, 13, 2, 10};
    // The fixed part of an index entry before its name.
    static constexpr int ENTRY_FIXED_SIZE = 20;
    // An unpacked index larger than this is not read past it.
    static constexpr std::uint32_t MAX_INDEX_SIZE = 64u << 20;

    static std::uint32_t MakeKey(const unsigned char* keyArea);

    // Reads header and index; throws CException when the file exists but cannot be opened. A damaged
    // index keeps the entries read up to the damage (with a warning line).
    void Load(const mstring& path);

    bool IsExist(const mstring& name) const;
    // Throws CException when the name is not in the index or the entry's data is damaged; an empty
    // pointer for an entry of an unknown storage type.
    boost::shared_ptr<IFileRead> Open(const mstring& name) const;

    const mstring& GetPath() const { return m_Path; }
    std::uint32_t GetKey() const { return m_Key; }
    const HEADER& GetHeader() const { return m_Header; }
    const FILELIST& GetFileList() const { return m_Files; }

private:
    boost::shared_ptr<IFileRead> OpenPacked(const FILEINFO& info) const;
    void ReadIndex(const mstring& path, const std::vector<unsigned char>& index);

    HEADER m_Header{};
    mstring m_Path;
    std::uint32_t m_Key = 0;
    FILELIST m_Files;
};

} // namespace Vexa
