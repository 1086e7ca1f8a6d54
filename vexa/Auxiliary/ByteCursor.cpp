/*
 * Reads numbers and byte runs from a range in memory by moving one position forward. Reads and
 * skips test their length through Need before the position changes, and Seek tests its target, so
 * the position never passes the end and a failed call leaves it where it was. The typed readers
 * fetch through Bytes and build integers by shifts, whatever the machine's byte order.
 */
#include "vexa/Auxiliary/ByteCursor.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"

#include <cstring>

namespace Vexa
{

// Neither the bytes nor the message text is copied; both must outlive this cursor and those made
// by Sub.
CByteCursor::CByteCursor(const std::uint8_t* data, std::size_t size, const char* source, const mstring& what)
    : m_Data(data), m_Size(size), m_Source(source), m_What(&what)
{
}

void CByteCursor::Fail(const char* detail) const
{
    throw CException(m_Source,
                     *m_What + String::FromASCII(" (") + String::FromASCII(detail) + String::FromASCII(")"),
                     __LINE__);
}

void CByteCursor::Need(std::size_t count, const char* detail) const
{
    // Comparing with the bytes left, not adding count to the position, keeps a huge count from
    // overflowing.
    if (count > GetLeft())
        Fail(detail);
}

void CByteCursor::Seek(std::size_t position)
{
    if (position > m_Size)
        Fail("seek beyond the data");
    m_Position = position;
}

void CByteCursor::Skip(std::size_t count)
{
    Need(count, "data ends early");
    m_Position += count;
}

CByteCursor CByteCursor::Sub(std::size_t count)
{
    Need(count, "chunk runs past its container");
    CByteCursor sub(m_Data + m_Position, count, m_Source, *m_What);
    m_Position += count;
    return sub;
}

const std::uint8_t* CByteCursor::Bytes(std::size_t count)
{
    Need(count, "data ends early");
    const std::uint8_t* p = m_Data + m_Position;
    m_Position += count;
    return p;
}

std::uint8_t CByteCursor::U8()
{
    return *Bytes(1);
}

std::uint16_t CByteCursor::U16BE()
{
    const std::uint8_t* p = Bytes(2);
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::uint32_t CByteCursor::U32BE()
{
    const std::uint8_t* p = Bytes(4);
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

float CByteCursor::F32BE()
{
    // The bits are copied, not converted: 3F 80 00 00 gives 1.0.
    const std::uint32_t bits = U32BE();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

std::int32_t CByteCursor::I32LE()
{
    const std::uint8_t* p = Bytes(4);
    const std::uint32_t v =
        p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
    return static_cast<std::int32_t>(v);
}

} // namespace Vexa
