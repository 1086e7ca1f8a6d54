// The common branch of the story (a new game from the title to the field map of clock 380) played by
// the route player through the game program on the demo data set, headless in the test mode: game frames
// a second as a multiple of real time, where the game shows 60 frames a second. Each round times the
// whole run, from the game's start to its end (the route player ends it 90 passes after the last step).

#include "game/app/CApp.h"

#include "tests/fixtures/WorkingDir.h"

#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"

#include "platform/system/TestMode.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr double REALTIME_MS = 1000.0 / 60.0;

class CountingApp : public CApp
{
public:
    explicit CountingApp(int& passes) : m_Passes(passes) {}

protected:
    void LocalUpdateFrame() override
    {
        ++m_Passes;
        CApp::LocalUpdateFrame();
    }

private:
    int& m_Passes;
};

// One whole run: its passes and milliseconds.
std::pair<int, double> RunOnce()
{
    int passes = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        Vexa::CSingleWindowAppWindows app(boost::make_shared<CountingApp>(passes));
        char name[] = "larkspin2";
        char launch[] = "--launch=start";
        char* argv[] = {name, launch, nullptr};
        app.Run(2, argv);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return {passes, ms};
}
} // namespace

int main(int, char** argv)
{
    const std::filesystem::path build =
        std::filesystem::weakly_canonical(std::filesystem::path(argv[0])).parent_path().parent_path();
    const std::filesystem::path game = build / "game";
    const std::filesystem::path route =
        std::filesystem::path(VEXA_SOURCE_DIR) / "game" / "story" / "routes" / "common-380.route";
    if (!std::filesystem::exists(game / "adv.dat") || !std::filesystem::exists(route))
    {
        std::printf("no demo data set in %s or no route %s\n", game.c_str(), route.c_str());
        return 1;
    }
    vexatest::ScopedWorkingDir folder;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("VEXA_GAME_FOLDER", game.c_str(), 1);
    setenv("VEXA_ROUTE", route.c_str(), 1);
    setenv("VEXA_MINIGAME_STAND_IN", "1", 1);
    setenv("VEXA_FRAME_LIMIT", "200000", 1);
    unsetenv("VEXA_START_SCENE");
    platform::system::TestOptions options;
    options.enabled = true;
    platform::system::SetTestOptions(options);

    double best = 1e30;
    int frames = 0;
    for (int round = 0; round < 3; ++round)
    {
        // A fresh save folder each round: the same new game every time.
        const std::filesystem::path data = folder.Path() / ("data" + std::to_string(round));
        const std::filesystem::path log = folder.Path() / "scenes.txt";
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("VEXA_SCENE_LOG", log.c_str(), 1);
        const auto [passes, ms] = RunOnce();
        // The whole route played: its last decision is the choice of place 10 on the field select of clock
        // 380.
        std::ifstream in(log);
        std::string line, last;
        while (std::getline(in, line))
            last = line;
        if (passes <= 0 || last.find(" 9 10 -> 8 10 ") == std::string::npos)
        {
            std::printf("the route did not play to its end (last decision \"%s\")\n", last.c_str());
            return 1;
        }
        frames = passes;
        best = std::min(best, ms / passes);
    }
    std::printf("CommonBranchReplay (%d game frames): %.3f ms vs REALTIME %.3f ms, ratio %.2f (goal 5.00)\n",
                frames, best, REALTIME_MS, REALTIME_MS / best);
    return 0;
}
