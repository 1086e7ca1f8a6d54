// The busiest frames of the shooting gallery and the road game, update and draw executed on the software
// device on this one thread at 800 x 600, against the 16.7 ms frame: the road with a spiral of 19 and
// about 150 bullets in flight; the gallery with 7 gunmen, 10 shots and its 4 full-screen layers. Then the
// road game's per-frame bullet work (outside test, move, hit test against the hero) for 300 bullets in
// its list of shared pointers, against the same arithmetic over a plain vector of structs.

#include "game/minigame/gettheai/CSceneGetTheAI.h"
#include "game/minigame/shooter/CSceneShooter.h"

#include "fixtures/GraphicsFixtures.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "tools/vexa-content/ShooterAiContent.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/LoadSSAFile.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include "bench/BenchReporter.h"
#include "bench/DemoFiles.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace
{
using namespace Vexa;

// Measures two whole game frames and one isolated piece of bullet work, and prints each as a ratio
// to a reference. A single Games object loads the pictures once and is shared by the frame
// benchmarks, which put a scene into a known crowded state, then call Update, Draw and the stack's
// Execute in that order. The two bullet benchmarks start from the same places and speeds given by
// Place and refill their lists at the same interval, so their times can be compared. main runs
// them all and reads the times back from the reporter by benchmark name.
constexpr double FRAME_MS = 1000.0 / 60.0;

// The games' pictures and animations from the demo data set, loaded; the drawing stack.
class Games
{
public:
    Games()
    {
        // The files have to exist and both loaders have to be registered before the Prepare
        // methods call LoadFile. The false leaves out the sounds.
        benchsupport::WriteDemoFiles(dir.Path(), content::ShooterAndAiFiles(), false);
        storage.RegisterFunction(STORAGEFUNCTION_LOADTEXTURE, &LoadTexture);
        storage.RegisterFunction(STORAGEFUNCTION_LOADSSA, &LoadSSA);
        storage.Initialize();
        stack.Attach(graphic);
        PrepareShooter();
        PrepareAi();
        // Executes once here what loading has queued on the stack, so that the first measured
        // frame does not pay for it.
        stack.Execute();
    }

    void PrepareShooter()
    {
        CSceneShooterImpl& s = shooter;
        const char* layers[4] = {"bg00", "bg01", "bg02", "bg03"};
        for (int i = 0; i < 4; ++i)
        {
            s.m_Layers[i].LoadFile(
                String::FromASCII((std::string("mini\\shooting\\") + layers[i] + ".png").c_str()));
            benchsupport::WaitLoaded(s.m_Layers[i]);
        }
        s.m_Sheet.LoadFile(String::FromASCII("mini\\shooting\\Parts01.png"));
        benchsupport::WaitLoaded(s.m_Sheet);
        CHitmanManager& h = s.m_Hitmen;
        h.m_Body[0].LoadFile(String::FromASCII("mini\\shooting\\Parts02.png"));
        h.m_Body[1].LoadFile(String::FromASCII("mini\\shooting\\Parts03.png"));
        h.m_EffectSheet.LoadFile(String::FromASCII("mini\\shooting\\Parts01.png"));
        h.m_HitAnimation.LoadFile(String::FromASCII("mini\\shooting\\HitmanDamage.ssa"));
        h.m_FireAnimation.LoadFile(String::FromASCII("mini\\shooting\\HitmanFire.ssa"));
        s.m_Bullets.m_EffectSheet.LoadFile(String::FromASCII("mini\\shooting\\Parts01.png"));
        s.m_Bullets.m_Spin.LoadFile(String::FromASCII("mini\\shooting\\BulletRotate.ssa"));
        benchsupport::WaitLoaded(h);
        benchsupport::WaitLoaded(s.m_Bullets);
        s.m_Timer = CLinearCounter<int>{60, 0, 3600, 1800};
        s.m_Invincibility = 118; // the red veil too
        // One gunman for each position, the second argument cycling through 0 to 3.
        for (int p = 0; p < shooter::POSITIONS; ++p)
            h.Add(p, p % 4);
        // Ten shots 60 pixels apart from x 100 to 640; y climbs from 200 to 280 in steps of 20 and
        // then repeats, so shot 7 is at (520, 240).
        for (int i = 0; i < 10; ++i)
            s.m_Bullets.Add(100.0f + 60 * i, 200.0f + 20 * (i % 5));
    }

    // Gunmen aiming and firing at their places, shots in flight: the state every frame starts from.
    void ResetShooter()
    {
        // Gunmen and shots are rewritten in place and none is added, so the numbers set up by
        // PrepareShooter carry over from frame to frame.
        int i = 0;
        for (const auto& hitman : shooter.m_Hitmen.m_Hitmen)
        {
            const shooter::POSITIONINFO& info = shooter::Position(hitman->m_Position);
            hitman->m_X = info.endX;
            hitman->m_Y = info.endY;
            // Even indices aim and odd ones fire, so both states are updated and drawn in the same
            // frame: with 7 gunmen, 4 aim and 3 fire.
            hitman->m_State = i % 2 ? HITMANSTATE_FIRE : HITMANSTATE_AIM;
            hitman->m_FrameCount = 10;
            hitman->m_Countdown = 1000;
            ++i;
        }
        for (const auto& shot : shooter.m_Bullets.m_Bullets)
        {
            shot->m_State = BULLETSTATE_FLY;
            shot->m_Scale = 0.5f;
        }
    }

    void PrepareAi()
    {
        CSceneGetTheAIImpl& a = ai;
        a.m_Background.LoadFile(String::FromASCII("mini\\aiget\\bg.bmp"));
        a.m_Sheet.LoadFile(String::FromASCII("mini\\aiget\\Parts1.png"));
        a.m_Life.m_Sheet.LoadFile(String::FromASCII("mini\\aiget\\Parts1.png"));
        a.m_Hero.m_Sheet.LoadFile(String::FromASCII("mini\\aiget\\Parts1.png"));
        a.m_Hero.m_Walk.LoadFile(String::FromASCII("mini\\aiget\\HeroWalk.ssa"));
        a.m_Hero.m_Dead.LoadFile(String::FromASCII("mini\\aiget\\HeroDead.ssa"));
        a.m_Ai.m_Sheet.LoadFile(String::FromASCII("mini\\aiget\\Parts1.png"));
        a.m_Ai.m_Walk.LoadFile(String::FromASCII("mini\\aiget\\AiWalk.ssa"));
        benchsupport::WaitLoaded(a.m_Background);
        benchsupport::WaitLoaded(a.m_Sheet);
        benchsupport::WaitLoaded(a.m_Life.m_Sheet);
        benchsupport::WaitLoaded(a.m_Hero);
        benchsupport::WaitLoaded(a.m_Ai.m_Walk);
        benchsupport::WaitLoaded(a.m_Ai.m_Sheet);
        // Plain pointers to members of the same scene object. They stay valid because the scene
        // lives inside Games and is not moved.
        a.m_Ai.m_pBullets = &a.m_Bullets;
        a.m_Ai.m_pHero = &a.m_Hero;
        a.m_Life.m_Lives = 3;
        a.Start();
        // This and the values below are set after Start so that nothing it assigns can replace
        // them. The bullets on screen come from ResetAi.
        a.m_Ai.m_IsFiring = false;
        a.m_Hero.m_DamageCountdown = 1000; // immune: the hit tests are skipped the same way every frame
        a.m_Ai.m_Y.nowstep = 180;
        a.m_Hero.m_DrawnY.nowstep = 150;
        a.m_Time.nowstep = 2500;
        // Has to come before the loop below, which waits for the sheet held by each bullet in the
        // list. The cast to a reference throws std::bad_cast if a bullet is of another class.
        ResetAi();
        for (const auto& bullet : a.m_Bullets)
            benchsupport::WaitLoaded(dynamic_cast<CTamaNormal&>(*bullet).m_Sheet);
    }

    // A spiral of 19 cannons' worth of single shots (kinds 0 to 3) around the heroine, about 150 bullets.
    void ResetAi()
    {
        ai.m_Bullets.clear();
        // 152 is 8 rounds of the 19 directions.
        for (int i = 0; i < 152; ++i)
        {
            const float a = 0.33f * static_cast<float>(i);
            // The radius grows from 30 to about 423. With the height flattened to 0.7, the spiral
            // reaches at most about 296 above or below the centre at (400, 300) and so fits the
            // 600 lines of the view.
            const float r = 30.0f + 2.6f * static_cast<float>(i);
            float vx = 0, vy = 0;
            // 18.947 is 360 / 19, which spreads the directions evenly over the circle; bullet 20
            // has index 1 and gets 18.947 again, like bullet 1.
            tama::Velocity(4, 18.947f * static_cast<float>(i % 19), vx, vy);
            tama::Add(ai.m_Bullets, vx, vy, 400 + r * std::cos(a), 300 + r * std::sin(a) * 0.7f, i % 4);
        }
    }

    // Declaration order matters: members are built from top to bottom and destroyed in reverse, so
    // the directory and the storage exist before the scenes and outlive them.
    vexatest::ScopedWorkingDir dir;
    CStorageCore storage;
    vexatest::DriverStack stack{SCREENMODE{2, 800, 600, 60, false, true, true}};
    CGraphicEx graphic;
    CSceneShooterImpl shooter;
    CSceneGetTheAIImpl ai;
};

Games& TheGames()
{
    // Built on the first call and kept until the program ends. The benchmarks call this before
    // their timed loops, so loading is not measured.
    static Games games;
    return games;
}

void BM_ShooterBusiestFrame(benchmark::State& state)
{
    Games& games = TheGames();
    for (auto _ : state)
    {
        // Runs inside the timed loop, so its few assignments count towards the frame.
        games.ResetShooter();
        games.shooter.Update();
        games.shooter.Draw(games.graphic);
        games.stack.Execute();
    }
}
BENCHMARK(BM_ShooterBusiestFrame)->Unit(benchmark::kMillisecond);

void BM_GetTheAIBusiestFrame(benchmark::State& state)
{
    Games& games = TheGames();
    int n = 0;
    for (auto _ : state)
    {
        // Refilling the list allocates 152 bullets, so it is done only every 8th frame and with
        // the clock stopped.
        if (++n % 8 == 0)
        {
            state.PauseTiming();
            games.ResetAi(); // before any has flown off
            state.ResumeTiming();
        }
        games.ai.Update();
        games.ai.Draw(games.graphic);
        games.stack.Execute();
    }
    // The number left after the last frame, not an average; it shows whether the crowd was still
    // there.
    state.counters["bullets"] = static_cast<double>(games.ai.m_Bullets.size());
}
BENCHMARK(BM_GetTheAIBusiestFrame)->Unit(benchmark::kMillisecond);

// ---- the bullet work alone

constexpr int BULLETS = 300;

void Place(int i, float& x, float& y, float& vx, float& vy)
{
    // Fixed arithmetic instead of random numbers gives both bullet benchmarks the same input: x
    // from 100 to 699, y from 100 to 599, vx from -0.5 to 0.5, vy from -1 to 1. Bullet 10 starts
    // at (470, 130) with speed (0, -1).
    x = 100.0f + static_cast<float>((i * 37) % 600);
    y = 100.0f + static_cast<float>((i * 53) % 500);
    vx = (i % 3 - 1) * 0.5f;
    vy = (i % 5 - 2) * 0.5f;
}

void BM_BulletWorkSharedList(benchmark::State& state)
{
    // The result is not used. The call makes sure the storage and the drawing stack exist before
    // tama::Add creates bullets, which hold a sheet of their own.
    TheGames();
    TAMALIST list;
    auto reset = [&list]
    {
        list.clear();
        for (int i = 0; i < BULLETS; ++i)
        {
            float x, y, vx, vy;
            Place(i, x, y, vx, vy);
            tama::Add(list, vx, vy, x, y, i % 9);
        }
    };
    reset();
    int n = 0, hits = 0;
    for (auto _ : state)
    {
        if (++n % 100 == 0)
        {
            state.PauseTiming();
            reset();
            state.ResumeTiming();
        }
        for (auto it = list.begin(); it != list.end();)
        {
            if ((*it)->IsOutside())
            {
                // erase returns the element after the removed one, so the iterator advances only
                // for bullets that are kept.
                it = list.erase(it);
                continue;
            }
            (*it)->Move();
            ++it;
        }
        // A second pass, so every hit test sees the bullets after their move. The plain version
        // keeps the same two passes.
        for (const auto& bullet : list)
            if (bullet->HitTest(389, 528, 22, 66))
                ++hits;
    }
    // Uses the count, so the compiler cannot drop the hit tests as dead code.
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BulletWorkSharedList)->Unit(benchmark::kMicrosecond);

// kind is an index into the table of hit boxes and has to stay from 0 to 8.
struct PLAINBULLET
{
    float x, y, vx, vy;
    int kind;
};

void BM_BulletWorkPlainVector(benchmark::State& state)
{
    // The same hit boxes as the bullets' kinds.
    static const int boxes[9][4] = {{-10, -10, 20, 18},  {-8, -11, 16, 22},  {-10, -21, 20, 38},
                                    {-8, -12, 16, 22},   {-38, -52, 81, 93}, {-37, -48, 79, 90},
                                    {-41, -52, 83, 110}, {-27, -26, 53, 55}, {-33, -37, 69, 72}};
    std::vector<PLAINBULLET> list;
    auto reset = [&list]
    {
        list.clear();
        for (int i = 0; i < BULLETS; ++i)
        {
            PLAINBULLET b{};
            Place(i, b.x, b.y, b.vx, b.vy);
            b.kind = i % 9;
            list.push_back(b);
        }
    };
    reset();
    int n = 0, hits = 0;
    for (auto _ : state)
    {
        if (++n % 100 == 0)
        {
            state.PauseTiming();
            reset();
            state.ResumeTiming();
        }
        // Compacts the vector in place: kept never runs ahead of i, so no unread bullet is
        // overwritten and the order is preserved.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            PLAINBULLET b = list[i];
            // The casts cut towards zero, so an x of -0.5 becomes 0 and still counts as inside.
            const int x = static_cast<int>(b.x), y = static_cast<int>(b.y);
            // With these inputs no bullet is dropped: y starts from 100 to 599 and moves at most 1
            // per pass, and at most 100 passes lie between refills, so it stays from 0 to 699. The
            // test is paid for but the list keeps its 300 entries.
            if (x < 0 || x > 900 || y < 0 || y > 700)
                continue;
            b.x += b.vx;
            b.y += b.vy;
            list[kept++] = b;
        }
        list.resize(kept);
        for (const PLAINBULLET& b : list)
        {
            const int* box = boxes[b.kind];
            const int left = static_cast<int>(b.x) + box[0], top = static_cast<int>(b.y) + box[1];
            // Overlap of the bullet's box with the rectangle from (389, 528) to (411, 594),
            // touching edges included. A kind 0 bullet at (380, 520) has left 370 and top 510; 370
            // + 20 reaches 389 and 510 + 18 just reaches 528, so it hits.
            if (left + box[2] >= 389 && 389 + 22 >= left && top + box[3] >= 528 && 528 + 66 >= top)
                ++hits;
        }
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BulletWorkPlainVector)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The keys have to match the benchmark functions' names exactly. The checks against 0 below
    // skip the line of a benchmark that has no time and keep the last ratio from dividing by zero.
    const double ai = reporter.realTime["BM_GetTheAIBusiestFrame"];
    const double shooter = reporter.realTime["BM_ShooterBusiestFrame"];
    const double shared = reporter.realTime["BM_BulletWorkSharedList"];
    const double plain = reporter.realTime["BM_BulletWorkPlainVector"];
    if (ai > 0)
        std::printf("GetTheAI busiest frame: %.3f ms vs FRAME %.3f ms, ratio %.3f (goal 0.3)\n", ai, FRAME_MS,
                    ai / FRAME_MS);
    if (shooter > 0)
        std::printf("Shooter busiest frame: %.3f ms vs FRAME %.3f ms, ratio %.3f (goal 0.3)\n", shooter,
                    FRAME_MS, shooter / FRAME_MS);
    if (shared > 0 && plain > 0)
        std::printf(
            "bullet work, 300 in shared pointers: %.3f ms vs PLAIN VECTOR %.3f ms, ratio %.2f (goal 3)\n",
            shared / 1000.0, plain / 1000.0, shared / plain);
    // Comes last, after the reporter's times have been read and printed.
    benchmark::Shutdown();
    return 0;
}
