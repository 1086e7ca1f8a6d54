/*
 * Hands the command-line arguments to AdvTrace::RunCommand and exits with its result.
 */
#include "tools/adv-trace/AdvTrace.h"

#include <iostream>

int main(int argc, char** argv)
{
    return AdvTrace::RunCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
