// One frame of the game program over the notice screen (scene update and draw, the frame handed over
// and executed by the software device), headless, against the 16.7 ms a frame has at 60 frames a
// second. Two runs end at the notice's first and last pass; the difference is the notice's frames.

#include "game/app/CApp.h"

#include "tests/fixtures/WorkingDir.h"
#include "tools/imagewriter/ImageWriter.h"

#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"

#include "platform/system/TestMode.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// The notice's passes: the first counted update and the one that finishes it.
constexpr int FIRST_PASS = 62;
constexpr int LAST_PASS = 241;

double RunSeconds(int frameLimit)
{
    setenv("VEXA_FRAME_LIMIT", std::to_string(frameLimit).c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    Vexa::CSingleWindowAppWindows app(boost::make_shared<CApp>());
    char name[] = "larkspin2";
    char* argv[] = {name, nullptr};
    app.Run(1, argv);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main()
{
    vexatest::ScopedWorkingDir folder;
    const std::filesystem::path game = folder.Path();
    imagewriter::Image picture;
    picture.width = 800;
    picture.height = 600;
    picture.rgba.assign(800 * 600 * 4, 180);
    imagewriter::WriteBytes(game / "system" / "warning" / "trial.bmp", imagewriter::EncodeBMP(picture, 24));
    setenv("XDG_DATA_HOME", (game / "data").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("VEXA_GAME_FOLDER", game.c_str(), 1);
    platform::system::TestOptions options;
    options.enabled = true;
    platform::system::SetTestOptions(options);

    double best = 1e9;
    for (int round = 0; round < 3; ++round)
    {
        const double shortRun = RunSeconds(FIRST_PASS);
        const double longRun = RunSeconds(LAST_PASS + 1);
        best = std::min(best, (longRun - shortRun) * 1000.0 / (LAST_PASS + 1 - FIRST_PASS));
    }
    std::printf("NoticeFrame: %.3f ms vs BUDGET 16.667 ms, ratio %.3f (goal below 1)\n", best, best / 16.667);
    return 0;
}
