#include "game/minigame/MinigameTrace.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

namespace MinigameTrace
{

namespace
{
std::mutex g_Lock;
std::string g_OpenedPath; // the file already emptied by this process

const char* TracePath()
{
    const char* path = std::getenv("VEXA_MINIGAME_TRACE");
    return path && *path ? path : nullptr;
}
} // namespace

bool IsOn()
{
    return TracePath() != nullptr;
}

std::string FormatLine(int frame, const char* word, std::initializer_list<int> numbers)
{
    // Appended piece by piece: GCC's -Wrestrict misfires on `" " + std::to_string(n)` in Release.
    std::string line = std::to_string(frame);
    line += ' ';
    line += word;
    for (const int n : numbers)
    {
        line += ' ';
        line += std::to_string(n);
    }
    return line;
}

void Write(int frame, const char* word, std::initializer_list<int> numbers)
{
    const char* path = TracePath();
    if (!path)
        return;
    std::lock_guard<std::mutex> guard(g_Lock);
    const bool fresh = g_OpenedPath != path;
    std::ofstream file(path, fresh ? std::ios::out | std::ios::trunc : std::ios::out | std::ios::app);
    if (!file)
        return;
    g_OpenedPath = path;
    file << FormatLine(frame, word, numbers) << '\n';
}

} // namespace MinigameTrace
