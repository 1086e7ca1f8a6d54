#pragma once
// Warning lines of the device (skipped draws and the like). The platform layer cannot write the
// engine's warning log itself, so the engine installs a handler; without one, lines go to stderr.

#include <functional>
#include <string>

namespace platform::d3d9
{

using WarningHandler = std::function<void(const std::string& line)>;

// Installs the handler for the whole process and returns the previous one (empty means stderr).
WarningHandler SetWarningHandler(WarningHandler handler);
void Warn(const std::string& line);

} // namespace platform::d3d9
