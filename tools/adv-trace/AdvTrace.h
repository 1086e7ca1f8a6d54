#pragma once
// The command line of vexa-adv-trace:
//   vexa-adv-trace [--data DIR] [--var N=TEXT]... [--frames N] SCRIPT
//   vexa-adv-trace [--data DIR] [--var N=TEXT]... --eval EXPR | --expand TEXT [--args A B ...]
// A script runs from frame 0 (the main task's start); each later frame runs the sub-task pass and
// then the main task, until the main task has ended and no sub-task is left, or N frames have run.
// It prints "FRAME<TAB>TASK<TAB>CODE<TAB>RESULT" for every command executed, then
// "var<TAB>N<TAB>integer|string<TAB>TEXT" for every variable in ascending order and "textno<TAB>N".
// --eval and --expand print the one result, read in the main task or, with --args, in a sub-task
// holding those arguments. Texts are UTF-8 on the command line and in the output.

#include <ostream>
#include <string>
#include <vector>

namespace AdvTrace
{

// args without the program name; returns the exit code (0 success, 1 failure, 2 bad usage).
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace AdvTrace
