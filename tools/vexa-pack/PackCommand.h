#pragma once
// The command line of vexa-pack.

#include <ostream>
#include <string>
#include <vector>

namespace VexaPack
{

// args without the program name; returns the exit code (0 success, 1 failure, 2 bad usage).
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace VexaPack
