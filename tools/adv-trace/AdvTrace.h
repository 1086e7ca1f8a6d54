#pragma once
// The command line of vexa-adv-trace:
//   vexa-adv-trace [--var N=TEXT]... [--frames N] SCRIPT
//   vexa-adv-trace --data DIR [--input FILE] [--setting KEY=VALUE]... [--read N-M]... [--var N=TEXT]...
//                  [--frames N] SCRIPT
//   vexa-adv-trace [--data DIR] [--var N=TEXT]... --eval EXPR | --expand TEXT [--args A B ...]
// Without --data the script core runs alone from frame 0 (the main task's start); each later frame
// runs the sub-task pass and then the main task, until the main task has ended and no sub-task is
// left, or N frames have run. With --data the script runs through the engine's Update and Draw in a
// headless application of the test mode, in DIR with its archives mounted: --input is an input script
// of the test mode, --setting sets voicea, voiceb, skipunread, autoskipread, speed, autowait or
// opacity, --read counts the texts N to M as read; frames are captured as the test mode is asked
// (VEXA_CAPTURE_FRAMES), and after each frame's command lines it prints
// "frame<TAB>F<TAB>state<TAB>S<TAB>wait<TAB>W<TAB>request<TAB>R<TAB>textno<TAB>T".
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
