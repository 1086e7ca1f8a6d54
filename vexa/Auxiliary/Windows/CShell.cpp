/*
 * Bridges engine strings and the platform layer for folders and the system report. Paths from the
 * platform pass through FromDisk into engine strings; MakeDirectory goes the other way through
 * ToDisk, one level at a time. GetWindowsCaps builds its report as byte text in two parts, with
 * AddLine and OrUnknown making sure that a missing value still gets its line. No state is kept
 * between calls.
 */
#include "vexa/Auxiliary/Windows/CShell.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include "platform/system/Paths.h"
#include "platform/system/SystemInfo.h"
#include "platform/text/FileName.h"

#include <cstdio>
#include <string>

namespace Vexa
{

namespace
{
mstring FromDisk(const std::string& path)
{
    return String::FromSJIS(platform::text::FileNameToSjis(path));
}

std::string ToDisk(const std::string& sjis)
{
    // Separators are replaced after the conversion because a Shift-JIS trail byte can itself be
    // 0x5C, the code of a backslash, and would be mistaken for one.
    std::string disk = platform::text::SjisToFileName(sjis);
    for (char& c : disk)
    {
        if (c == '\\')
            c = '/';
    }
    return disk;
}

std::string OrUnknown(const std::string& value)
{
    return value.empty() ? std::string("Unkwon") : value;
}

void AddLine(std::string& text, const char* label, const std::string& value)
{
    text += label;
    text += OrUnknown(value);
    text += "\r\n";
}

// The empty string stands for unknown, which AddLine turns into the placeholder; a known zero
// still prints as 0.
std::string Number(std::uint64_t value, bool known)
{
    return known ? std::to_string(value) : std::string();
}

std::string Megabytes(std::uint64_t bytes, bool known)
{
    // Integer division rounds down: 8589934591 bytes, one short of 8192 MB, gives 8191MB RAM.
    return known ? std::to_string(bytes / (1024 * 1024)) + "MB RAM" : std::string();
}

bool IsSeparator(mchar c)
{
    // Compares whole units, so a double-byte character whose trail byte is 0x5C is not a
    // separator.
    return c == '\\' || c == '/';
}
} // namespace

mstring CShell::GetAppDataFolder()
{
    return FromDisk(platform::system::GetUserDataFolder());
}

mstring CShell::GetModulePath()
{
    return FromDisk(platform::system::GetModulePath());
}

void CShell::MakeDirectory(const mstring& path)
{
    if (path.empty())
        return;
    mstring work = path;
    // The loop creates a folder only on meeting a separator, so the last level needs one behind
    // it. For save\data the prefixes are save at index 4 and save\data at index 9.
    if (!IsSeparator(work.back()))
        work.push_back('\\');
    for (std::size_t i = 0; i < work.size(); ++i)
    {
        if (!IsSeparator(work[i]))
            continue;
        const std::string prefix = String::ToSJIS(work.substr(0, i));
        // The empty prefix in front of a leading separator is the root, which exists.
        const std::string disk = prefix.empty() ? std::string("/") : ToDisk(prefix);
        if (platform::system::PathExists(disk))
            continue;
        // Levels made before a failure stay on disk.
        if (!platform::system::CreateFolder(disk))
            throw CException(".\\Auxiliary\\Windows\\CShell",
                             Mstr("ディレクトリ") + work.substr(0, i) + Mstr("の作成に失敗"), 325);
    }
}

mstring CShell::GetWindowsCaps()
{
    std::string result;
    try
    {
        const platform::system::SystemInfo info = platform::system::ReadSystemInfo();
        std::string text =
            "Windows  Caps-------------------------------------------------------------------\r\n";
        text += OrUnknown(info.productName) + "\r\n";
        text += OrUnknown(info.kernelName) + "\r\n";
        char line[128];
        std::snprintf(line, sizeof(line), "Bulid %d Ver %d.%d\r\n", info.build < 3000 ? info.build : 0,
                      info.majorVersion, info.minorVersion);
        text += line;
        // There is no DirectX here; the line stays so that reports keep their shape.
        text += "DirectX Ver Unkwon\r\n";
        // Added before the second part is built: if that part throws, the catch keeps these lines
        // as the report.
        result += text;

        std::string dx;
        AddLine(dx, "PhysicalMemory ", Number(info.physicalMemory, info.memoryKnown));
        AddLine(dx, "UsedPageFile   ", Number(info.usedPageFile, info.memoryKnown));
        AddLine(dx, "AvailPageFile  ", Number(info.availPageFile, info.memoryKnown));
        AddLine(dx, "ProcessorEnglish          ", info.processor);
        AddLine(dx, "SystemManufacturerEnglish ", info.systemManufacturer);
        AddLine(dx, "SystemModelEnglish        ", info.systemModel);
        AddLine(dx, "BIOSEnglish               ", info.bios);
        AddLine(dx, "PhysicalMemoryEnglish     ", Megabytes(info.physicalMemory, info.memoryKnown));
        std::vector<platform::system::DisplayDeviceInfo> devices = info.displayDevices;
        // A machine without a display device listed still reports one block, so every label appears.
        if (devices.empty())
            devices.emplace_back();
        for (const auto& d : devices)
        {
            dx += "   device    \r\n";
            AddLine(dx, "Description            ", d.description);
            AddLine(dx, "Manufacturer           ", d.manufacturer);
            AddLine(dx, "ChipType               ", d.chipType);
            AddLine(dx, "DisplayMemoryLocalized ", d.memory);
            AddLine(dx, "DisplayMemoryEnglish   ", d.memory);
            AddLine(dx, "DriverVersion          ", d.driverVersion);
        }
        // The values are ASCII or UTF-8 from the system: carried into Shift-JIS like disk names.
        result += platform::text::FileNameToSjis(dx);
    }
    catch (...)
    {
    }
    // Only an exception before the first part was added leaves this empty.
    if (result.empty())
        return String::FromASCII("Unkwon");
    return String::FromSJIS(result);
}

} // namespace Vexa
