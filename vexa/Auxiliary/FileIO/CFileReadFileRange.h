#pragma once
// A window of a disk file: an entry stored plainly inside a pack archive.

#include "vexa/Auxiliary/FileIO/CFileReadNormal.h"

namespace Vexa
{

class CFileReadFileRange : public IFileRead
{
public:
    CFileReadFileRange() = default;
    ~CFileReadFileRange() override;

    // Throws CException when the file cannot be opened or is too short for the window.
    void Open(const mstring& path, int offset, int size);

    int Read(void* destination, int size) override;
    int GetSize() override { return m_Size; }
    int GetPosition() override { return m_File.GetPosition() - m_Offset; }
    // Never moves before the window's first byte.
    void Seek(int offset, int origin) override;
    void Close() override;

private:
    CFileReadNormal m_File;
    int m_Offset = 0;
    int m_Size = 0;
    int m_Position = 0;
};

} // namespace Vexa
