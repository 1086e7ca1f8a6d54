// The adventure layers: one frame of 64 layers (8 of them trailing after-images, which are one more
// recording each, 32 in all) stepped and recorded through the layer list under the scene camera, and
// the same without after-images, against 64 plain DrawTexture3DMatrix recordings; and
// the start of a division erase of 64 cuts on an 800 x 600 picture. Both are printed as a share of the
// 16.7 ms frame.

#include "fixtures/GraphicsFixtures.h"
#include "game/adv/layer/CLayerErase.h"
#include "game/adv/layer/CSceneCamera.h"
#include "game/adv/layer/CScriptLayerList.h"
#include "game/adv/layer/LayerPlacement.h"
#include "tests/game/adv/layer/TestDrawable.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"

#include "bench/BenchReporter.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <cstdio>
#include <string>

namespace
{
using namespace Vexa;

constexpr double FRAME_US = 1e6 / 60.0;
constexpr int LAYERS = 64;
constexpr int TRAILING = 8;

struct Scene
{
    RENDERFRAME frame;
    CGraphic graphic;
    vexatest::NamedTexture picture{"picture", 256, 128};

    Scene()
    {
        graphic.Initialize(SCREENMODE{2, 800, 600, 60, false, false, false}, &frame, {});
        frame.messages.clear();
    }
};

// Where layer i stands, moving and turning a little each frame.
void PlaceLayer(CScriptLayer& layer, int i)
{
    layer.SetPosition(12 * i, 600 - 9 * i, 0);
    layer.SetPosition(12 * i + 300, 300 - 9 * i, 600);
    layer.Rotate(0, 0, 1, static_cast<float>(i * 5), 0);
    layer.Rotate(0, 0, 1, static_cast<float>(i * 5 + 90), 600);
    layer.Scale(1000 + 10 * i, 1000, 0);
    layer.SetAlpha(80, 0);
}

// The argument is the number of layers trailing after-images (interval 2, count 5: four each).
void BM_LayerListFrame(benchmark::State& state)
{
    const int trailing = static_cast<int>(state.range(0));
    Scene scene;
    CScriptLayerList list;
    CSceneCamera camera;
    for (int i = 0; i < LAYERS; ++i)
    {
        const std::string name = "layer" + std::to_string(i);
        list.SetPriority(String::FromASCII(name.c_str()), i % 7);
        auto layer = list.FindOrCreate(String::FromASCII(name.c_str()));
        auto drawable = boost::make_shared<layertest::CTestDraw>(0, 256, 128);
        drawable->texture = &scene.picture;
        drawable->record = false;
        layer->SetDrawable(LAYERTYPE_BG, drawable);
        layer->SetOffset(128, 64);
        PlaceLayer(*layer, i);
        if (i < trailing)
            layer->ZanzoBegin(2, 5);
    }
    // Into the steady state of the trails.
    for (int i = 0; i < 20; ++i)
        list.Update();
    for (auto _ : state)
    {
        list.Update();
        camera.Update();
        scene.graphic.SetCamera(camera.GetCamera());
        list.Draw(scene.graphic, 0);
        benchmark::DoNotOptimize(scene.frame.messages.size());
        scene.frame.messages.clear();
    }
}
// In milliseconds, the unit of the line that sets it against its peer.
BENCHMARK(BM_LayerListFrame)->Arg(TRAILING)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PlainQuads(benchmark::State& state)
{
    Scene scene;
    CSceneCamera camera;
    std::vector<MATRIX4DF> worlds;
    CScriptLayer layer;
    for (int i = 0; i < LAYERS; ++i)
    {
        PlaceLayer(layer, i);
        worlds.push_back(MakeLayerWorldMatrix(layer.MakeDrawInfo(), 0));
    }
    const COLOR_A8R8G8B8 colour{255, 255, 255, 204};
    for (auto _ : state)
    {
        scene.graphic.SetCamera(camera.GetCamera());
        for (const MATRIX4DF& world : worlds)
            scene.graphic.DrawTexture3DMatrix(scene.picture, world, {0, 0, 256, 128}, {128, 64, 0}, colour,
                                              colour, colour, colour);
        benchmark::DoNotOptimize(scene.frame.messages.size());
        scene.frame.messages.clear();
    }
}
BENCHMARK(BM_PlainQuads)->Unit(benchmark::kMillisecond);

void BM_DivisionStart(benchmark::State& state)
{
    SeedRandom(1);
    for (auto _ : state)
    {
        CLayerErase erase;
        erase.BeginDivision(800, 600, 64, 400, 300, 1000, 5000, 100);
        benchmark::DoNotOptimize(erase.GetPieces().size());
    }
}
BENCHMARK(BM_DivisionStart)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double layers = 1000 * reporter.realTime["BM_LayerListFrame/8"];
    const double bare = 1000 * reporter.realTime["BM_LayerListFrame/0"];
    const double division = reporter.realTime["BM_DivisionStart"];
    // The layers may take up to 1.5 times the plain recordings: a ratio (plain over layers) of 0.67 or more.
    vexabench::PrintVersus(reporter, "64 layers (8 with after-images) Update and Draw", "BM_LayerListFrame/8",
                           "BM_PlainQuads", 1 / 1.5);
    vexabench::PrintVersus(reporter, "64 layers without after-images Update and Draw", "BM_LayerListFrame/0",
                           "BM_PlainQuads", 1 / 1.5);
    std::printf(
        "64 layers (8 with after-images) Update and Draw: %.2f us, %.2f%% of the frame (goal 100 us); "
        "without after-images %.2f us, %.2f%% of the frame\n",
        layers, 100.0 * layers / FRAME_US, bare, 100.0 * bare / FRAME_US);
    std::printf("division start, 64 cuts on 800 x 600: %.2f us, %.2f%% of the frame (goal 2000 us)\n",
                division, 100.0 * division / FRAME_US);
    benchmark::Shutdown();
    return 0;
}
