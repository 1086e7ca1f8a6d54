// The particle and streak layer effects at their steady states, on one shading worker: effect 2 preset
// 1 (about 3,000 streaks) and effect 1 preset 0 after its prewarm. For each, the frame step alone, the
// recording of its draw alone, and a whole frame (step, clear, draw, run by the graphics core on the
// Direct3D 9 driver and the software device); the device's share is the frame less the other two. Each
// is printed as its share of the 16.7 ms frame and against a plain 1:1 full-screen copy measured in the
// same run.

#include "fixtures/GraphicsFixtures.h"
#include "game/adv/layer/CLayerDrawEffect001.h"
#include "game/adv/layer/CLayerDrawEffect002.h"
#include "game/adv/layer/CSceneCamera.h"
#include "game/adv/layer/LayerEffects.h"
#include "tests/game/adv/layer/EffectStorage.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Graphic/CGraphic.h"

#include "bench/BenchReporter.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

namespace
{
using namespace Vexa;

constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr double GOAL_MS = 2.0;

std::uint32_t Background(int x, int y)
{
    return 0xFF000000u | static_cast<std::uint32_t>(x * 255 / 799) << 16 |
           static_cast<std::uint32_t>(y * 255 / 599) << 8 | ((x / 32 + y / 32) % 2 ? 0xC0u : 0x40u);
}
std::uint32_t Dot(int x, int y)
{
    const int dx = x - 16, dy = y - 16, d2 = dx * dx + dy * dy;
    return static_cast<std::uint32_t>(d2 >= 256 ? 0 : 255 - d2) << 24 | 0xFFE0F0u;
}
std::uint32_t Streak(int x, int)
{
    return static_cast<std::uint32_t>(255 - x * 2) << 24 | 0xFFFFFFu;
}

struct CASE
{
    const char* name;
    int number, preset;
};
const CASE CASES[] = {{"effect 2 preset 1", 2, 1}, {"effect 1 preset 0", 1, 0}};

struct EffectFrame
{
    layertest::EffectStorage storage;
    vexatest::DriverStack stack{SCREENMODE{2, 800, 600, 60, false, true, true}, 800, 600};
    CGraphic graphic;
    vexatest::NamedTexture background{"background", 800, 600};
    CSceneCamera camera;
    boost::shared_ptr<CLayerDrawEffectBase> effect;

    explicit EffectFrame(const CASE* c)
    {
        stack.Attach(graphic);
        stack.driver->GetDevice()->SetShadingWorkers(1);
        graphic.RegistTexture(background.GetName(), vexatest::MemoryPicture(800, 600, &Background));
        stack.Execute();
        if (!c)
            return;
        storage.Shelve("adv\\effect\\001\\parts01.png", 32, 32, &Dot);
        storage.Shelve("adv\\effect\\002\\parts01.png", 64, 8, &Streak);
        SeedRandom(1);
        EFFECTSETUP setup;
        setup.number = c->number;
        setup.values.resize(1);
        setup.values[0].i = c->preset;
        effect = MakeLayerEffect(setup);
        for (int i = 0; i < 5000 && effect->IsLoading(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stack.Execute();
        // Past the first particles' whole life (123 frames) and the first streaks' (51).
        for (int i = 0; i < 200; ++i)
            effect->Update();
    }

    void Record()
    {
        graphic.SetCamera(camera.GetCamera());
        effect->Draw(graphic);
    }
    std::size_t Live() const
    {
        if (auto* one = dynamic_cast<CLayerDrawEffect001*>(effect.get()))
            return one->GetParticles().size();
        return static_cast<CLayerDrawEffect002&>(*effect).GetStreaks().size();
    }
};

std::map<std::string, std::size_t>& LiveCounts()
{
    static std::map<std::string, std::size_t> counts;
    return counts;
}

void BM_Update(benchmark::State& state)
{
    EffectFrame frame(&CASES[state.range(0)]);
    for (auto _ : state)
        frame.effect->Update();
}

void BM_Record(benchmark::State& state)
{
    EffectFrame frame(&CASES[state.range(0)]);
    for (auto _ : state)
    {
        frame.Record();
        state.PauseTiming();
        frame.stack.Execute();
        state.ResumeTiming();
    }
}

void BM_Frame(benchmark::State& state)
{
    EffectFrame frame(&CASES[state.range(0)]);
    for (auto _ : state)
    {
        frame.effect->Update();
        frame.graphic.ClearColor(COLOR_R8G8B8{0, 0, 0});
        frame.graphic.ClearZ(1.0f);
        frame.Record();
        frame.stack.Execute();
    }
    LiveCounts()[CASES[state.range(0)].name] = frame.Live();
}

// The reference: one 1:1 copy of the screen-sized picture through the same path.
void BM_PlainCopy(benchmark::State& state)
{
    EffectFrame frame(nullptr);
    for (auto _ : state)
    {
        frame.graphic.DrawTexture(frame.background, POINT2DF{0, 0}, RECT2DI{0, 0, 800, 600}, POINT2DF{0, 0},
                                  255);
        frame.stack.Execute();
    }
}

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Update)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.realTime["BM_PlainCopy"];
    for (int i = 0; i < 2; ++i)
    {
        const std::string n = std::to_string(i);
        if (!reporter.realTime.count("BM_Frame/" + n))
            continue;
        const double update = reporter.realTime["BM_Update/" + n],
                     record = reporter.realTime["BM_Record/" + n], whole = reporter.realTime["BM_Frame/" + n];
        const double device = whole - update - record;
        std::printf("%s, %zu live, a frame: %.3f ms vs PLAINCOPY %.3f ms, ratio %.2f, %.1f%% of the 16.7 ms "
                    "frame (goal %.0f ms; update %.3f ms, recording %.3f ms, device %.3f ms)\n",
                    CASES[i].name, LiveCounts()[CASES[i].name], whole, plain, plain > 0 ? whole / plain : 0.0,
                    100.0 * whole / FRAME_MS, GOAL_MS, update, record, device > 0 ? device : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
