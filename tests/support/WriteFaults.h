#pragma once
// Acts out failing file writes through the platform's write calls: a disk with only so many bytes
// left, writes that stop short, and a failing sync, close or rename. The system's calls come back when
// the object goes.

#include "platform/fs/FileSystem.h"

#include <cstddef>
#include <optional>

namespace vexatest
{

class ScopedWriteFaults
{
public:
    ScopedWriteFaults();
    ~ScopedWriteFaults();
    ScopedWriteFaults(const ScopedWriteFaults&) = delete;
    ScopedWriteFaults& operator=(const ScopedWriteFaults&) = delete;

    // Bytes that still fit on the disk, across all files; a write beyond them writes what fits and
    // the next one fails with ENOSPC. Unset: no limit.
    std::optional<std::size_t> spaceLeft;
    // Every write call writes at most this many bytes (a short write, not an error). 0: no limit.
    std::size_t shortWrite = 0;
    bool failFsync = false;
    bool failClose = false;
    bool failRename = false;

private:
    static long Write(int fd, const void* data, std::size_t size);
    static int Fsync(int fd);
    static int Close(int fd);
    static int Rename(const char* from, const char* to);

    platform::fs::WriteCalls m_Saved;
};

} // namespace vexatest
