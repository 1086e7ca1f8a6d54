/*
 * Moves whole files between disk and memory. Reads go through CFileRead, while WriteFileAll uses a
 * replacer that puts the new file in place on commit.
 */
#include "vexa/Auxiliary/FileIO/FileAll.h"

#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Auxiliary/FileIO/CFileWrite.h"
#include "vexa/Auxiliary/FileIO/DiskPath.h"
#include "vexa/Auxiliary/FileIO/FileWriteWarning.h"

namespace Vexa
{

void ReadFileAll(std::vector<unsigned char>& bytes, const mstring& name)
{
    CFileRead file;
    file.Open(name);
    // Cleared only after Open, so the caller's bytes survive when it throws.
    bytes.clear();
    const int size = file.GetSize();
    if (size <= 0)
        return;
    bytes.resize(static_cast<std::size_t>(size));
    // The second resize drops the tail when fewer bytes arrived than GetSize promised.
    bytes.resize(static_cast<std::size_t>(file.Read(bytes.data(), size)));
}

void ReadFileAllToString(const mstring& name, std::string& text)
{
    std::vector<unsigned char> bytes;
    ReadFileAll(bytes, name);
    std::size_t length = 0;
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    text.assign(reinterpret_cast<const char*>(bytes.data()), length);
}

int WriteFileAll(const mstring& name, int size, const void* data)
{
    platform::fs::FileReplacer file;
    if (!file.Open(ToDiskPath(name)))
    {
        WarnOpenForWriteFailed(name);
        return 0;
    }
    // The order matters: a negative size is caught before the cast would make it huge, and Commit
    // runs only after a full write.
    if (size < 0 || !file.Write(data, static_cast<std::size_t>(size)) || !file.Commit())
    {
        // The old file stays; the temporary one is dropped.
        file.Abandon();
        WarnWriteIncomplete(name, 0);
        return 0;
    }
    return size;
}

bool WriteFileEmpty(const mstring& name)
{
    CFileWrite file;
    file.Open(name);
    return file.Close();
}

} // namespace Vexa
