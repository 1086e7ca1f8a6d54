/*
 * Chooses the source of a named file when it is opened and forwards reading, seeking and closing
 * to the reader chosen. Until an open succeeds, and again after Close, there is no reader and the
 * object acts like an empty file: reads and sizes are 0 and seeks do nothing.
 */
#include "vexa/Auxiliary/FileIO/CFileRead.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/FileIO/CFileReadMemory.h"
#include "vexa/Auxiliary/FileIO/CFileReadNormal.h"
#include "vexa/Auxiliary/FileIO/CPackFileManager.h"
#include "vexa/Auxiliary/FileIO/DiskPath.h"
#include "vexa/Auxiliary/Literal.h"

#include <boost/make_shared.hpp>

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Auxiliary\\FileIO\\CFileRead";
const int LINE_OPEN = 84;

// A folder counts too, so a name that is a folder on disk takes the disk branch of Open and fails
// there; the archives are not asked.
bool IsOnDisk(const mstring& name)
{
    return platform::fs::GetKind(ToDiskPath(name)) != platform::fs::Kind::None;
}
} // namespace

void CFileRead::Open(const mstring& name)
{
    Close();
    try
    {
        if (IsOnDisk(name))
        {
            auto reader = boost::make_shared<CFileReadNormal>();
            reader->Open(name);
            m_Reader = reader;
        }
        else
        {
            // The archives are asked with backslashes only: "a/b.png" is looked up as "a\b.png".
            // The caller's spelling is kept for the warning and for m_Name.
            mstring path(name);
            for (mchar& unit : path)
            {
                if (unit == '/')
                    unit = '\\';
            }
            m_Reader = CPackFileManager::GetInstance().Open(path);
        }
    }
    catch (const CException& e)
    {
        CWarning(SOURCE, LINE_OPEN) << Mstr("ファイルのオープンに失敗") << name << e.GetMessage();
        // m_Reader is still empty here, because Close ran first and a reader is stored only after
        // it has opened.
        throw;
    }
    m_Name = name;
}

void CFileRead::OpenMemory(const mstring& name)
{
    Close();
    CFileRead file;
    file.Open(name);
    const int size = file.GetSize();
    boost::shared_ptr<unsigned char[]> buffer(new unsigned char[size > 0 ? size : 1]);
    const int read = file.Read(buffer.get(), size);
    auto reader = boost::make_shared<CFileReadMemory>();
    // The size is the count really read, so a short read never exposes the unfilled tail of the
    // buffer.
    reader->SetBuffer(buffer, read);
    m_Reader = reader;
    m_Name = name;
}

bool CFileRead::IsExist(const mstring& name)
{
    return IsOnDisk(name) || CPackFileManager::GetInstance().IsExist(name);
}

int CFileRead::Read(void* destination, int size)
{
    return m_Reader ? m_Reader->Read(destination, size) : 0;
}

int CFileRead::GetSize()
{
    return m_Reader ? m_Reader->GetSize() : 0;
}

int CFileRead::GetPosition()
{
    return m_Reader ? m_Reader->GetPosition() : 0;
}

void CFileRead::Seek(int offset, int origin)
{
    if (m_Reader)
        m_Reader->Seek(offset, origin);
}

void CFileRead::Close()
{
    if (m_Reader)
    {
        m_Reader->Close();
        m_Reader.reset();
    }
}

} // namespace Vexa
