#include "vexa/Auxiliary/WarningLog.h"

#include "platform/fs/FileSystem.h"
#include "vexa/Auxiliary/Literal.h"

#include <mutex>

namespace Vexa::WarningLog
{

namespace
{
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

thread_local std::uint64_t t_Lines = 0;

std::string& Path()
{
    static std::string path = "warning.txt";
    return path;
}
} // namespace

void SetPath(const std::string& path)
{
    std::lock_guard<std::mutex> guard(Lock());
    Path() = path;
}

std::string GetPath()
{
    std::lock_guard<std::mutex> guard(Lock());
    return Path();
}

std::uint64_t LinesOnThisThread()
{
    return t_Lines;
}

void AppendLine(const std::string& text, int line, const std::string& source)
{
    ++t_Lines;
    std::string record = text;
    record += ' ';
    record += std::to_string(line);
    record += Sjis("行目");
    record += ' ';
    record += source;
    record += '\n';

    // Text mode on Windows stores every line feed as CR LF; write that explicitly here.
    std::string bytes;
    bytes.reserve(record.size() + 8);
    for (const char c : record)
    {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }

    std::lock_guard<std::mutex> guard(Lock());
    // A line cut short (a full disk) would have the next one glued to its end: that one starts on a
    // line of its own.
    static bool lastShort = false;
    if (lastShort)
        bytes.insert(0, "\r\n");
    const long written = platform::fs::AppendToFile(Path(), bytes.data(), bytes.size());
    // Nothing written leaves the file as it was: a cut line before still waits for its end.
    if (written >= 0)
        lastShort = static_cast<std::size_t>(written) < bytes.size();
}

} // namespace Vexa::WarningLog
