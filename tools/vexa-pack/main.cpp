// vexa-pack: makes, lists and unpacks the game's pack archives (see --help).

#include "tools/vexa-pack/PackCommand.h"
#include "vexa/Auxiliary/WarningLog.h"

#include <iostream>

int main(int argc, char** argv)
{
    // The tool reports damage itself; the engine's warning lines would only litter the current folder.
    Vexa::WarningLog::SetPath("/dev/null");
    std::vector<std::string> args(argv + 1, argv + argc);
    return VexaPack::RunCommand(args, std::cout, std::cerr);
}
