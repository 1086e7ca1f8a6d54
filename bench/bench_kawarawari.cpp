// The busiest frame of the tile-breaking game: six stacks in the list, two of them broken (16 toon-shaded
// pieces with outline), the z-tested hand and the scaled background, updated and drawn at 800 x 600 on
// the software device in one thread, against the frame's 16.7 ms budget; and the same models drawn by
// plain tone-model calls at the same places in the same run.

#include "game/minigame/kawarawari/CSceneKawarawari.h"

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/LIGHTINFO.h"
#include "vexa/Graphic/LoadLWO.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include "bench/TimedReporter.h"
#include "tests/fixtures/GraphicsFixtures.h"
#include "tests/fixtures/WorkingDir.h"
#include "tools/vexa-content/KawarawariContent.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{

// Replays one prepared moment of the game. BusiestFrame loads the real models from a temporary
// folder, while this function answers texture loads with a generated picture; it then builds the
// stacks and keeps a copy of them. Each measured frame starts by restoring that copy, and either
// runs the scene's own Update and Draw or issues direct draw calls for the same models. main sets
// the game's time against the frame budget and against the direct calls.
boost::shared_ptr<Vexa::StorageFunction::IReturnParam>
MadeTexture(const Vexa::mstring&, const boost::shared_ptr<Vexa::StorageFunction::IFunctionParam>&)
{
    boost::shared_ptr<Vexa::LoadTextureReturn> r(new Vexa::LoadTextureReturn());
    // The pattern ignores the requested name. x ^ y stays below 1024, so it never reaches the top
    // alpha byte, which is FF throughout: x = 5, y = 3 gives 0xFF000006.
    r->m_Texture = vexatest::MemoryPicture(1024, 1024, [](int x, int y) { return 0xFF000000u | (x ^ y); });
    return r;
}

class BusiestFrame
{
public:
    BusiestFrame()
    {
        for (const content::ContentFile& f : content::KawarawariFiles())
        {
            // The length is tested first, as size() - 4 would wrap round for a shorter path. Just
            // the models are written out, since textures are generated.
            if (f.path.size() < 4 || f.path.substr(f.path.size() - 4) != ".lwo")
                continue;
            std::filesystem::create_directories(m_Folder.Path() / "mini" / "Kawarawari");
            // Content paths use backslashes, so "a\b.lwo" gives "b.lwo". Without a backslash, npos
            // + 1 is 0 and the whole path is kept.
            const std::string name = f.path.substr(f.path.rfind('\\') + 1);
            std::ofstream(m_Folder.Path() / "mini" / "Kawarawari" / name, std::ios::binary) << f.bytes;
        }
        // Both loaders are registered before the storage starts and before the first load is
        // requested.
        m_Storage.RegisterFunction(Vexa::STORAGEFUNCTION_LOADLWO, &Vexa::LoadLWO);
        m_Storage.RegisterFunction(Vexa::STORAGEFUNCTION_LOADTEXTURE, &MadeTexture);
        m_Storage.Initialize();
        m_Stack.Attach(m_Graphic);

        CSceneKawarawariImpl& g = m_Game;
        g.m_Camera.Initialize(800, 600);
        g.m_FallingBackground.LoadFile(Vexa::Mstr("mini\\Kawarawari\\bg2.bmp"));
        g.m_Striker.Load();
        g.m_Preload.Load();
        // Loading goes on in the background, and the stacks made below need the finished models.
        while (g.m_FallingBackground.IsLoading() || g.m_Striker.IsLoading() || g.m_Preload.IsLoading())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        g.m_Mode = 0;
        g.m_Gauge = {0, 100, 60, 60};
        g.StartTry();
        // Set after StartTry, so that these values replace whatever it assigns.
        g.m_State = KAWARAWARISTATE_BREAK;
        g.m_StateFrame = 200;
        g.m_SpawnCountdown = 1000;
        // BusiestFrame is built separately for each benchmark; the fixed seed gives both the same
        // sequence of random numbers, so that their stacks match.
        Vexa::SeedRandom(5);
        // Six stacks a spawn interval apart, the two highest broken a few frames ago.
        for (int i = 0; i < 6; ++i)
        {
            g.m_Stacks.push_front(g.MakeStack());
            for (int k = 0; k < 10 + 17 * i; ++k)
                g.m_Stacks.front().Update();
        }
        int broken = 0;
        // Later stacks are pushed to the front with more updates behind them: from the front 95,
        // 78, 61, 44, 27 and 10. The walk thus breaks the two oldest, which reach 100 and 83
        // updates.
        for (auto it = g.m_Stacks.begin(); broken < 2; ++it, ++broken)
        {
            it->Break();
            for (int k = 0; k < 5; ++k)
                it->Update();
        }
        // Copied after the breaking, so that Restart brings back the pieces in flight too.
        for (const CKawaraStack& s : g.m_Stacks)
            m_Start.push_back(s);
        g.m_Striker.m_Y = {470.0f, 470.0f, 0, 0};
        // Runs what the set-up recorded, so that it isn't charged to the first measured frame.
        Execute();
    }

