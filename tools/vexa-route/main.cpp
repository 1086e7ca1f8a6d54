// vexa-route FILE...: replays each route file through the next-scene decision, printing every decision
// as the scene log prints it, then every failed step or expectation. Runs in a folder holding the demo
// hit maps or the game's field archive (the game's folder). Exit code 1 when any route failed.

#include "tools/vexa-route/RouteReplay.h"

#include "vexa/Auxiliary/FileIO/CPackFileManager.h"
#include "vexa/Auxiliary/String.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: vexa-route ROUTE-FILE...\n");
        return 2;
    }
    // The hit maps come from the field archive of the game's folder; loose files serve as well.
    const bool mounted = std::filesystem::exists("field.dat");
    if (mounted)
        Vexa::CPackFileManager::GetInstance().Mount(Vexa::String::FromASCII("field.dat"), Vexa::mstring());
    bool ok = true;
    for (int i = 1; i < argc; ++i)
    {
        std::ifstream in(argv[i]);
        if (!in)
        {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            ok = false;
            continue;
        }
        Route::CReplay replay;
        const Route::RESULT result = replay.Run(in, argv[i]);
        std::printf("# %s\n", argv[i]);
        for (const std::string& line : result.log)
            std::printf("%s\n", line.c_str());
        for (const std::string& error : result.errors)
            std::fprintf(stderr, "%s\n", error.c_str());
        ok = ok && result.Ok();
    }
    if (mounted)
        Vexa::CPackFileManager::GetInstance().Unmount(Vexa::String::FromASCII("field.dat"));
    return ok ? 0 : 1;
}
