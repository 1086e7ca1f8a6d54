// vexa-ssawriter <description.txt> <out.ssa>: writes an SSA sprite animation from its text description
// (see SsaText.h).

#include "tools/ssawriter/SsaText.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

// Returns 2 for a wrong number of arguments, 1 when reading, parsing or writing fails, and 0 on
// success.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: vexa-ssawriter <description.txt> <out.ssa>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::cerr << "vexa-ssawriter: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try
    {
        // All bytes are ready before the output is opened, so a description that cannot be parsed
        // leaves an existing output file untouched.
        const std::string bytes = ssawriter::Write(ssawriter::ParseText(text.str()));
        std::ofstream out(argv[2], std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out errors of buffered writes; a failed open is caught here too, since
        // the stream stays in its failed state.
        if (!out.flush())
        {
            std::cerr << "vexa-ssawriter: cannot write " << argv[2] << "\n";
            return 1;
        }
    }
    catch (const std::exception& e)
    {
        std::cerr << "vexa-ssawriter: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
