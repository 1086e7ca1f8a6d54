// The full-screen filters on one shading worker: an adventure frame (an 800 x 600 background, three
// translucent standing pictures, a text-window panel) recorded by the front end, captured by each
// filter and drawn back, then run by the graphics core on the Direct3D 9 driver and the software
// device; alone and under a scene fade (the layers drawn once more into a texture of their own and laid
// over at half alpha). Each is printed as its share of the 16.7 ms frame and as a ratio to a plain 1:1
// full-screen copy measured in the same run.

#include "fixtures/GraphicsFixtures.h"
#include "game/adv/layer/CSceneCamera.h"
#include "game/adv/layer/CScriptFilter.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTextureRenderTarget.h"

#include "bench/BenchReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace Vexa;

constexpr double FRAME_MS = 1000.0 / 60.0;

std::uint32_t Background(int x, int y)
{
    return 0xFF000000u | static_cast<std::uint32_t>(x * 255 / 799) << 16 |
           static_cast<std::uint32_t>(y * 255 / 599) << 8 | ((x / 32 + y / 32) % 2 ? 0xC0u : 0x40u);
}

// A standing picture: opaque in an ellipse, soft at its rim, clear outside.
std::uint32_t Standing(int x, int y)
{
    const double dx = (x - 150) / 140.0, dy = (y - 260) / 250.0, d = dx * dx + dy * dy;
    const std::uint32_t a = d < 0.9 ? 255u : d < 1.0 ? static_cast<std::uint32_t>((1.0 - d) * 2550) : 0u;
    return a << 24 | 0xE0A080u;
}

struct FilterFrame
{
    vexatest::DriverStack stack{SCREENMODE{2, 800, 600, 60, false, true, true}, 800, 600};
    CGraphic graphic;
    vexatest::NamedTexture background{"background", 800, 600};
    vexatest::NamedTexture standing{"standing", 300, 520};
    CSceneCamera camera;
    CScriptFilter filter;
    CTextureRenderTarget fade;
    bool sceneFade = false;

    FilterFrame()
    {
        stack.Attach(graphic);
        stack.driver->GetDevice()->SetShadingWorkers(1);
        graphic.RegistTexture(background.GetName(), vexatest::MemoryPicture(800, 600, &Background));
        graphic.RegistTexture(standing.GetName(), vexatest::MemoryPicture(300, 520, &Standing));
        fade.Create(SIZE2DI{800, 600});
        filter.SetScreenSize(800, 600);
        SeedRandom(1);
        stack.Execute();
    }

    void Layers()
    {
        graphic.SetCamera(camera.GetCamera());
        graphic.DrawTexture(background, POINT2DF{0, 0}, RECT2DI{0, 0, 800, 600}, POINT2DF{0, 0}, 255);
        for (int i = 0; i < 3; ++i)
            graphic.DrawTexture(standing, POINT2DF{static_cast<float>(40 + 250 * i), 80},
                                RECT2DI{0, 0, 300, 520}, POINT2DF{0, 0}, 230);
    }

    // One engine frame: filter step, scene-fade capture, filter capture, layers, fade picture, filter
    // picture, text window.
    void Run()
    {
        ILayerFilter* f = filter.GetFilter();
        if (f)
            f->Update();
        graphic.ClearColor(COLOR_R8G8B8{0, 0, 0});
        graphic.ClearZ(1.0f);
        if (sceneFade)
        {
            graphic.SetRenderTargetTexture(fade);
            graphic.ClearColor(COLOR_R8G8B8{0, 0, 0});
            Layers();
            graphic.ResetRenderTarget();
        }
        if (f)
            f->BeginCapture(graphic);
        Layers();
        if (sceneFade)
            graphic.DrawTexture(fade, POINT2DF{0, 0}, RECT2DI{0, 0, 800, 600}, POINT2DF{0, 0}, 128);
        if (f)
            f->Apply(graphic);
        graphic.FillRect(RECT2DF{20, 440, 760, 150}, COLOR_A8R8G8B8{40, 20, 20, 160});
        stack.Execute();
    }
};

