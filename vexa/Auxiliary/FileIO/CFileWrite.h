#pragma once
// Creates a file anew and writes it from the start. Writing never throws: failures are warning lines.

#include "vexa/Auxiliary/mstring.h"

#include <cstdio>

namespace Vexa
{

class CFileWrite
{
public:
    CFileWrite() = default;
    ~CFileWrite();
    CFileWrite(const CFileWrite&) = delete;
    CFileWrite& operator=(const CFileWrite&) = delete;

    // Closes first; on failure writes a warning line and stays closed.
    void Open(const mstring& name);
    // The count, or 0 (with a warning line) when the block was not written or nothing is open.
    int Write(const void* data, int size);
    void Close();

private:
    std::FILE* m_File = nullptr;
};

} // namespace Vexa
