#pragma once
// The disk side of file access. The game names files as on Windows: "\" between folders, Shift-JIS,
// and letter case that does not matter (the data was made on a case-insensitive file system, and the
// game mixes "System\..." and "system\..."). On disk a path is "/"-separated UTF-8, and each component
// is matched against the folder's listing, the exact name first, then ignoring the case of A to Z.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace platform::fs
{

// Game path (engine string units: a byte, or lead * 256 + trail) to a disk path. Separators are
// recognised on units, so a trail byte 0x5C never splits a name. A unit that has no UTF-8 form keeps
// its Shift-JIS bytes, so no name is lost.
std::string ToDiskPath(std::span<const std::uint32_t> units);

// A disk path given as UTF-8 with "/" separators (no case matching done yet).
enum class Kind
{
    None,
    File,
    Directory,
};

// The path as it exists on disk, every component matched as described above; false when some
// component has no match. Existence tests and opens use the same matching, so they always agree.
bool Resolve(const std::string& path, std::string& actual);

// What the path names after matching.
Kind GetKind(const std::string& path);

// Opens an existing file for reading ("rb"); nullptr when it is missing or is a folder.
std::FILE* OpenRead(const std::string& path);

// The size in bytes of an open file; false when the system cannot tell it.
bool GetOpenFileSize(std::FILE* file, std::int64_t& size);

// Creates or truncates a file for writing ("wb"). The folders must exist (matched as above); an
// existing file whose name differs only in case is the one written.
std::FILE* OpenWrite(const std::string& path);

// Where a new or replaced file of this path goes: the folders matched, the file name matched when such
// a file exists, else kept as given.
std::string ResolveForWrite(const std::string& path);

// The system calls every file write goes through (FileReplacer and AppendToFile). They are the
// system's own unless a test puts others in, to act out a full disk, a short write or a failing sync,
// close or rename. Set them only while no other thread writes files.
struct WriteCalls
{
    long (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};
WriteCalls& GetWriteCalls();
// The system's own calls, to put back or to pass on to.
WriteCalls SystemWriteCalls();

// Appends the bytes to the file (created when missing) with a single write on a descriptor opened for
// appending, so that what other writers append never lands inside them. Returns the bytes written,
// which is fewer on a short write, or -1 when the file could not be opened or nothing was written.
long AppendToFile(const std::string& path, const void* data, std::size_t size);

// Writes a file so that a crash or a full disk never leaves it half written: the bytes go to a
// temporary file in the same folder, which is flushed to disk and then renamed over the target.
class FileReplacer
{
public:
    FileReplacer() = default;
    ~FileReplacer();
    FileReplacer(const FileReplacer&) = delete;
    FileReplacer& operator=(const FileReplacer&) = delete;

    // Creates the temporary file; false when it cannot be created.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_Fd >= 0; }
    // Appends bytes (a short write is continued); false when they were not all written.
    bool Write(const void* data, std::size_t size);
    // Syncs, closes and renames over the target; false (the old file untouched, the temporary file
    // removed) on any failure.
    bool Commit();
    // Drops the temporary file; the target stays as it was.
    void Abandon();

private:
    int m_Fd = -1;
    std::string m_Target;
    std::string m_Temporary;
};

} // namespace platform::fs
