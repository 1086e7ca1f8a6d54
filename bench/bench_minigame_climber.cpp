// The climbing game's busiest frame, updated and drawn on the software device on this one thread: 24
// windows, 4 pouring waters, 6 falling objects, 10 wall patches and a rock, 2 clouds and a bolt, and the
// climber, against the 16.7 ms frame. Then the five hazard tests of one frame through the managers'
// lists against the same overlaps over plain vectors of rectangles.

#include "game/minigame/climber/CSceneClimber.h"

#include "fixtures/GraphicsFixtures.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "tools/vexa-content/ClimberContent.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/LoadSSAFile.h"
#include "vexa/Storage/CStorage.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include "bench/BenchReporter.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace
{
using namespace Vexa;

// Lays out the climbing game's state by hand and measures it in two ways. The fixture loads the
// pictures once, and Build can then restore the arrangement whenever an update has moved things
// on. The frame benchmark rebuilds before each pass, whereas the two hazard benchmarks build once,
// because they only test a scene that stays put. The plain version copies its boxes out of that
// same scene, so both sides work on the same objects.
constexpr double FRAME_MS = 1000.0 / 60.0;

class ClimberFrame
{
public:
    ClimberFrame()
    {
        for (const content::ClimberFile& f : content::ClimberFiles())
        {
            // Nothing here plays a sound, so the wave files are not written.
            if (f.entry.kind == content::Kind::Wave)
                continue;
            // Works on a copy of the path. A backslash is an ordinary character in a file name
            // outside Windows, so without the change a whole path would become one oddly named
            // file.
            std::string path = f.entry.path;
            for (char& c : path)
                if (c == '\\')
                    c = '/';
            std::filesystem::create_directories((dir / path).parent_path());
            vexatest::WriteFile(dir / path, f.bytes);
        }
        storage.RegisterFunction(STORAGEFUNCTION_LOADTEXTURE, &LoadTexture);
        storage.RegisterFunction(STORAGEFUNCTION_LOADSSA, &LoadSSA);
        storage.Initialize();
        stack.Attach(graphic);
        const mstring sheet = String::FromASCII("mini\\crazy\\Parts.png");
        // The scene, the climber and the four managers each hold their own handle to the one
        // sheet, so each has to load it and be waited for below.
        game.m_Sheet.LoadFile(sheet);
        game.m_View.m_Background.LoadFile(String::FromASCII("mini\\crazy\\bg.bmp"));
        game.m_Climber.m_Sheet.LoadFile(sheet);
        game.m_Climber.m_ClimbLeft.LoadFile(String::FromASCII("mini\\crazy\\ClimberClimbL.ssa"));
        game.m_Climber.m_ClimbRight.LoadFile(String::FromASCII("mini\\crazy\\ClimberClimbR.ssa"));
        game.m_Climber.m_TraverseLeft.LoadFile(String::FromASCII("mini\\crazy\\ClimberTraverseL.ssa"));
        game.m_Climber.m_TraverseRight.LoadFile(String::FromASCII("mini\\crazy\\ClimberTraverseR.ssa"));
        game.m_Windows.m_Sheet.LoadFile(sheet);
        game.m_Walls.m_Sheet.LoadFile(sheet);
        game.m_Falls.m_Sheet.LoadFile(sheet);
        game.m_Clouds.m_Sheet.LoadFile(sheet);
        while (game.m_Sheet.IsLoading() || game.m_View.m_Background.IsLoading() ||
               game.m_Climber.IsLoading() || game.m_Windows.IsLoading() || game.m_Walls.IsLoading() ||
               game.m_Falls.IsLoading() || game.m_Clouds.m_Sheet.IsLoading())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Build();
        stack.Execute();
    }

    // The busiest frame: everything on the screen at once, the climber standing clear of it.
    void Build()
    {
        game.m_Phase = CLIMBERPHASE_PLAY;
        game.m_ArrowShown = true;
        game.m_View.m_Height = 120;
        game.m_View.m_RowsBuilt = 4;
        CClimber& c = game.m_Climber;
        c.m_State = CLIMBERSTATE_IDLE;
        c.m_Column = 3;
        c.m_X = 440;
        c.m_Y = 300;
        c.m_Invulnerable = 0;
        // The lists are emptied before they are filled, since Build runs many times on one game
        // and the objects would otherwise pile up.
        game.m_Windows.m_Windows.clear();
        game.m_Windows.m_Water.clear();
        game.m_Windows.m_State = CCasementManager::RUNNING;
        game.m_Windows.m_FrameCount = 1;
        for (int r = 0; r < 4; ++r)
            game.m_Windows.AddRow(r);
        int i = 0;
        // The count goes up for each window, also for those passed over, so every third in list
        // order opens unless it stands in the climber's column at 440. An opening of 40 lies above
        // the 25 that the plain test below asks for.
        for (const auto& w : game.m_Windows.m_Windows)
            if (++i % 3 == 0 && w->m_X != 440)
            {
                w->m_State = CASEMENTSTATE_OPEN;
                w->m_Open = 40;
                w->m_Hold = 100;
            }
        // k = 0 to 3 gives columns 0, 1, 4 and 5 and rows 1, 2, 3 and 1, so no water is added in
        // the climber's column 3. The frame count and the alpha are then overwritten, so the water
        // does not start from its beginning.
        for (int k = 0; k < 4; ++k)
        {
            game.m_Windows.AddWater(climber::ColumnX(k < 2 ? k : k + 2), climber::RowY(1 + k % 3) + 36);
            game.m_Windows.m_Water.back()->m_FrameCount = 170;
            game.m_Windows.m_Water.back()->m_Alpha = 200;
        }
        game.m_Walls.m_State = 1;
        game.m_Walls.m_RowCounter = 4;
        game.m_Walls.m_Walls.clear();
        for (int k = 0; k < 10; ++k)
        {
            auto wall = boost::make_shared<CWall>();
            wall->m_pSheet = &game.m_Walls.m_Sheet;
            // The column comes out as 0, 2 or 4 for these ten: k = 1 gives 5 - 1 = 4 and k = 3
            // gives 5 - 3 = 2, so the climber's column 3 stays free.
            wall->m_X = climber::ColumnX(k % 2 == 0 ? k % 6 : 5 - k % 6);
            // k % 3 picks 198, 398 or 598. The extra 400 moves k = 3 and k = 9 from 198 to 598,
            // the height of k = 2 and k = 8 in the same column 2.
            wall->m_Y = 198 + 200 * static_cast<float>(k % 3) + (k % 6 == 3 ? 400 : 0);
            game.m_Walls.m_Walls.push_back(wall);
        }
        game.m_Walls.m_Rock = boost::make_shared<CRock>();
        game.m_Walls.m_Rock->m_pSheet = &game.m_Walls.m_Sheet;
        game.m_Walls.m_Rock->m_X = 280;
        game.m_Walls.m_Rock->m_Y = 500;
        game.m_Falls.m_Falls.clear();
        for (int k = 0; k < 6; ++k)
        {
            auto fall = boost::make_shared<CFall>();
            fall->m_pSheet = &game.m_Falls.m_Sheet;
            fall->m_X = 200 + 70 * static_cast<float>(k);
            fall->m_Y = 700 - 60 * static_cast<float>(k);
            fall->m_Speed = 4;
            fall->m_Kind = k % 2;
            game.m_Falls.m_Falls.push_back(fall);
        }
        game.m_Clouds.m_Clouds.clear();
        game.m_Clouds.m_Bolts.clear();
        for (int k = 0; k < 2; ++k)
        {
            auto cloud = boost::make_shared<CCloud>();
            cloud->m_pSheet = &game.m_Clouds.m_Sheet;
            cloud->m_X = k == 0 ? 150.0f : 700.0f;
            cloud->m_Y = 110;
            cloud->m_Leftward = k == 1;
            game.m_Clouds.m_Clouds.push_back(cloud);
        }
        auto bolt = boost::make_shared<CThunder>();
        bolt->m_pSheet = &game.m_Clouds.m_Sheet;
        bolt->m_X = 600;
        bolt->m_Y = 560;
        game.m_Clouds.m_Bolts.push_back(bolt);
    }

    vexatest::ScopedWorkingDir dir;
    CStorageCore storage;
    vexatest::DriverStack stack{SCREENMODE{2, 800, 600, 60, false, true, true}};
    CGraphic graphic;
    CSceneClimberImpl game;
};

ClimberFrame& Frame()
{
    // The first call pays for the loading. Later calls return the same scene, possibly changed by
    // the benchmark before, which is why the benchmarks call Build before they measure.
    static ClimberFrame frame;
    return frame;
}

void BM_ClimberBusiestFrame(benchmark::State& state)
{
    ClimberFrame& frame = Frame();
    for (auto _ : state)
    {
        state.PauseTiming();
        frame.Build();
        state.ResumeTiming();
        frame.game.Update();
        frame.game.Draw(frame.graphic);
        frame.stack.Execute();
    }
}
BENCHMARK(BM_ClimberBusiestFrame)->Unit(benchmark::kMillisecond);

void BM_ClimberHazardTests(benchmark::State& state)
{
    ClimberFrame& frame = Frame();
    frame.Build();
    int hits = 0;
    for (auto _ : state)
    {
        // The sum is handed to DoNotOptimize so that the compiler cannot drop the tests as unused.
        hits += frame.game.TestHazards();
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_ClimberHazardTests)->Unit(benchmark::kMillisecond);

// The same overlaps over plain vectors of rectangles, their conditions held beside them.
void BM_PlainRectangleTests(benchmark::State& state)
{
    ClimberFrame& frame = Frame();
    frame.Build();
    const CSceneClimberImpl& g = frame.game;
    // Filled once before the loop, so the vectors do not follow later changes to the scene. The
    // offsets have to match the managers' own boxes for the ratio to mean anything: a window at
    // 440 gives a box from 419 to 461.
    std::vector<RECT2DF> windows, water, walls, falls, bolts;
    std::vector<int> open;
    for (const auto& w : g.m_Windows.m_Windows)
    {
        windows.push_back({w->m_X - 21, w->m_Y + 16, 42, 42});
        open.push_back(w->m_Open);
    }
    for (const auto& w : g.m_Windows.m_Water)
        water.push_back({w->m_StreamX - 10, w->m_StreamY, 20, 15});
    for (const auto& w : g.m_Walls.m_Walls)
        walls.push_back({w->m_X - 25, w->m_Y - 20, 50, 40});
    for (const auto& f : g.m_Falls.m_Falls)
        falls.push_back({f->m_X - 20, f->m_Y, 40, 20});
    for (const auto& b : g.m_Clouds.m_Bolts)
        bolts.push_back({b->m_X - 15, b->m_Y + 5, 30, 60});
    const RECT2DF hand = g.m_Climber.GetHitBox(CClimber::HITBOX_HAND);
    const RECT2DF head = g.m_Climber.GetHitBox(CClimber::HITBOX_HEAD);
    const RECT2DF body = g.m_Climber.GetHitBox(CClimber::HITBOX_BODY);
    int hits = 0;
    for (auto _ : state)
    {
        // -1 stands for nothing touched, and the first hit wins: once cause is set, the loops that
        // follow end at their first check. The codes 0, 2, 4, 1, 3 do not follow the order of the
        // tests. The hand is tested against windows and walls, the head against water and falls,
        // the body against bolts.
        int cause = -1;
        for (std::size_t i = 0; i < windows.size() && cause < 0; ++i)
            if (open[i] > 25 && climber::Overlaps(windows[i], hand))
                cause = 0;
        for (std::size_t i = 0; i < water.size() && cause < 0; ++i)
            if (climber::Overlaps(water[i], head))
                cause = 2;
        for (std::size_t i = 0; i < walls.size() && cause < 0; ++i)
            if (climber::Overlaps(walls[i], hand))
                cause = 4;
        for (std::size_t i = 0; i < falls.size() && cause < 0; ++i)
            if (climber::Overlaps(falls[i], head))
                cause = 1;
        for (std::size_t i = 0; i < bolts.size() && cause < 0; ++i)
            if (climber::Overlaps(bolts[i], body))
                cause = 3;
        // Adds the code and not a count: with the climber clear of everything each pass adds -1.
        hits += cause;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_PlainRectangleTests)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double busiest = reporter.realTime["BM_ClimberBusiestFrame"];
    // A ratio of 0.2 allows the frame 3.333 ms.
    if (busiest > 0)
        std::printf("climber busiest frame: %.3f ms vs FRAME %.3f ms, ratio %.3f (goal 0.2)\n", busiest,
                    FRAME_MS, busiest / FRAME_MS);
    const double managers = reporter.realTime["BM_ClimberHazardTests"];
    const double plain = reporter.realTime["BM_PlainRectangleTests"];
    // Both times are already in milliseconds. Six decimals are printed because a pass over a few
    // dozen boxes takes only a tiny part of one.
    if (managers > 0 && plain > 0)
        std::printf("climber hazard tests: %.6f ms vs PLAIN VECTORS %.6f ms, ratio %.2f (goal 3)\n", managers,
                    plain, managers / plain);
    benchmark::Shutdown();
    return 0;
}
