/*
 * Puts four static functions into the platform's table of write calls; each acts out the failure
 * the test asked for or passes the call to the saved table. Plain function pointers carry no
 * object, so they find the settings through g_Active, which has room for one object at a time.
 */
#include "support/WriteFaults.h"

#include <algorithm>
#include <cerrno>

namespace vexatest
{

namespace
{
ScopedWriteFaults* g_Active = nullptr;
} // namespace

ScopedWriteFaults::ScopedWriteFaults() : m_Saved(platform::fs::GetWriteCalls())
{
    g_Active = this;
    platform::fs::GetWriteCalls() = platform::fs::WriteCalls{&Write, &Fsync, &Close, &Rename};
}

ScopedWriteFaults::~ScopedWriteFaults()
{
    // The table goes back before g_Active is cleared, because the replaced calls dereference it.
    platform::fs::GetWriteCalls() = m_Saved;
    g_Active = nullptr;
}

long ScopedWriteFaults::Write(int fd, const void* data, std::size_t size)
{
    ScopedWriteFaults& f = *g_Active;
    // The smaller limit wins: with shortWrite 4 and 10 bytes left, repeated writes of 20 bytes
    // pass 4, 4 and 2, then fail.
    if (f.shortWrite != 0)
        size = std::min(size, f.shortWrite);
    if (f.spaceLeft)
    {
        if (*f.spaceLeft == 0 && size != 0)
        {
            errno = ENOSPC;
            return -1;
        }
        size = std::min(size, *f.spaceLeft);
    }
    const long n = f.m_Saved.write(fd, data, size);
    // Charged with what the real call wrote, not with what was asked for.
    if (n > 0 && f.spaceLeft)
        *f.spaceLeft -= static_cast<std::size_t>(n);
    return n;
}

int ScopedWriteFaults::Fsync(int fd)
{
    if (g_Active->failFsync)
    {
        errno = EIO;
        return -1;
    }
    return g_Active->m_Saved.fsync(fd);
}

int ScopedWriteFaults::Close(int fd)
{
    // The descriptor is closed either way, as close does when it reports a deferred write error.
    const int result = g_Active->m_Saved.close(fd);
    if (g_Active->failClose)
    {
        errno = EIO;
        return -1;
    }
    return result;
}

int ScopedWriteFaults::Rename(const char* from, const char* to)
{
    if (g_Active->failRename)
    {
        // The real rename is not called, so both paths stay as they were.
        errno = EXDEV;
        return -1;
    }
    return g_Active->m_Saved.rename(from, to);
}

} // namespace vexatest
