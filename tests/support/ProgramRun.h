#pragma once
// The game program itself (larkspin2 in the demo archives' folder) run headless in the test mode in a
// fresh data folder, with an input script, a pass limit and environment options; what it wrote: the
// scene log, the mini-game trace and its console output.

#include "fixtures/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace vexatest
{

struct PROGRAMRUN
{
    int code = -1;        // the shell's status; 0 when the program ended normally
    std::string sceneLog; // VEXA_SCENE_LOG
    std::string trace;    // VEXA_MINIGAME_TRACE
    std::string console;  // standard output and error, the warning lines among them
};

inline PROGRAMRUN RunProgram(const std::string& gameFolder, int frameLimit, const std::string& inputScript,
                             const std::map<std::string, std::string>& options)
{
    TempDir work;
    const std::filesystem::path input = work / "input.txt", sceneLog = work / "scenes.txt",
                                trace = work / "trace.txt", console = work / "console.txt";
    WriteFile(input, inputScript);
    std::filesystem::create_directories(work / "data");
    std::string command = "cd '" + gameFolder +
                          "' && env -u VEXA_GAME_FOLDER -u VEXA_START_SCENE -u VEXA_START_CLOCK "
                          "ASAN_OPTIONS=detect_leaks=0 VEXA_TEST_MODE=1 SDL_VIDEODRIVER=dummy "
                          "SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" +
                          (work / "data").string() + "' VEXA_FRAME_LIMIT=" + std::to_string(frameLimit) +
                          " VEXA_INPUT_SCRIPT='" + input.string() + "' VEXA_SCENE_LOG='" + sceneLog.string() +
                          "' VEXA_MINIGAME_TRACE='" + trace.string() + "'";
    for (const auto& [name, value] : options)
        command += " " + name + "='" + value + "'";
    command += " ./larkspin2 --launch=start > '" + console.string() + "' 2>&1";
    PROGRAMRUN run;
    run.code = std::system(command.c_str());
    for (const auto& [path, text] :
         {std::pair{sceneLog, &run.sceneLog}, std::pair{trace, &run.trace}, std::pair{console, &run.console}})
        if (std::filesystem::exists(path))
            *text = ReadFile(path);
    return run;
}

} // namespace vexatest
