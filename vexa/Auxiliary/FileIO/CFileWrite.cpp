/*
 * Passes blocks to a file replacer and remembers the first failure: later blocks are then refused
 * without a second warning, and Close abandons the new file instead of committing it.
 */
#include "vexa/Auxiliary/FileIO/CFileWrite.h"

#include "vexa/Auxiliary/FileIO/DiskPath.h"
#include "vexa/Auxiliary/FileIO/FileWriteWarning.h"

namespace Vexa
{

CFileWrite::~CFileWrite()
{
    // The result is lost here, so an owner that must know whether the file was replaced calls
    // Close itself.
    Close();
}

void CFileWrite::Open(const mstring& name)
{
    Close();
    m_Name = name;
    m_Failed = false;
    if (!m_File.Open(ToDiskPath(name)))
        WarnOpenForWriteFailed(name);
}

int CFileWrite::Write(const void* data, int size)
{
    if (!m_File.IsOpen() || size <= 0)
        return 0;
    if (m_Failed || !m_File.Write(data, static_cast<std::size_t>(size)))
    {
        if (!m_Failed)
            WarnWriteIncomplete(m_Name, 0);
        m_Failed = true;
        return 0;
    }
    return size;
}

bool CFileWrite::Close()
{
    if (!m_File.IsOpen())
        return false;
    if (m_Failed)
    {
        m_File.Abandon();
        return false;
    }
    if (!m_File.Commit())
    {
        WarnWriteIncomplete(m_Name, 0);
        return false;
    }
    return true;
}

} // namespace Vexa
