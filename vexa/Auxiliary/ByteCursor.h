#pragma once
// A bounded reader over bytes held in memory, for the chunk parsers of the file formats. Every read is
// checked against the end of its range; a read beyond it throws the owner's CException, so a damaged
// file can never make a parser read outside its buffer.

#include "vexa/Auxiliary/mstring.h"

#include <cstddef>
#include <cstdint>

namespace Vexa
{

class CByteCursor
{
public:
    // source and what name the failure: the source path of the parser and the text of its message
    // (usually the file's name).
    CByteCursor(const std::uint8_t* data, std::size_t size, const char* source, const mstring& what);

    std::size_t GetPosition() const { return m_Position; }
    std::size_t GetSize() const { return m_Size; }
    std::size_t GetLeft() const { return m_Size - m_Position; }
    bool AtEnd() const { return m_Position >= m_Size; }

    // Moves to an offset within the range (the end included).
    void Seek(std::size_t position);
    void Skip(std::size_t count);
    // Throws unless count bytes are left.
    void Need(std::size_t count, const char* detail) const;
    // The next count bytes as a range of their own; this cursor moves past them.
    CByteCursor Sub(std::size_t count);

    const std::uint8_t* Bytes(std::size_t count);
    std::uint8_t U8();
    std::uint16_t U16BE();
    std::uint32_t U32BE();
    float F32BE();
    std::int32_t I32LE();

    // Throws the owner's failure with a detail in ASCII.
    [[noreturn]] void Fail(const char* detail) const;

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_Position = 0;
    const char* m_Source;
    const mstring* m_What;
};

} // namespace Vexa
