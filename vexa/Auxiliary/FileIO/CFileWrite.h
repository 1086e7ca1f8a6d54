#pragma once
// Writes a file anew. The bytes go to a temporary file that replaces the old one only when Close
// finds everything written and on disk, so a full disk or a crash never leaves a half-written file.
// Writing never throws: failures are warning lines naming the file, and return values.

#include "platform/fs/FileSystem.h"
#include "vexa/Auxiliary/mstring.h"

namespace Vexa
{

class CFileWrite
{
public:
    CFileWrite() = default;
    // Closes as Close does.
    ~CFileWrite();
    CFileWrite(const CFileWrite&) = delete;
    CFileWrite& operator=(const CFileWrite&) = delete;

    // Closes first; on failure writes a warning line and stays closed.
    void Open(const mstring& name);
    // The count, or 0 (with a warning line) when the block was not written or nothing is open. After
    // a failed write the file is not replaced.
    int Write(const void* data, int size);
    // Replaces the old file with what was written. False, with the old file left whole and a warning
    // line, when a write failed or the data could not be synced, closed or renamed; false too when
    // nothing was open.
    bool Close();

private:
    platform::fs::FileReplacer m_File;
    mstring m_Name;
    bool m_Failed = false;
};

} // namespace Vexa
