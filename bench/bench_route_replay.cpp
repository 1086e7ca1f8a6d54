// The common branch of the story (a new game from the title to the field map of clock 380) played by
// the route player through the game program on the demo data set, headless in the test mode: game frames
// a second as a multiple of real time, where the game shows 60 frames a second. Each round times the
// whole run, from the game's start to its end (the route player ends it 90 passes after the last step).
// The run does what a player's run does: every frame updated, drawn and presented, with no frame capture
// and no scene log; the route's end is read from the game's own state, and the warning lines written are
// counted and printed.

#include "game/app/CApp.h"
#include "game/app/CAppImpl.h"
#include "game/app/scene/SceneId.h"

#include "tests/fixtures/WorkingDir.h"

#include "vexa/Auxiliary/WarningLog.h"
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

// What one run reached: its passes, and after the last one the top scene and the story clock.
struct RUN
{
    int passes = 0;
    int topScene = -1;
    int clock = -1;
    double ms = 0;
};

class CountingApp : public CApp
{
public:
    explicit CountingApp(RUN& run) : m_Run(run) {}

protected:
    void LocalUpdateFrame() override
    {
        ++m_Run.passes;
        CApp::LocalUpdateFrame();
        CAppImpl& impl = GetImpl();
        m_Run.topScene = impl.m_SceneManager.GetTopScene().id;
        m_Run.clock = impl.m_GameRoutine.GetStoryClock();
    }

private:
    RUN& m_Run;
};

// One whole run.
RUN RunOnce()
{
    RUN run;
    const auto start = std::chrono::steady_clock::now();
    {
        Vexa::CSingleWindowAppWindows app(boost::make_shared<CountingApp>(run));
        char name[] = "larkspin2";
        char launch[] = "--launch=start";
        char* argv[] = {name, launch, nullptr};
        app.Run(2, argv);
    }
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return run;
}

int CountLines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string line;
    int lines = 0;
    while (std::getline(in, line))
        ++lines;
    return lines;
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
    unsetenv("VEXA_SCENE_LOG");
    unsetenv("VEXA_KEEP_CAPTURE");
    const std::filesystem::path warnings = folder.Path() / "warning.txt";
    Vexa::WarningLog::SetPath(warnings.string());
    platform::system::TestOptions options;
    options.enabled = true;
    platform::system::SetTestOptions(options);

    double best = 1e30;
    int frames = 0;
    for (int round = 0; round < 3; ++round)
    {
        // A fresh save folder each round: the same new game every time.
        const std::filesystem::path data = folder.Path() / ("data" + std::to_string(round));
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        const RUN run = RunOnce();
        // The whole route played: its last decision chose place 10 on the field select of clock 380, so the
        // run ends on that field map (a route that stopped short runs into the frame limit instead).
        if (run.passes <= 0 || run.passes >= 200000 || run.topScene != SCENE_FIELDMAP || run.clock != 380)
        {
            std::printf("the route did not play to its end (%d passes, scene %d, clock %d)\n", run.passes,
                        run.topScene, run.clock);
            return 1;
        }
        frames = run.passes;
        best = std::min(best, run.ms / run.passes);
    }
    std::printf("CommonBranchReplay (%d game frames, a player's run: no capture, no scene log, %d warning "
                "lines): %.3f ms vs REALTIME %.3f ms, ratio %.2f (goal 5.00)\n",
                frames, CountLines(warnings), best, REALTIME_MS, REALTIME_MS / best);
    return 0;
}
