#pragma once
// The reader every user creates: a plain file of the relative path on disk wins; otherwise the path
// is looked up in the mounted pack archives.

#include "vexa/Auxiliary/FileIO/IFileRead.h"
#include "vexa/Auxiliary/mstring.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class CFileRead : public IFileRead
{
public:
    CFileRead() = default;
    ~CFileRead() override = default;
    CFileRead(const CFileRead&) = delete;
    CFileRead& operator=(const CFileRead&) = delete;

    // Throws CException (after a warning line) when neither a disk file nor an archive entry opens.
    void Open(const mstring& name);
    // Opens as Open does and serves every read from one copy of the whole file in memory.
    void OpenMemory(const mstring& name);
    // A disk file or folder of that name, else an archive entry; opens nothing.
    static bool IsExist(const mstring& name);

    int Read(void* destination, int size) override;
    int GetSize() override;
    int GetPosition() override;
    void Seek(int offset, int origin) override;
    void Close() override;

    const mstring& GetName() const { return m_Name; }

private:
    boost::shared_ptr<IFileRead> m_Reader;
    mstring m_Name;
};

} // namespace Vexa
