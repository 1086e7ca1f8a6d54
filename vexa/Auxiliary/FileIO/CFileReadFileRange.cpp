/*
 * Limits a disk reader to one stretch of its file. m_Position counts from the start of the window
 * and the file handle stands at m_Offset + m_Position, so each read and seek moves both.
 */
#include "vexa/Auxiliary/FileIO/CFileReadFileRange.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"

#include <algorithm>
#include <cstdint>

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Auxiliary\\FileIO\\CFileReadFileRange";
const int LINE_SIZE = 54;
} // namespace

CFileReadFileRange::~CFileReadFileRange()
{
    Close();
}

void CFileReadFileRange::Open(const mstring& path, int offset, int size)
{
    Close();
    m_File.Open(path);
    // The sum is taken in 64 bits, since offset and size can each be near the int limit. After the
    // throw the reader is closed and its window is empty.
    if (offset < 0 || size < 0 ||
        static_cast<std::int64_t>(m_File.GetSize()) < static_cast<std::int64_t>(offset) + size)
    {
        m_File.Close();
        throw CException(SOURCE, Mstr("指定されたファイルサイズが不正です"), LINE_SIZE);
    }
    m_Offset = offset;
    m_Size = size;
    m_Position = 0;
    m_File.Seek(offset, 0);
}

int CFileReadFileRange::Read(void* destination, int size)
{
    const int left = m_Size - m_Position;
    if (size <= 0 || left <= 0)
        return 0;
    const int count = m_File.Read(destination, std::min(size, left));
    m_Position += count;
    return count;
}

// Origin 0 counts from the start, 1 from the end and 2 from the current position. In a window of
// 100 bytes, offset -10 with origin 1 gives 90. Origin 0 may pass the end; Read then finds nothing
// left and returns 0.
void CFileReadFileRange::Seek(int offset, int origin)
{
    std::int64_t position;
    switch (origin)
    {
    case 0:
        position = offset;
        break;
    case 1:
        position = offset <= 0 ? static_cast<std::int64_t>(m_Size) + offset : m_Size;
        break;
    case 2:
        position = std::min<std::int64_t>(static_cast<std::int64_t>(m_Position) + offset, m_Size);
        break;
    default:
        position = offset;
        break;
    }
    // Whatever the origin, the position never goes before the window.
    position = std::max<std::int64_t>(position, 0);
    // The cap keeps m_Offset + m_Position within int for the seek below.
    m_Position =
        static_cast<int>(std::min<std::int64_t>(position, INT32_MAX - static_cast<std::int64_t>(m_Offset)));
    m_File.Seek(m_Offset + m_Position, 0);
}

void CFileReadFileRange::Close()
{
    m_File.Close();
    m_Offset = 0;
    m_Size = 0;
    m_Position = 0;
}

} // namespace Vexa
