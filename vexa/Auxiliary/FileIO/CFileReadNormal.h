#pragma once
// A file on disk, read through the runtime library's buffered file.

#include "vexa/Auxiliary/FileIO/IFileRead.h"
#include "vexa/Auxiliary/mstring.h"

#include <cstdio>

namespace Vexa
{

class CFileReadNormal : public IFileRead
{
public:
    CFileReadNormal() = default;
    ~CFileReadNormal() override;
    CFileReadNormal(const CFileReadNormal&) = delete;
    CFileReadNormal& operator=(const CFileReadNormal&) = delete;

    // Closes first; throws CException when the file cannot be opened (a folder never opens).
    void Open(const mstring& name);

    int Read(void* destination, int size) override;
    int GetSize() override { return m_Size; }
    int GetPosition() override { return m_Position; }
    void Seek(int offset, int origin) override;
    void Close() override;

private:
    std::FILE* m_File = nullptr;
    int m_Size = 0;
    int m_Position = 0;
};

} // namespace Vexa
