// The scene manager's screen capture of a two-scene stack (the game placeholder under the menu
// placeholder) against drawing the same stack to the back buffer, each over 300 frames executed by
// the software device, headless.

#include "game/app/scene/CSceneManager.h"
#include "game/app/scene/IGameRoutine.h"
#include "game/story/CGameRoutine.h"
#include "game/system/placeholder/CScenePlaceholder.h"

#include "tests/fixtures/GameAppFixture.h"
#include "tests/fixtures/WorkingDir.h"

#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"

#include "platform/system/TestMode.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int WARM_UP = 30;
// Passes that are timed after the WARM_UP passes have gone by untimed.
constexpr int FRAMES = 300;

class CaptureGame : public Vexa::IGameThread
{
public:
    // The flag fixes for the whole run which of the two paths LocalUpdateFrame takes, so one
    // object measures either the capture or the draw, never both.
    explicit CaptureGame(bool capture) : m_Capture(capture) {}

    // Set on the last timed pass and read by MsPerFrame after the run; a plain member, so it
    // survives the release of m_App in LocalFinalize.
    double m_Seconds = 0;

protected:
    using App = vexatest::StoryGameApp;

    void LocalSetup(DEFAULTCONFIG&) override {}
    void LocalInitialize(const DEFAULTDRIVER& drivers) override
    {
        m_App = std::make_unique<App>();
        m_App->m_Graphic.Initialize(GetConfig().screen, drivers.frame, drivers.font, drivers.frameSink);
        // The factory is installed before the first scene is asked for by id. The calls after it
        // then build the stack from the bottom up: SCENE_ADV below, SCENE_MENU on top.
        m_App->m_Manager.SetFactory(
            [](int id) -> boost::shared_ptr<CSceneBase>
            {
                if (IsGameScene(id))
                    return boost::make_shared<CSceneGamePlaceholder>(id);
                return boost::make_shared<CScenePlaceholder>(id);
            });
        m_App->m_Manager.ReplaceTopScene(SCENE_ADV, nullptr);
        m_App->m_Manager.PushScene(SCENE_MENU, nullptr);
    }
    void LocalUpdateFrame() override
    {
        // The clock starts before pass 30 draws and stops after pass 329 has been handed over,
        // which makes exactly 300 timed passes.
        if (m_Frame == WARM_UP)
            m_Start = std::chrono::steady_clock::now();
        if (m_Capture)
            m_App->m_Manager.CaptureScreen();
        else
            m_App->m_Manager.Draw(m_App->m_Graphic);
        m_App->m_Graphic.EndFrame();
        if (++m_Frame == WARM_UP + FRAMES)
        {
            m_Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count();
            SetExitRequest(true);
        }
    }
    void LocalFinalize() override { m_App.reset(); }

private:
    bool m_Capture;
    int m_Frame = 0;
    std::chrono::steady_clock::time_point m_Start;
    std::unique_ptr<App> m_App;
};

double MsPerFrame(bool capture)
{
    const auto game = boost::make_shared<CaptureGame>(capture);
    {
        Vexa::CSingleWindowAppWindows app(game);
        char name[] = "capture";
        char* argv[] = {name, nullptr};
        app.Run(1, argv);
    }
    // Total seconds to milliseconds per frame: 0.6 s over 300 frames gives 2 ms.
    return game->m_Seconds * 1000.0 / FRAMES;
}
} // namespace

int main()
{
    vexatest::ScopedWorkingDir folder;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::system::TestOptions options;
    options.enabled = true;
    platform::system::SetTestOptions(options);
    // Starting from 1e9 lets the first round replace both values. The two paths alternate within a
    // round, so a slow spell of the machine does not fall on one of them alone, and the minimum
    // drops disturbed rounds.
    double capture = 1e9, draw = 1e9;
    for (int round = 0; round < 3; ++round)
    {
        capture = std::min(capture, MsPerFrame(true));
        draw = std::min(draw, MsPerFrame(false));
    }
    std::printf("CaptureScreen: %.3f ms vs DRAW %.3f ms, ratio %.2f (no goal set)\n", capture, draw,
                draw > 0 ? capture / draw : 0.0);
    return 0;
}
