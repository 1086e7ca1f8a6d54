#pragma once
// The program's own path, the per-user data folder and folder creation. Paths here are disk paths
// (UTF-8 bytes, "/" separators); the engine converts them with platform::text::FileNameToSjis.

#include <string>

namespace platform::system
{

// The full path of the running program (/proc/self/exe), empty when it cannot be read.
std::string GetModulePath();

// $XDG_DATA_HOME when it is set to an absolute path, else $HOME/.local/share; empty when neither helps.
std::string GetUserDataFolder();

// Whether anything exists at the path.
bool PathExists(const std::string& path);

// Creates one folder; false when it cannot be created.
bool CreateFolder(const std::string& path);

// Makes the folder the current folder; false when it cannot.
bool SetCurrentFolder(const std::string& path);

} // namespace platform::system
