/*
 * Answers path questions with direct POSIX calls, reporting failure as an empty string or false.
 */
#include "platform/system/Paths.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::system
{

std::string GetModulePath()
{
    std::vector<char> buffer(4096);
    for (;;)
    {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        // readlink cuts a long path without an error and adds no terminator, so a result that
        // fills the buffer may be incomplete. The buffer then doubles from 4096 bytes up to 1 MiB
        // before giving up.
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        if (buffer.size() >= (1u << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string GetUserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return {};
    std::string path = home;
    if (path.back() != '/')
        path += '/';
    return path + ".local/share";
}

bool PathExists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

bool CreateFolder(const std::string& path)
{
    // Makes one level only; a missing parent or an existing folder gives false.
    return ::mkdir(path.c_str(), 0777) == 0;
}

bool SetCurrentFolder(const std::string& path)
{
    return ::chdir(path.c_str()) == 0;
}

} // namespace platform::system
