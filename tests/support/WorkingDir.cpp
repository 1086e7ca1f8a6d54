/*
 * Enters a temporary folder on construction and returns to the old one on destruction.
 */
#include "support/WorkingDir.h"

namespace vexatest
{

ScopedWorkingDir::ScopedWorkingDir() : m_Old(std::filesystem::current_path())
{
    std::filesystem::current_path(m_Dir.Path());
}

ScopedWorkingDir::~ScopedWorkingDir()
{
    std::error_code ec;
    // Happens before m_Dir removes the folder, which by then is no longer the working folder.
    std::filesystem::current_path(m_Old, ec);
}

} // namespace vexatest
