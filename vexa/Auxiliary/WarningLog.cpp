#include "vexa/Auxiliary/WarningLog.h"

#include "vexa/Auxiliary/Literal.h"

#include <cstdio>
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

void AppendLine(const std::string& text, int line, const std::string& source)
{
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
    std::FILE* f = std::fopen(Path().c_str(), "ab");
    if (!f)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

} // namespace Vexa::WarningLog
