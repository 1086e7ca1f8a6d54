#pragma once
// Data files: small text files of tagged records ("#name value, value ..."), plain Shift-JIS or packed
// with zlib behind a 128-byte "DFPFile" header. Load reads a file into records; Save writes records back,
// packed only when that is smaller.

#include "vexa/Auxiliary/CDataTag.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Vexa
{

class CDataFileParser
{
public:
    struct FILEHEADER
    {
        char magic[8];          // "DFPFile" and a zero byte
        std::uint32_t size;     // bytes of the unpacked text
        std::uint32_t reserved; // 0
        unsigned char padding[112];
    };
    static constexpr int HEADER_SIZE = 128;
    // A packed file is never unpacked past this size.
    static constexpr std::uint32_t MAX_TEXT_SIZE = 64u << 20;

    CDataFileParser() = default;
    virtual ~CDataFileParser() = default;

    // Throws CException when the file cannot be opened.
    void Load(const mstring& path);
    // The record at the cursor, then the cursor moves on; empty after the last record.
    boost::shared_ptr<CDataTag> GetNextTag();
    void AddTag(const boost::shared_ptr<CDataTag>& tag);
    // Writes every record, replacing the file whole. False on failure (the old file kept, a warning line
    // naming the file), so that the caller can tell the player.
    bool Save(const mstring& path);

    // The text Save writes, before packing.
    mstring MakeText() const;
    // Replaces the records with those of the text and puts the cursor on the first.
    void Parse(const mstring& text);

private:
    void LoadFromBytes(const std::vector<unsigned char>& bytes);

    std::list<boost::shared_ptr<CDataTag>> m_Tags;
    std::list<boost::shared_ptr<CDataTag>>::iterator m_Cursor = m_Tags.end();
};

} // namespace Vexa
