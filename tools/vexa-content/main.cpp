// vexa-content GAME_DIR DEMO_DIR: writes the demo data set (see Content.h).

#include "tools/vexa-content/Content.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

// Exits with 0 after a complete run, 2 when the two folders are not given, and 1 when generation
// throws a standard exception, whose text goes to stderr.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: vexa-content GAME_DIR DEMO_DIR\n"
                             "writes the game's pack archives into GAME_DIR and the loose tree, the region\n"
                             "sheets and the manifest into DEMO_DIR\n");
        return 2;
    }
    try
    {
        // The steady clock is used because a change of the system time during the run cannot
        // distort the reported duration. The log callback prints each progress line with the same
        // prefix as the summary.
        const auto start = std::chrono::steady_clock::now();
        content::Options options;
        options.gameDir = argv[1];
        options.demoDir = argv[2];
        options.log = [](const std::string& line) { std::printf("vexa-content: %s\n", line.c_str()); };
        const auto manifest = content::Generate(options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("vexa-content: %zu files in %.1f s\n", manifest.size(), seconds);
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "vexa-content: %s\n", e.what());
        return 1;
    }
}
