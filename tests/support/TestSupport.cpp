/*
 * Gives tests temporary folders, a redirected warning log, hex conversion and reading and writing
 * of whole files. CapturedWarnings keeps its log in a TempDir of its own and reads it back through
 * ReadFile. ReadFile and WriteFile throw when the stream reports a failure, so a test does not go
 * on with missing data.
 */
#include "support/TestSupport.h"

#include "vexa/Auxiliary/WarningLog.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace vexatest
{

TempDir::TempDir()
{
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    for (;;)
    {
        // The process id keeps test programs running side by side apart, the counter the folders
        // within one process.
        auto candidate = base / ("vexa-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // False means that the folder exists already, perhaps left by an earlier process with the
        // same id; the next number is tried. Other errors throw, which ends the loop.
        if (std::filesystem::create_directory(candidate))
        {
            m_Path = candidate;
            return;
        }
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    // With the error code, a folder that cannot be removed throws nothing out of the destructor.
    std::filesystem::remove_all(m_Path, ec);
}

CapturedWarnings::CapturedWarnings() : m_OldPath(Vexa::WarningLog::GetPath())
{
    Vexa::WarningLog::SetPath((m_Dir / "warning.txt").string());
}

CapturedWarnings::~CapturedWarnings()
{
    // Runs before m_Dir is destroyed, so the log no longer points into the folder when that is
    // removed.
    Vexa::WarningLog::SetPath(m_OldPath);
}

std::string CapturedWarnings::Bytes() const
{
    std::error_code ec;
    // A file that does not exist counts as no warnings, where ReadFile would throw.
    if (!std::filesystem::exists(m_Dir / "warning.txt", ec))
        return std::string();
    return ReadFile(m_Dir / "warning.txt");
}

std::vector<std::string> CapturedWarnings::Lines() const
{
    std::vector<std::string> lines;
    const std::string bytes = Bytes();
    std::size_t start = 0;
    while (start < bytes.size())
    {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos)
        {
            // A last line without CR LF is still returned, while a text ending in CR LF gives no
            // empty line after it.
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Digits are paired whatever stands between them: "8 D7 3" gives the same two bytes as "8D 73".
std::string Hex(const std::string& hex)
{
    std::string out;
    int nibbles = 0;
    unsigned value = 0;
    for (const char c : hex)
    {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        // For "8D" the value goes from 8 to 8 * 16 + 13 = 141.
        value = value * 16 + static_cast<unsigned>(v);
        if (++nibbles == 2)
        {
            out.push_back(static_cast<char>(value));
            nibbles = 0;
            value = 0;
        }
    }
    if (nibbles != 0)
        throw std::invalid_argument("odd number of hex digits");
    return out;
}

std::string ToHex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes)
    {
        // Made unsigned first, since a negative char would give a negative index after the shift.
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty())
            out.push_back(' ');
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

Vexa::mstring Units(std::initializer_list<Vexa::mchar> units)
{
    return Vexa::mstring(units.begin(), units.end());
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace vexatest
