#include "vexa/Auxiliary/FileIO/CFileWrite.h"

#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/FileIO/DiskPath.h"
#include "vexa/Auxiliary/FileIO/FileWriteWarning.h"

namespace Vexa
{

CFileWrite::~CFileWrite()
{
    Close();
}

void CFileWrite::Open(const mstring& name)
{
    Close();
    m_File = platform::fs::OpenWrite(ToDiskPath(name));
    if (!m_File)
        WarnOpenForWriteFailed(name);
}

int CFileWrite::Write(const void* data, int size)
{
    if (!m_File || size <= 0)
        return 0;
    const std::size_t blocks = std::fwrite(data, static_cast<std::size_t>(size), 1, m_File);
    if (blocks != 1)
    {
        WarnWriteIncomplete(static_cast<int>(blocks));
        return 0;
    }
    return size;
}

void CFileWrite::Close()
{
    if (m_File)
    {
        std::fclose(m_File);
        m_File = nullptr;
    }
}

} // namespace Vexa
