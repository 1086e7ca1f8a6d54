/*
 * Opens the file afresh for each line and closes it again, so the line is handed over before the
 * call returns. The lock keeps two threads from both emptying the file or mixing their lines.
 */
#include "game/app/scene/TestModeLogFile.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

namespace TestModeLogFile
{

namespace
{
std::mutex g_Lock;
std::map<std::string, std::string> g_OpenedPaths; // per variable, the file already emptied by this process
} // namespace

const char* PathOf(const char* variable)
{
    const char* path = std::getenv(variable);
    return path && *path ? path : nullptr;
}

void AppendLine(const char* variable, const std::string& line)
{
    const char* path = PathOf(variable);
    if (!path)
        return;
    std::lock_guard<std::mutex> guard(g_Lock);
    std::string& opened = g_OpenedPaths[variable];
    const bool fresh = opened != path;
    std::ofstream file(path, fresh ? std::ios::out | std::ios::trunc : std::ios::out | std::ios::app);
    if (!file)
        return;
    // Set only after a successful open, so a failed first try still empties the file later.
    opened = path;
    file << line << '\n';
}

} // namespace TestModeLogFile
