#pragma once
// Points the user's data folder ($XDG_DATA_HOME) at a fresh temporary folder for the lifetime of the
// object and makes the game's save folder inside it, as the game does at start.

#include "fixtures/TestSupport.h"

#include <filesystem>
#include <string>

namespace vexatest
{

class ScopedSaveFolder
{
public:
    ScopedSaveFolder();
    ~ScopedSaveFolder();
    ScopedSaveFolder(const ScopedSaveFolder&) = delete;
    ScopedSaveFolder& operator=(const ScopedSaveFolder&) = delete;

    // The save folder on disk.
    const std::filesystem::path& Path() const { return m_Save; }
    std::filesystem::path operator/(const std::string& name) const { return m_Save / name; }

private:
    TempDir m_Dir;
    std::filesystem::path m_Save;
    bool m_HadOld = false;
    std::string m_Old;
};

} // namespace vexatest
