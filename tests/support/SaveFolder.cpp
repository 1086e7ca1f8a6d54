/*
 * Swaps XDG_DATA_HOME for a temporary folder in the constructor and puts the old setting back in
 * the destructor.
 */
#include "support/SaveFolder.h"

#include <cstdlib>

namespace vexatest
{

ScopedSaveFolder::ScopedSaveFolder()
{
    if (const char* old = std::getenv("XDG_DATA_HOME"))
    {
        // Kept apart from the text, so that a variable set to an empty value is restored as empty
        // rather than unset.
        m_HadOld = true;
        m_Old = old;
    }
    setenv("XDG_DATA_HOME", m_Dir.Path().c_str(), 1);
    m_Save = m_Dir.Path() / "TORVENIK" / "Pemmick" / "Larkspin2 Trial";
    std::filesystem::create_directories(m_Save);
}

ScopedSaveFolder::~ScopedSaveFolder()
{
    if (m_HadOld)
        setenv("XDG_DATA_HOME", m_Old.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace vexatest
