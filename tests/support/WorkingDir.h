#pragma once
// Runs a test inside its own temporary folder as the working folder, as the game runs in its own
// folder, and returns to the old working folder afterwards.

#include "support/TestSupport.h"

#include <filesystem>

namespace vexatest
{

class ScopedWorkingDir
{
public:
    ScopedWorkingDir();
    ~ScopedWorkingDir();
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

    const std::filesystem::path& Path() const { return m_Dir.Path(); }
    std::filesystem::path operator/(const std::string& name) const { return m_Dir / name; }

private:
    TempDir m_Dir;
    std::filesystem::path m_Old;
};

} // namespace vexatest
