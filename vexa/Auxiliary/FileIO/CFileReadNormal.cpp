/*
 * Reads a disk file through a C file handle and keeps size and position as ints beside it. The
 * size is taken once, in Open, and bounds later reads; m_Position follows the handle after each
 * read and seek.
 */
#include "vexa/Auxiliary/FileIO/CFileReadNormal.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/FileIO/DiskPath.h"
#include "vexa/Auxiliary/Literal.h"

#include <climits>
#include <cstdint>

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Auxiliary\\FileIO\\CFileReadNormal";
const int LINE_OPEN = 59;
} // namespace

CFileReadNormal::~CFileReadNormal()
{
    Close();
}

void CFileReadNormal::Open(const mstring& name)
{
    Close();
    std::FILE* file = platform::fs::OpenRead(ToDiskPath(name));
    std::int64_t size = 0;
    if (!file || !platform::fs::GetOpenFileSize(file, size))
    {
        if (file)
            std::fclose(file);
        throw CException(SOURCE, Mstr("ファイルのオープンに失敗"), LINE_OPEN);
    }
    m_File = file;
    // Positions are ints throughout the readers, so of a file above 2 GB only the first INT_MAX
    // bytes can be read.
    m_Size = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    m_Position = 0;
}

int CFileReadNormal::Read(void* destination, int size)
{
    if (!m_File || size <= 0 || m_Position >= m_Size)
        return 0;
    if (size > m_Size - m_Position)
        size = m_Size - m_Position;
    const std::size_t count = std::fread(destination, 1, static_cast<std::size_t>(size), m_File);
    m_Position += static_cast<int>(count);
    return static_cast<int>(count);
}

void CFileReadNormal::Seek(int offset, int origin)
{
    if (!m_File)
        return;
    // Origin 1 means the end and 2 the current position, the reverse of the usual values of
    // SEEK_END and SEEK_CUR, so origin must not be passed to fseek directly.
    int whence = SEEK_SET;
    if (origin == 1)
        whence = SEEK_END;
    else if (origin == 2)
        whence = SEEK_CUR;
    if (std::fseek(m_File, offset, whence) == 0)
    {
        // A seek past the end succeeds; m_Position then exceeds m_Size and Read returns 0 until a
        // seek goes back.
        const long position = std::ftell(m_File);
        m_Position = position > INT_MAX ? INT_MAX : static_cast<int>(position);
    }
    else
    {
        // A move before the start fails; the handle stays where it was.
        std::fseek(m_File, m_Position, SEEK_SET);
    }
}

void CFileReadNormal::Close()
{
    if (m_File)
    {
        std::fclose(m_File);
        m_File = nullptr;
    }
    m_Size = 0;
    m_Position = 0;
}

} // namespace Vexa
