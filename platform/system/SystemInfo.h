#pragma once
// What the support report says about the machine, read from /etc/os-release, uname, /proc/meminfo,
// /proc/cpuinfo, /sys/class/dmi/id and /sys/class/drm. A value that cannot be read is left empty.
// The parsers take the files' text so that they can be fed any content.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::system
{

struct DisplayDeviceInfo
{
    std::string description;
    std::string manufacturer;
    std::string chipType;
    std::string memory;
    std::string driverVersion;
};

struct SystemInfo
{
    std::string productName;          // PRETTY_NAME of os-release
    std::string kernelName;           // uname: system name and release, as "Linux 6.1.0-13-amd64"
    int build = 0;                    // third number of the kernel release
    int majorVersion = 0;             // first number
    int minorVersion = 0;             // second number
    std::uint64_t physicalMemory = 0; // bytes; 0 when unknown
    std::uint64_t usedPageFile = 0;
    std::uint64_t availPageFile = 0;
    bool memoryKnown = false;
    std::string processor; // "model name (n CPUs)"
    std::string systemManufacturer;
    std::string systemModel;
    std::string bios;
    std::vector<DisplayDeviceInfo> displayDevices;
};

SystemInfo ReadSystemInfo();

// The value of a key of an os-release text (quotes removed), empty when missing.
std::string ParseOsRelease(const std::string& text, const std::string& key);
// Fills the memory fields from a /proc/meminfo text; false when MemTotal is missing.
bool ParseMemInfo(const std::string& text, SystemInfo& info);
// "model name (n CPUs)" from a /proc/cpuinfo text; empty when no model name is given.
std::string ParseCpuInfo(const std::string& text);
// The first three numbers of a kernel release such as "6.1.0-13-amd64".
void ParseKernelRelease(const std::string& release, int& major, int& minor, int& build);

} // namespace platform::system