struct CASE
{
    const char* name;
    std::function<void(CScriptFilter&)> begin;
};

const std::vector<CASE>& Cases()
{
    static const std::vector<CASE> cases = {
        {"no filter", [](CScriptFilter&) {}},
        {"blur type 0", [](CScriptFilter& f) { f.BeginBlur(); }},
        {"blur type 2",
         [](CScriptFilter& f)
         {
             f.BeginBlur();
             f.SetState({1, 2, 1020, 1020});
         }},
        {"fish-eye 100",
         [](CScriptFilter& f)
         {
             f.BeginFishEye();
             f.SetState({0, 100, 0});
         }},
        {"glow divisor 7", [](CScriptFilter& f) { f.BeginGlow(); }},
        {"glow divisor 2",
         [](CScriptFilter& f)
         {
             f.BeginGlow();
             f.SetState({0, 2});
         }},
        {"raster 30 degrees",
         [](CScriptFilter& f)
         {
             f.BeginLaster(30 * 0.01745329238474369f);
             f.SetState({0, 200});
             f.SetState({1, 10000});
         }},
        {"mosaic 8",
         [](CScriptFilter& f)
         {
             f.BeginMosaic();
             f.SetState({0, 8, 0});
         }},
        {"TV noise 4",
         [](CScriptFilter& f)
         {
             f.BeginTVNoise();
             f.SetState({0, 4, 0});
         }},
        {"wave after an impulse",
         [](CScriptFilter& f)
         {
             f.BeginWave();
             f.SetState({4, 255, 0});
             f.SetState({0, 400, 300, 5000});
         }},
    };
    return cases;
}

void BM_FilterFrame(benchmark::State& state)
{
    FilterFrame frame;
    frame.sceneFade = state.range(1) != 0;
    Cases()[static_cast<std::size_t>(state.range(0))].begin(frame.filter);
    for (int i = 0; i < 10; ++i)
        frame.Run();
    for (auto _ : state)
        frame.Run();
}

// The reference: one 1:1 copy of the screen-sized picture through the same path.
void BM_PlainCopy(benchmark::State& state)
{
    FilterFrame frame;
    for (auto _ : state)
    {
        frame.graphic.DrawTexture(frame.background, POINT2DF{0, 0}, RECT2DI{0, 0, 800, 600}, POINT2DF{0, 0},
                                  255);
        frame.stack.Execute();
    }
}

void FilterArgs(benchmark::internal::Benchmark* b)
{
    for (int fade = 0; fade < 2; ++fade)
        for (int i = 0; i < static_cast<int>(Cases().size()); ++i)
            b->Args({i, fade});
}

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterFrame)->Apply(FilterArgs)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.realTime["BM_PlainCopy"];
    for (int fade = 0; fade < 2; ++fade)
        for (int i = 0; i < static_cast<int>(Cases().size()); ++i)
        {
            const std::string key = "BM_FilterFrame/" + std::to_string(i) + "/" + std::to_string(fade);
            const auto it = reporter.realTime.find(key);
            if (it == reporter.realTime.end())
                continue;
            const double t = it->second;
            const bool heaviest =
                fade == 1 && std::string(Cases()[static_cast<std::size_t>(i)].name) == "glow divisor 2";
            std::printf(
                "%s%s: %.3f ms vs PLAINCOPY %.3f ms, ratio %.2f, %.0f%% of the 16.7 ms frame (goal %s)\n",
                Cases()[static_cast<std::size_t>(i)].name, fade ? " under a scene fade" : "", t, plain,
                plain > 0 ? t / plain : 0.0, 100.0 * t / FRAME_MS, heaviest ? "8 ms" : "well inside 16.7 ms");
        }
    benchmark::Shutdown();
    return 0;
}
