// The title screen in the game program on the demo data set, headless, against the 16.7 ms a frame has
// at 60 frames a second: a typical frame of the menu (the backdrop, the menu frame, both animations and
// the buttons) and the slowest frame of the whole intro. Each pass is timed from the start of one game
// frame to the start of the next (update, drawing and the software device's work on the frame).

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
#include <string>
#include <vector>

namespace
{
// With the title as the first scene: its intro runs from pass 63 to 1078, the menu from 1079 on.
constexpr int INTRO_FIRST = 63, INTRO_LAST = 1078, MENU_FIRST = 1080, MENU_PASSES = 240;

class TimedApp : public CApp
{
public:
    explicit TimedApp(std::vector<double>& starts) : m_Starts(starts) {}

protected:
    void LocalUpdateFrame() override
    {
        m_Starts.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
        CApp::LocalUpdateFrame();
    }

private:
    std::vector<double>& m_Starts;
};

// The milliseconds of each pass of one run.
std::vector<double> RunPasses(int passes)
{
    std::vector<double> starts;
    setenv("VEXA_FRAME_LIMIT", std::to_string(passes).c_str(), 1);
    {
        Vexa::CSingleWindowAppWindows app(boost::make_shared<TimedApp>(starts));
        char name[] = "larkspin2";
        char start[] = "--launch=start";
        char* argv[] = {name, start, nullptr};
        app.Run(2, argv);
    }
    std::vector<double> lengths;
    for (std::size_t p = 0; p + 1 < starts.size(); ++p)
        lengths.push_back(starts[p + 1] - starts[p]);
    return lengths;
}
} // namespace

int main(int, char** argv)
{
    // The demo data set beside the game program: build/game, next to build/bench.
    const std::filesystem::path game =
        std::filesystem::weakly_canonical(std::filesystem::path(argv[0])).parent_path().parent_path() /
        "game";
    if (!std::filesystem::exists(game / "adv.dat"))
    {
        std::printf("no demo data set in %s (build the vexa_content target)\n", game.c_str());
        return 1;
    }
    vexatest::ScopedWorkingDir folder;
    setenv("XDG_DATA_HOME", (folder.Path() / "data").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("VEXA_GAME_FOLDER", game.c_str(), 1);
    setenv("VEXA_START_SCENE", "17", 1);
    platform::system::TestOptions options;
    options.enabled = true;
    platform::system::SetTestOptions(options);

    double menu = 1e9, intro = 1e9;
    for (int round = 0; round < 3; ++round)
    {
        std::vector<double> lengths = RunPasses(MENU_FIRST + MENU_PASSES + 1);
        if (static_cast<int>(lengths.size()) < MENU_FIRST + MENU_PASSES)
            return 1;
        intro = std::min(intro,
                         *std::max_element(lengths.begin() + INTRO_FIRST, lengths.begin() + INTRO_LAST + 1));
        std::vector<double> inMenu(lengths.begin() + MENU_FIRST, lengths.begin() + MENU_FIRST + MENU_PASSES);
        std::nth_element(inMenu.begin(), inMenu.begin() + MENU_PASSES / 2, inMenu.end());
        menu = std::min(menu, inMenu[MENU_PASSES / 2]);
    }
    std::printf("TitleMenuFrame: %.3f ms vs BUDGET 16.667 ms, ratio %.3f (goal below 1)\n", menu,
                menu / 16.667);
    std::printf("TitleIntroSlowestFrame: %.3f ms vs BUDGET 16.667 ms, ratio %.3f (goal below 1)\n", intro,
                intro / 16.667);
    return 0;
}
