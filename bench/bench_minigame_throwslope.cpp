// The busiest frames of the hammer throw and the mountain slope, update and draw executed on the software
// device on this one thread at 800 x 600, against the 16.7 ms frame: the hammer in flight with 9 clouds
// and every layer of the field; the slope with 8 rolling, outlined toon-shaded boulders. Then the same 8
// boulders drawn by plain tone-model calls in the same run. All on one thread, timed by CPU time (the
// median of five runs).

#include "game/minigame/hammerthrow/CSceneHammerThrow.h"
#include "game/minigame/yama/CSceneYama.h"

#include "fixtures/GraphicsFixtures.h"
#include "fixtures/WorkingDir.h"
#include "tools/vexa-content/ThrowSlopeContent.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/LIGHTINFO.h"
#include "vexa/Graphic/LoadLWO.h"
#include "vexa/Graphic/LoadSSAFile.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include "bench/DemoFiles.h"
#include "bench/TimedReporter.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace
{
using namespace Vexa;

constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr int BOULDERS = 8;

// The games' pictures, animations and model from the demo data set, loaded; the drawing stack.
class Games
{
public:
    Games()
    {
        benchsupport::WriteDemoFiles(dir.Path(), content::ThrowSlopeFiles(), false);
        storage.RegisterFunction(STORAGEFUNCTION_LOADTEXTURE, &LoadTexture);
        storage.RegisterFunction(STORAGEFUNCTION_LOADSSA, &LoadSSA);
        storage.RegisterFunction(STORAGEFUNCTION_LOADLWO, &LoadLWO);
        storage.Initialize();
        stack.Attach(graphic);
        // Everything on this thread: no shading helpers, so the CPU time is the frame's whole work.
        stack.driver->GetDevice()->SetShadingWorkers(1);
        PrepareThrow();
        PrepareSlope();
        stack.Execute();
    }

    // The best throw released and flown 100 frames: the camera far along the field, the cloud list full.
    void PrepareThrow()
    {
        CSceneHammerThrowImpl& h = hammer;
        h.m_Ground.LoadFile(String::FromASCII("mini\\HammerThrow\\field.png"));
        h.m_Parts1.LoadFile(String::FromASCII("mini\\HammerThrow\\Parts01.png"));
        h.m_Parts2.LoadFile(String::FromASCII("mini\\HammerThrow\\Parts02.png"));
        h.m_SpinAnimation.LoadFile(String::FromASCII("mini\\HammerThrow\\ThrowHero.ssa"));
        h.m_ThrowAnimation.LoadFile(String::FromASCII("mini\\HammerThrow\\DoryaThrowHero.ssa"));
        benchsupport::WaitLoaded(h);
        SeedRandom(3);
        h.Reset(0);
        h.StartGame();
        h.Step(true);
        while (h.m_Power.nowstep < 89)
            h.Step(false);
        h.Step(true);
        while (h.m_Angle.nowstep < 11)
            h.Step(false);
        h.Step(true);
        for (int i = 0; i < 100; ++i)
            h.Step(false);
        if (h.m_State != HAMMERSTATE_FLIGHT || h.m_Clouds.size() != CSceneHammerThrowImpl::MAX_CLOUDS + 1)
            throw std::runtime_error("the throw is not in flight with 9 clouds");
        m_Flight = FLIGHT{h.m_StateFrame, h.m_HammerX, h.m_HammerY, h.m_VelocityX, h.m_VelocityY, h.m_Clouds};
    }

    void ResetThrow()
    {
        CSceneHammerThrowImpl& h = hammer;
        h.m_StateFrame = h.m_SecondFrame = m_Flight.stateFrame;
        h.m_HammerX = m_Flight.x;
        h.m_HammerY = m_Flight.y;
        h.m_VelocityX = m_Flight.vx;
        h.m_VelocityY = m_Flight.vy;
        h.m_Clouds = m_Flight.clouds;
    }

    // Eight boulders at different heights of the three tracks, none touching the player on the middle
    // one; mid-climb, between two waves.
    void PrepareSlope()
    {
        CSceneYamaImpl& y = yama;
        y.m_Parts.LoadFile(String::FromASCII("mini\\yama\\Parts01.png"));
        y.m_Boulder.LoadFile(String::FromASCII("mini\\yama\\stone.lwo"));
        y.m_ToonRamp.LoadFile(String::FromASCII("mini\\yama\\shadow.bmp"));
        y.m_Slope.sheet.LoadFile(String::FromASCII("mini\\yama\\Parts01.png"));
        benchsupport::WaitLoaded(y);
        y.Reset(0);
        y.StartGame();
        const int tracks[BOULDERS] = {0, 2, 1, 0, 2, 0, 2, 1};
        const float along[BOULDERS] = {60, 120, 200, 330, 420, 560, 640, 20};
        for (int i = 0; i < BOULDERS; ++i)
        {
            YamaRules::BOULDER b = YamaRules::MakeBoulder(tracks[i], 4.2f, static_cast<float>(50 + 3 * i));
            b.x -= 0.854f * along[i];
            b.y -= 0.519f * along[i];
            b.roll.nowstep = 7 * i;
            if (YamaRules::IsHit(y.m_PlayerX.GetValue(), y.m_PlayerY.GetValue(), b))
                throw std::runtime_error("a boulder touches the player");
            m_Boulders.push_back(b);
        }
    }

    void ResetSlope()
    {
        yama.m_State = YAMASTATE_CLIMB;
        yama.m_StateFrame = 1;
        yama.m_Remaining.nowstep = 1800;
        yama.m_Boulders = m_Boulders;
    }

    // The same boulders where the game's frame draws them, by plain tone-model calls.
    void PlainBoulders()
    {
        graphic.SetCamera(yama.m_Camera.GetCamera());
        LIGHTINFO light;
        const float length = std::sqrt(1 + 0.04f + 1.69f);
        light.direction = VECTOR3DF{1 / length, -0.2f / length, 1.3f / length};
        for (const YamaRules::BOULDER& b : yama.m_Boulders)
            graphic.DrawModelTone(VECTOR3DF{b.x, b.y, b.z}, VECTOR3DF{b.size, b.size, b.size}, yama.m_Boulder,
                                  yama.m_ToonRamp, light);
    }

    vexatest::ScopedWorkingDir dir;
    CStorageCore storage;
    vexatest::DriverStack stack{SCREENMODE{2, 800, 600, 60, false, true, true}};
    CGraphicEx graphic;
    CSceneHammerThrowImpl hammer;
    CSceneYamaImpl yama;

private:
    struct FLIGHT
    {
        int stateFrame;
        float x, y, vx, vy;
        std::list<CSceneHammerThrowImpl::CLOUD> clouds;
    };
    FLIGHT m_Flight;
    YamaRules::BOULDERLIST m_Boulders;
};

Games& TheGames()
{
    static Games games;
    return games;
}

void BM_HammerThrowFlightFrame(benchmark::State& state)
{
    Games& games = TheGames();
    for (auto _ : state)
    {
        games.ResetThrow();
        games.hammer.Update();
        games.hammer.Draw(games.graphic);
        games.stack.Execute();
    }
    state.counters["clouds"] = static_cast<double>(games.hammer.m_Clouds.size());
}
BENCHMARK(BM_HammerThrowFlightFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_YamaBusiestFrame(benchmark::State& state)
{
    Games& games = TheGames();
    for (auto _ : state)
    {
        games.ResetSlope();
        games.yama.Update();
        games.yama.Draw(games.graphic);
        games.stack.Execute();
    }
    state.counters["boulders"] = static_cast<double>(games.yama.m_Boulders.size());
}
BENCHMARK(BM_YamaBusiestFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_YamaBouldersPlainTone(benchmark::State& state)
{
    Games& games = TheGames();
    games.ResetSlope();
    games.yama.Update();
    for (auto _ : state)
    {
        games.PlainBoulders();
        games.stack.Execute();
    }
}
BENCHMARK(BM_YamaBouldersPlainTone)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::TimedReporter reporter; // CPU time, steadier while other work shares the machine
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double hammer = reporter.time["BM_HammerThrowFlightFrame"];
    const double yama = reporter.time["BM_YamaBusiestFrame"];
    const double plain = reporter.time["BM_YamaBouldersPlainTone"];
    if (hammer > 0)
        std::printf("HammerThrow flight frame, 9 clouds: %.3f ms vs FRAME %.3f ms, ratio %.3f (goal 0.25)\n",
                    hammer, FRAME_MS, hammer / FRAME_MS);
    if (yama > 0)
        std::printf("Yama busiest frame, 8 boulders: %.3f ms vs FRAME %.3f ms, ratio %.3f (goal 0.4)\n", yama,
                    FRAME_MS, yama / FRAME_MS);
    if (yama > 0 && plain > 0)
        std::printf("Yama busiest frame: %.3f ms vs PLAIN TONE BOULDERS %.3f ms, ratio %.2f (goal 1.3)\n",
                    yama, plain, yama / plain);
    benchmark::Shutdown();
    return 0;
}
