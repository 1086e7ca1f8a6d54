/*
 * Gathers a description of the machine from Linux's text files and uname. ReadSystemInfo drives it
 * all: ReadText fetches a file, a parser or Trim takes the value out, and the result goes into one
 * SystemInfo. A source that is missing reads as empty text, which the parsers accept, so one
 * failure leaves its own fields at their defaults and the rest are still filled.
 */
#include "platform/system/SystemInfo.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/utsname.h>

namespace platform::system
{

namespace
{
std::string ReadText(const std::string& path, std::size_t limit = 1u << 20)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    // Files under /proc report a size of 0, so the text is read up to the limit and then cut to
    // the bytes that arrived.
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::string Trim(std::string s)
{
    const auto notSpace = [](unsigned char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() of the reverse iterator points just past the last character kept; for text that is
    // all blanks the string is already empty here.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

std::string ReadDmi(const char* name)
{
    return Trim(ReadText(std::string("/sys/class/dmi/id/") + name, 4096));
}

std::vector<DisplayDeviceInfo> ReadDisplayDevices()
{
    std::vector<DisplayDeviceInfo> devices;
    std::error_code ec;
    std::vector<std::filesystem::path> cards;
    // With the error code given, a missing /sys/class/drm yields an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/drm", ec))
    {
        const std::string name = entry.path().filename().string();
        // card0, card1 ...; connectors (card0-HDMI-A-1) are not devices of their own.
        if (name.rfind("card", 0) == 0 && name.find('-') == std::string::npos)
            cards.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting keeps the list stable. It compares text: card10
    // comes before card2.
    std::sort(cards.begin(), cards.end());
    for (const auto& card : cards)
    {
        DisplayDeviceInfo d;
        d.description = card.filename().string();
        d.manufacturer = Trim(ReadText((card / "device/vendor").string(), 64));
        d.chipType = Trim(ReadText((card / "device/device").string(), 64));
        // The link's last component is the driver's name; without a link the field stays empty.
        const auto driver = std::filesystem::read_symlink(card / "device/driver", ec);
        if (!ec)
            d.driverVersion = driver.filename().string();
        devices.push_back(d);
    }
    return devices;
}
} // namespace

std::string ParseOsRelease(const std::string& text, const std::string& key)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        // The "=" is part of the match, so the key VERSION doesn't pick up a VERSION_ID line.
        if (line.rfind(key + "=", 0) != 0)
            continue;
        std::string value = Trim(line.substr(key.size() + 1));
        // Strips one pair of matching quotes; the size test keeps a lone quote from counting as
        // both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

bool ParseMemInfo(const std::string& text, SystemInfo& info)
{
    std::istringstream in(text);
    std::string line;
    std::uint64_t total = 0, available = 0, freeMem = 0, swapTotal = 0, swapFree = 0;
    bool haveTotal = false, haveAvailable = false;
    while (std::getline(in, line))
    {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = line.substr(0, colon);
        // strtoull skips the padding before the number and stops at the " kB" after it.
        const std::uint64_t kb = std::strtoull(line.c_str() + colon + 1, nullptr, 10);
        if (key == "MemTotal")
            total = kb, haveTotal = true;
        else if (key == "MemAvailable")
            available = kb, haveAvailable = true;
        else if (key == "MemFree")
            freeMem = kb;
        else if (key == "SwapTotal")
            swapTotal = kb;
        else if (key == "SwapFree")
            swapFree = kb;
    }
    if (!haveTotal)
        return false;
    // Kernels that don't report MemAvailable fall back to MemFree, which leaves out reclaimable
    // cache and so gives a lower figure.
    if (!haveAvailable)
        available = freeMem;
    // The subtractions below are unsigned; without these limits, an available or free figure above
    // its total would wrap to a huge number.
    available = std::min(available, total);
    swapFree = std::min(swapFree, swapTotal);
    info.physicalMemory = total * 1024;
    // Windows' page file is the commit charge: memory and swap in use, and what is left of both.
    info.usedPageFile = ((total - available) + (swapTotal - swapFree)) * 1024;
    // With 8000 kB of memory, 5000 available, and 2000 kB of swap, 1500 free, used is 3000 + 500 =
    // 3500 kB and available is 6500 kB; the two add up to memory plus swap.
    info.availPageFile = (available + swapFree) * 1024;
    info.memoryKnown = true;
    return true;
}

std::string ParseCpuInfo(const std::string& text)
{
    std::istringstream in(text);
    std::string line, model;
    int count = 0;
    while (std::getline(in, line))
    {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, colon));
        // Each logical CPU has its own block with a "processor" line, so counting these counts
        // CPUs; the first model name stands for all.
        if (key == "processor")
            ++count;
        else if (key == "model name" && model.empty())
            model = Trim(line.substr(colon + 1));
    }
    if (model.empty())
        return {};
    // A text with a model name but no "processor" line still reports one CPU.
    return model + " (" + std::to_string(std::max(count, 1)) + " CPUs)";
}

void ParseKernelRelease(const std::string& release, int& major, int& minor, int& build)
{
    int numbers[3] = {0, 0, 0};
    std::size_t pos = 0;
    // Reads up to three numbers joined by dots and stops at anything else: "5.15.0-91" gives 5,
    // 15, 0 and "6.8" gives 6, 8, 0.
    for (int i = 0; i < 3 && pos < release.size(); ++i)
    {
        if (release[pos] < '0' || release[pos] > '9')
            break;
        long value = 0;
        while (pos < release.size() && release[pos] >= '0' && release[pos] <= '9')
        {
            // The cap keeps an overlong run of digits within an int.
            value = std::min<long>(value * 10 + (release[pos] - '0'), 1000000000L);
            ++pos;
        }
        numbers[i] = static_cast<int>(value);
        if (pos >= release.size() || release[pos] != '.')
            break;
        ++pos;
    }
    major = numbers[0];
    minor = numbers[1];
    build = numbers[2];
}

SystemInfo ReadSystemInfo()
{
    SystemInfo info;
    std::string osRelease = ReadText("/etc/os-release");
    if (osRelease.empty())
        osRelease = ReadText("/usr/lib/os-release");
    info.productName = ParseOsRelease(osRelease, "PRETTY_NAME");
    struct utsname names;
    if (::uname(&names) == 0)
    {
        info.kernelName = std::string(names.sysname) + " " + names.release;
        ParseKernelRelease(names.release, info.majorVersion, info.minorVersion, info.build);
    }
    // The result can be ignored: without MemTotal the fields stay 0 and memoryKnown stays false.
    ParseMemInfo(ReadText("/proc/meminfo"), info);
    // The larger limit leaves room for a block per CPU on machines with many.
    info.processor = ParseCpuInfo(ReadText("/proc/cpuinfo", 8u << 20));
    info.systemManufacturer = ReadDmi("sys_vendor");
    info.systemModel = ReadDmi("product_name");
    const std::string biosVendor = ReadDmi("bios_vendor");
    const std::string biosVersion = ReadDmi("bios_version");
    // Trim removes the joining space when either part is empty.
    info.bios = Trim(biosVendor + " " + biosVersion);
    info.displayDevices = ReadDisplayDevices();
    return info;
}

} // namespace platform::system
