#pragma once
// For the game runs of the mini-game tests: a rig run's recorded input played through the game program
// itself (build/game/larkspin2, started on the same mini-game in the test mode), which writes its own
// trace for the test to compare; a pixel of a captured picture.

#include "support/MinigameRig.h"

#include "fixtures/TestSupport.h"
#include "tools/imagewriter/ImageWriter.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace minigametest
{

#ifdef VEXA_CONTENT_GAME_DIR
// The trace of the program's run; empty when it could not run.
inline std::string ReplayThroughProgram(const vexatest::MinigameRig& rig)
{
    const vexatest::MinigameRig::Options& options = rig.GetOptions();
    vexatest::TempDir work;
    const std::filesystem::path input = work / "input.txt", trace = work / "trace.txt";
    vexatest::WriteFile(input, rig.RecordedInput());
    std::filesystem::create_directories(work / "data");
    const int limit = rig.FinishedPass() > 0 ? rig.FinishedPass() + 2 : options.frameLimit;
    const std::string command =
        "cd '" VEXA_CONTENT_GAME_DIR
        "' && env -u VEXA_GAME_FOLDER ASAN_OPTIONS=detect_leaks=0 VEXA_TEST_MODE=1 VEXA_ADV_STAND_IN=1 "
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" +
        (work / "data").string() + "' VEXA_START_SCENE=" + std::to_string(options.sceneId) +
        " VEXA_START_MODE=" + std::to_string(options.mode) +
        " VEXA_START_LIFE=" + std::to_string(options.life) +
        " VEXA_START_CLOCK=" + std::to_string(options.clock) + " VEXA_FRAME_LIMIT=" + std::to_string(limit) +
        " VEXA_INPUT_SCRIPT='" + input.string() + "' VEXA_MINIGAME_TRACE='" + trace.string() +
        "' ./larkspin2 --launch=start > '" + (work / "log.txt").string() + "' 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    std::ifstream in(trace);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
#endif

// The pixel as 0xRRGGBB.
inline std::uint32_t PixelOf(const imagewriter::Image& image, int x, int y)
{
    const std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * image.width + x) * 4)];
    return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
}

} // namespace minigametest
