#pragma once
// A benchmark's own temporary working folder, as the game runs in its folder: created and entered on
// construction (its "warning.txt" goes there too), removed on destruction.

#include "vexa/Auxiliary/WarningLog.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace vexabench
{

class BenchFolder
{
public:
    explicit BenchFolder(const std::string& topic)
        : m_Path(std::filesystem::temp_directory_path() /
                 ("vexa-bench-" + topic + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_Path);
        std::filesystem::current_path(m_Path);
        Vexa::WarningLog::SetPath((m_Path / "warning.txt").string());
    }
    ~BenchFolder()
    {
        std::error_code ec;
        std::filesystem::current_path("/", ec);
        std::filesystem::remove_all(m_Path, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

} // namespace vexabench