    void GameFrame()
    {
        // Update moves the stacks and the state on, so both are put back first; otherwise each
        // iteration would measure a later, different frame. PlainFrame restores the stacks as
        // well, so the copying weighs on both sides.
        Restart();
        m_Game.m_StateFrame = 200;
        m_Game.m_State = KAWARAWARISTATE_BREAK;
        m_Game.Update(false, false);
        m_Game.Draw(m_Graphic);
        Execute();
    }

    // The same models at the same places by plain tone-model calls, and the same background.
    void PlainFrame()
    {
        Restart();
        m_Graphic.SetCamera(m_Game.m_Camera.GetCamera());
        const Vexa::RECT2DI area{0, 1, 400, 300};
        // At scale 2 the 400-wide area spans the 800 pixels of the screen. The two copies lie 600
        // apart, about one scaled height, so that they join vertically.
        m_Graphic.DrawTextureScaled(m_Game.m_FallingBackground, {400, 100}, area, {200, 150}, 255, {2, 2});
        m_Graphic.DrawTextureScaled(m_Game.m_FallingBackground, {400, 700}, area, {200, 150}, 255, {2, 2});
        Vexa::LIGHTINFO light;
        light.direction = {0, -1, 0};
        const Vexa::VECTOR3DF scale{30.45f, 35, 35};
        for (CKawaraStack& s : m_Game.m_Stacks)
        {
            const float y = static_cast<float>(s.GetY());
            if (!s.IsBroken())
                m_Graphic.DrawModelTone({400, y, 0}, scale, s.m_Whole, s.m_Shading, light);
            // Pieces hold offsets from their stack's position and an index into that stack's
            // models. No Update runs here, so they are drawn where the stored copy has them.
            for (const KAWARAPIECE& p : s.m_Halves)
                m_Graphic.DrawModelTone({400 + p.x, y + p.y, p.z}, scale, s.m_HalfModels[p.model],
                                        s.m_Shading, light);
            for (const KAWARAPIECE& p : s.m_Dust)
                m_Graphic.DrawModelTone({400 + p.x, y + p.y, p.z}, scale, s.m_DustModels[p.model],
                                        s.m_Shading, light);
        }
        m_Game.m_Striker.Draw(m_Graphic);
        Execute();
    }

private:
    void Restart()
    {
        m_Game.m_Stacks.clear();
        for (const CKawaraStack& s : m_Start)
            m_Game.m_Stacks.push_back(s);
    }
    void Execute() { m_Stack.Execute(); }

    // Declaration order matters: the folder exists before the storage and game that load from it,
    // and members are destroyed in reverse, so the game and the stored stacks go before the
    // graphics and storage they were built with.
    vexatest::ScopedWorkingDir m_Folder;
    vexatest::CapturedWarnings m_Warnings;
    Vexa::CStorageCore m_Storage;
    vexatest::DriverStack m_Stack{Vexa::SCREENMODE{2, 800, 600, 60, false, true, true}, 1920, 1080};
    Vexa::CGraphic m_Graphic;
    CSceneKawarawariImpl m_Game;
    std::list<CKawaraStack> m_Start;
};

void BM_PlainToneModels(benchmark::State& state)
{
    BusiestFrame frame;
    for (auto _ : state)
        frame.PlainFrame();
}

void BM_BusiestBreakingFrame(benchmark::State& state)
{
    // Built outside the loop, so writing files, loading and the first Execute are not timed.
    BusiestFrame frame;
    for (auto _ : state)
        frame.GameFrame();
}

} // namespace

BENCHMARK(BM_PlainToneModels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusiestBreakingFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::TimedReporter reporter; // milliseconds
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double game = reporter.time["BM_BusiestBreakingFrame"];
    const double plain = reporter.time["BM_PlainToneModels"];
    // The budget is 1000 / 60 = 16.667 ms, so a frame of 8.33 ms gives a ratio of 0.50. The goals
    // are printed for the reader and don't affect the exit code.
    std::printf("busiest breaking frame: %.2f ms vs BUDGET 16.67 ms, ratio %.2f (goal 0.5)\n", game,
                game / 16.667);
    std::printf("busiest breaking frame: %.2f ms vs PLAIN %.2f ms, ratio %.2f (goal 1.3)\n", game, plain,
                plain > 0 ? game / plain : 0.0);
    benchmark::Shutdown();
    return 0;
}
