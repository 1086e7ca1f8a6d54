#pragma once
// A line log of the test mode in the file that an environment variable names (the mini-game trace, the
// scene log): nothing is written without the variable; the file is emptied the first time the process
// writes to it under that name, and lines are appended after that.

#include <string>

namespace TestModeLogFile
{

// The file the variable names, or null when it is unset or empty.
const char* PathOf(const char* variable);
void AppendLine(const char* variable, const std::string& line);

} // namespace TestModeLogFile
