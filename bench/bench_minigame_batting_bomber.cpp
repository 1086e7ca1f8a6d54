// The busiest frames of Batting and Bomber, updated and drawn on the software device on this one thread
// with the demo pictures and animations: Batting's looping pitch with the bases loaded, Bomber's 20
// soldiers, 5 thrown bombs and a carpet run of 25 bombs. Each against the 16.7 ms frame. Then Bomber's
// soldier-against-bomb test, 20 soldiers and 30 bombs in their lists of shared pointers, against the same
// overlaps over two plain vectors of boxes.

#include "game/minigame/batting/CSceneBattingImpl.h"
#include "game/minigame/bomber/CSceneBomberImpl.h"

#include "fixtures/GraphicsFixtures.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "tools/vexa-content/BattingBomberContent.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/LoadSSAFile.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include "bench/BenchReporter.h"
#include "bench/DemoFiles.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace
{
using namespace Vexa;

// Sets each game up by hand at a chosen moment and measures one pass of update, draw and execution
// from there. A single long-lived fixture writes the demo files, loads them through the storage
// core and puts either game into its moment on request, with the timer paused. The hit tests use a
// second fixture that loads no pictures: managers filled by hand, and the same boxes copied into
// vectors. main runs the benchmarks first and then looks up their real times by function name.
constexpr double FRAME_MS = 1000.0 / 60.0;

class Field
{
public:
    Field()
    {
        // The files have to be on disk and the load functions registered before the first LoadFile
        // below, because the games ask for their pictures by relative path.
        benchsupport::WriteDemoFiles(dir.Path(), content::BattingBomberFiles());
        storage.RegisterFunction(STORAGEFUNCTION_LOADTEXTURE, &LoadTexture);
        storage.RegisterFunction(STORAGEFUNCTION_LOADSSA, &LoadSSA);
        storage.Initialize();
        stack.Attach(graphic);
        SeedRandom(1);

        // Batting: only the pictures and animations (no sound device here).
        batting.m_Background.LoadFile(String::FromASCII("mini\\batting\\bg.bmp"));
        batting.m_Sheet.LoadFile(String::FromASCII("mini\\batting\\Parts01.png"));
        batting.m_Pitcher.Load();
        batting.m_Batter.Load();
        batting.m_Ball.Load();
        // Loading goes on in the background, so the constructor holds until nothing is left under
        // way; otherwise the first timed frames could meet unfinished pictures.
        benchsupport::WaitLoaded(batting.m_Background);
        benchsupport::WaitLoaded(batting.m_Sheet);
        benchsupport::WaitLoaded(batting.m_Ball.m_Sheet);
        benchsupport::WaitLoaded(batting.m_Pitcher.m_Sheet);
        benchsupport::WaitLoaded(batting.m_Pitcher.m_Animation);
        benchsupport::WaitLoaded(batting.m_Batter.m_Sheet);
        benchsupport::WaitLoaded(batting.m_Batter.m_Animation);

        CBomber& b = bomber.m_Bomber;
        bomber.m_Background.LoadFile(String::FromASCII("mini\\bomber\\bg.bmp"));
        bomber.m_Sheet1.LoadFile(String::FromASCII("mini\\bomber\\Parts01.png"));
        bomber.m_Sheet2.LoadFile(String::FromASCII("mini\\bomber\\Parts02.png"));
        b.m_Sheet.LoadFile(String::FromASCII("mini\\bomber\\Parts02.png"));
        b.m_Walk.LoadFile(String::FromASCII("mini\\bomber\\BomberWalk.ssa"));
        b.m_Dead.LoadFile(String::FromASCII("mini\\bomber\\BomberDead.ssa"));
        b.m_BombList.m_Sheet.LoadFile(String::FromASCII("mini\\bomber\\Parts01.png"));
        b.m_BombList.m_ThrowBurst.LoadFile(String::FromASCII("mini\\bomber\\BombBurst01.ssa"));
        b.m_BombList.m_CarpetBurst.LoadFile(String::FromASCII("mini\\bomber\\BombBurst02.ssa"));
        bomber.m_Soldiers.m_Sheet.LoadFile(String::FromASCII("mini\\bomber\\Parts02.png"));
        bomber.m_Soldiers.m_NormalWalk.LoadFile(String::FromASCII("mini\\bomber\\SoldierWalk01.ssa"));
        bomber.m_Soldiers.m_CrossWalk.LoadFile(String::FromASCII("mini\\bomber\\SoldierWalk02.ssa"));
        // Six pictures and six animations, the same ones that are loaded above. One loaded there
        // but left out of these lists would not be waited for.
        for (CTextureFile* t : {&bomber.m_Background, &bomber.m_Sheet1, &bomber.m_Sheet2, &b.m_Sheet,
                                &b.m_BombList.m_Sheet, &bomber.m_Soldiers.m_Sheet})
            benchsupport::WaitLoaded(*t);
        for (CSpriteSSA* s : {&b.m_Walk, &b.m_Dead, &b.m_BombList.m_ThrowBurst, &b.m_BombList.m_CarpetBurst,
                              &bomber.m_Soldiers.m_NormalWalk, &bomber.m_Soldiers.m_CrossWalk})
            benchsupport::WaitLoaded(*s);
        stack.Execute();
    }

    // The loop pitch of score 8 half way round its first loop, the bases loaded, the batter ready.
    void BattingBusiest()
    {
        // The score and the bases are set after ResetPlay, so the reset cannot undo them, and
        // before Start, so the pitch begins with them in place.
        batting.ResetPlay(0);
        batting.m_Score = 8;
        batting.m_First = batting.m_Second = batting.m_Third = 1;
        batting.Start();
        while (!batting.m_Ball.IsInFlight())
            batting.Update(false);
        for (int i = 0; i < 40; ++i)
            batting.Update(false);
    }

    // 20 soldiers on the right half, 5 thrown bombs on the left, a carpet run of five columns falling.
    void BomberBusiest()
    {
        bomber.ResetPlay(0);
        bomber.Start();
        bomber.m_Soldiers.m_Clock = 5; // no spawn on the next clocks
        for (int i = 0; i < 20; ++i)
        {
            if (i % 4 == 3)
                bomber.m_Soldiers.AddCross(i % 5, 1.5f);
            else
                bomber.m_Soldiers.AddNormal(i % 5, 1.4f);
            // The soldier just added is the last in the list. Its place is overwritten to spread
            // the twenty from 560 to 864 in steps of 16.
            bomber.m_Soldiers.m_Soldiers.back()->m_X = 560.0f + 16 * i;
        }
        CBombManager& bombs = bomber.m_Bomber.m_BombList;
        for (int i = 0; i < 5; ++i)
            bombs.AddThrow(110 + 40 * i, 213 + 62 * i);
        for (int c = 0; c < 5; ++c)
            bombs.AddCarpetColumn(250 + 120 * c);
    }

    // Members are destroyed from the last to the first, so the games go before the graphics front
    // end, the driver stack and the storage core, and the working folder goes last.
    vexatest::ScopedWorkingDir dir;
    CStorageCore storage;
    vexatest::DriverStack stack{SCREENMODE{2, 800, 600, 60, false, true, true}};
    CGraphicEx graphic;
    CSceneBattingImpl batting;
    CSceneBomberImpl bomber;
};

Field& TheField()
{
    // Built on first use and kept until the process ends. The benchmark library may call a
    // benchmark function several times to settle its iteration count, and the files are still
    // loaded only once, ahead of the timed loops.
    static Field field;
    return field;
}

void BM_BattingBusiestFrame(benchmark::State& state)
{
    Field& f = TheField();
    for (auto _ : state)
    {
        // Update moves the game on, so the scene is set up again before each pass with the timer
        // stopped; without that the passes would drift away from the busiest moment.
        state.PauseTiming();
        f.BattingBusiest();
        state.ResumeTiming();
        f.batting.Update(false);
        f.batting.Draw(f.graphic);
        f.stack.Execute();
    }
}
BENCHMARK(BM_BattingBusiestFrame)->Unit(benchmark::kMillisecond);

void BM_BomberBusiestFrame(benchmark::State& state)
{
    Field& f = TheField();
    for (auto _ : state)
    {
        state.PauseTiming();
        f.BomberBusiest();
        state.ResumeTiming();
        f.bomber.Update(false, false, false);
        f.bomber.Draw(f.graphic);
        f.stack.Execute();
    }
    // Counted after the last pass as a check on the load: 20 soldiers and 30 bombs give 50 if that
    // update neither added nor removed one.
    state.counters["objects"] = static_cast<double>(f.bomber.m_Soldiers.m_Soldiers.size() +
                                                    f.bomber.m_Bomber.m_BombList.m_Bombs.size());
}
BENCHMARK(BM_BomberBusiestFrame)->Unit(benchmark::kMillisecond);

// 20 soldiers against 30 bombs, none touching, so that every pair is tested.
struct HitField
{
    CSoldierManager soldiers;
    CBombManager bombs;
    std::vector<RECT2DF> soldierBoxes, bombBoxes;

    HitField()
    {
        SeedRandom(3);
        for (int i = 0; i < 20; ++i)
        {
            soldiers.AddNormal(i % 5, 1.4f);
            // Soldiers stand at 600 to 790 and bombs are thrown at 100 to 332, which leaves a wide
            // gap. A touching pair would end the search for that soldier early and make the work
            // smaller.
            soldiers.m_Soldiers.back()->m_X = 600.0f + 10 * i;
            soldierBoxes.push_back(soldiers.m_Soldiers.back()->GetBox());
        }
        for (int i = 0; i < 30; ++i)
        {
            bombs.AddThrow(100 + 8 * i, 213 + 62 * (i % 5));
            // The reference cast throws if the last bomb is not a thrown one. The box is 40 by 40
            // around the bomb's ground point: m_X 100 and m_GroundY 213 give a corner at 80, 193.
            const auto& b = dynamic_cast<const CBombThrow&>(*bombs.m_Bombs.back());
            bombBoxes.push_back(RECT2DF{b.m_X - 20, b.m_GroundY - 20, 40, 40});
        }
    }
};

HitField& Hits()
{
    static HitField field;
    return field;
}

void BM_BomberHitTestLists(benchmark::State& state)
{
    HitField& h = Hits();
    for (auto _ : state)
    {
        int hits = 0;
        for (const auto& soldier : h.soldiers.m_Soldiers)
            hits += CSoldierManager::IsHitByBombs(soldier->GetBox(), h.bombs);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_BomberHitTestLists)->Unit(benchmark::kMicrosecond);

void BM_BomberHitTestVectors(benchmark::State& state)
{
    HitField& h = Hits();
    for (auto _ : state)
    {
        int hits = 0;
        // With no overlap the break is not reached, and a pass makes 20 * 30 = 600 comparisons.
        for (const RECT2DF& s : h.soldierBoxes)
            for (const RECT2DF& b : h.bombBoxes)
                if (IsOverlapped(b, s))
                {
                    ++hits;
                    break;
                }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_BomberHitTestVectors)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Times come in the unit each benchmark was registered with: milliseconds for the frames,
    // microseconds for the hit tests, hence the division by 1000 when those are printed. The
    // checks for a time above zero also keep zero out of the divisor. A frame of 4.167 ms would
    // just meet the goal of 0.25.
    const double batting = reporter.realTime["BM_BattingBusiestFrame"];
    const double bomber = reporter.realTime["BM_BomberBusiestFrame"];
    const double lists = reporter.realTime["BM_BomberHitTestLists"];
    const double vectors = reporter.realTime["BM_BomberHitTestVectors"];
    if (batting > 0)
        std::printf("batting busiest frame: %.3f ms vs FRAME %.3f ms, ratio %.3f (goal 0.25)\n", batting,
                    FRAME_MS, batting / FRAME_MS);
    if (bomber > 0)
        std::printf("bomber busiest frame: %.3f ms vs FRAME %.3f ms, ratio %.3f (goal 0.25)\n", bomber,
                    FRAME_MS, bomber / FRAME_MS);
    if (lists > 0 && vectors > 0)
        std::printf("bomber hit test, lists: %.4f ms vs PLAIN VECTORS %.4f ms, ratio %.2f (goal 3)\n",
                    lists / 1000.0, vectors / 1000.0, lists / vectors);
    benchmark::Shutdown();
    return 0;
}
