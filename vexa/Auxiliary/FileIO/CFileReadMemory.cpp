/*
 * Serves reads from a shared byte buffer by copying from m_Data at m_Position; Close gives up this
 * reader's share of the buffer.
 */
#include "vexa/Auxiliary/FileIO/CFileReadMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Vexa
{

void CFileReadMemory::SetBuffer(const boost::shared_ptr<unsigned char[]>& buffer, int size)
{
    m_Buffer = buffer;
    m_Data = buffer.get();
    m_Size = m_Data ? std::max(size, 0) : 0;
    m_Position = 0;
}

int CFileReadMemory::Read(void* destination, int size)
{
    // Origin 0 in Seek may set a position past the end; the difference is then negative and the
    // read returns 0.
    const int count = std::min(size, m_Size - m_Position);
    if (count <= 0)
        return 0;
    std::memcpy(destination, m_Data + m_Position, static_cast<std::size_t>(count));
    m_Position += count;
    return count;
}

void CFileReadMemory::Seek(int offset, int origin)
{
    switch (origin)
    {
    case 0:
        m_Position = std::max(offset, 0);
        break;
    case 1:
        // Origin 1 counts back from the end: size 100 and offset -30 give 70, and offset -200
        // stops at 0. A positive offset stays at the end.
        m_Position =
            offset <= 0 ? static_cast<int>(std::max<std::int64_t>(std::int64_t{m_Size} + offset, 0)) : m_Size;
        break;
    case 2:
        m_Position = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{m_Position} + offset, 0, m_Size));
        break;
    default:
        break;
    }
}

void CFileReadMemory::Close()
{
    m_Buffer.reset();
    m_Data = nullptr;
    m_Size = 0;
    m_Position = 0;
}

} // namespace Vexa
