// LWO2 models: loading a 100,000-triangle model with texture seams and one of twice the size (the time
// should double: a seam lookup that searched linearly would grow with the square), against copying the
// file's bytes; and drawing a 2,000-triangle tone-shaded model with its outline at 800 x 600 through the
// graphics core, the Direct3D 9 driver and the software device, against the same frame without the model.

#include "bench/BenchFolder.h"
#include "tools/lwowriter/LwoWriter.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CCamera.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CModelFile.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Graphic/Core/CGraphicCore.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CVideoCardDriverD3D9.h"
#include "vexa/Graphic/LIGHTINFO.h"
#include "vexa/Graphic/LoadLWO.h"
#include "vexa/Graphic/LoadLWO2Model.h"
#include "vexa/Graphic/MatrixMath.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include "bench/TimedReporter.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{

// A textured grid of triangles: (side + 1)^2 points, every tenth row of quads on a seam.
std::string Grid(int triangles)
{
    int side = 1;
    while (2 * side * side < triangles)
        ++side;
    lwowriter::Model m = lwowriter::MakeTexturedQuad(1, 1, "grid.png");
    lwowriter::Layer& l = m.layers[0];
    l.points.clear();
    l.polygons.clear();
    l.surfaceTags.clear();
    l.uvMaps[0].values.clear();
    l.seams.push_back({"UV", {}});
    const auto at = [side](int x, int y) { return static_cast<std::uint32_t>(y * (side + 1) + x); };
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
        {
            l.points.push_back(
                {static_cast<float>(x), static_cast<float>(y), static_cast<float>((x * y) % 5)});
            l.uvMaps[0].values[at(x, y)] = {static_cast<float>(x) / side, static_cast<float>(y) / side};
        }
    for (int y = 0; y < side && static_cast<int>(l.polygons.size()) < triangles; ++y)
        for (int x = 0; x < side && static_cast<int>(l.polygons.size()) < triangles; ++x)
        {
            for (const auto& t : {std::vector<std::uint32_t>{at(x, y), at(x, y + 1), at(x + 1, y + 1)},
                                  std::vector<std::uint32_t>{at(x, y), at(x + 1, y + 1), at(x + 1, y)}})
            {
                const auto polygon = static_cast<std::uint32_t>(l.polygons.size());
                l.surfaceTags.push_back({polygon, 0});
                l.polygons.push_back(t);
                if (y % 10 == 0)
                    l.seams[0].entries.push_back({t[0], polygon, 0.5f, 0.5f});
            }
        }
    return lwowriter::Write(m);
}

const std::string& Model(int triangles)
{
    static std::map<int, std::string> models;
    auto it = models.find(triangles);
    if (it == models.end())
        it = models.emplace(triangles, Grid(triangles)).first;
    return it->second;
}

void BM_CopyReference(benchmark::State& state)
{
    const std::string& bytes = Model(static_cast<int>(state.range(0)));
    std::vector<char> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_LoadModel(benchmark::State& state)
{
    const std::string& bytes = Model(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        Vexa::LWO2DATA doc;
        Vexa::LoadLWO2ModelFromMemory(doc, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                      Vexa::Mstr("bench.lwo"));
        auto result = Vexa::BuildLWOModel(doc, Vexa::Mstr("bench.lwo"));
        benchmark::DoNotOptimize(result.get());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

struct Ramp : Vexa::CTexture
{
    Vexa::SIZE2DI GetSize() override { return {256, 1}; }
    Vexa::PIXELFORMAT GetFormat() override { return Vexa::PIXELFORMAT_A8R8G8B8; }
    Vexa::mstring GetName() override { return Vexa::String::FromASCII("ramp"); }
};

boost::shared_ptr<Vexa::StorageFunction::IReturnParam>
Texture(const Vexa::mstring&, const boost::shared_ptr<Vexa::StorageFunction::IFunctionParam>&)
{
    auto r = boost::make_shared<Vexa::LoadTextureReturn>();
    r->m_Texture = boost::make_shared<Vexa::CTextureBufferMemory>();
    r->m_Texture->Create({64, 64}, Vexa::PIXELFORMAT_A8R8G8B8);
    return r;
}

// One headless graphics stack with a 2,000-triangle grid model loaded, seen by a perspective camera.
class ModelScene
{
public:
    ModelScene()
    {
        const Vexa::SCREENMODE mode{2, 800, 600, 60, false, true, true};
        auto driver = boost::make_shared<Vexa::CVideoCardDriverD3D9>(0);
        driver->SetDesktopSize(800, 600);
        core.SetDriver(driver);
        core.InitializeDevice(0, mode);
        graphic.Initialize(mode, &frame, {});
        auto ramp = boost::make_shared<Vexa::CTextureBufferMemory>();
        ramp->Create({256, 1}, Vexa::PIXELFORMAT_A8R8G8B8);
        graphic.RegistTexture(rampTexture.GetName(), ramp);
        storage.RegisterFunction(Vexa::STORAGEFUNCTION_LOADLWO, &Vexa::LoadLWO);
        storage.RegisterFunction(Vexa::STORAGEFUNCTION_LOADTEXTURE, &Texture);
        storage.Initialize();
        std::ofstream("grid.lwo", std::ios::binary) << Model(2000);
        model.LoadFile(Vexa::String::FromASCII("grid.lwo"));
        while (model.IsLoading())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        camera.m_Eye = {16, 16, -40};
        camera.m_Target = {16, 16, 0};
        camera.m_Up = {0, 1, 0};
        const float h = 1.0f / std::tan(1.0471976f / 2), w = h / (4.0f / 3);
        camera.m_Projection =
            Vexa::MakeMatrix(w, 0, 0, 0, 0, h, 0, 0, 0, 0, 1000.0f / 999, 1, 0, 0, -1000.0f / 999, 0);
        light.direction = {0.6f, -0.2f, 0.77f};
        Frame(true); // uploads the buffers
    }

    void Frame(bool withModel)
    {
        graphic.SetCamera(camera);
        if (withModel)
            graphic.DrawModelToneRotated({0, 0, 0}, {1, 1, 1}, model, rampTexture, light, 5, 0.3f, {1, 0, 0},
                                         255);
        core.GetMessageList().swap(frame.messages);
        frame.messages.clear();
        Vexa::CGraphicCore::ReturnList returns;
        core.ExecuteFrame(returns);
    }

private:
    vexabench::BenchFolder folder{"lwo"};
    Vexa::CGraphicCore core;
    Vexa::RENDERFRAME frame;
    Vexa::CGraphic graphic;
    Vexa::CStorageCore storage;
    Vexa::CModelFile model;
    Ramp rampTexture;
    Vexa::CCamera camera;
    Vexa::LIGHTINFO light;
};

ModelScene& Scene()
{
    static ModelScene scene;
    return scene;
}

void BM_EmptyFrameReference(benchmark::State& state)
{
    for (auto _ : state)
        Scene().Frame(false);
}

void BM_DrawToneModel2000(benchmark::State& state)
{
    for (auto _ : state)
        Scene().Frame(true);
}

} // namespace

BENCHMARK(BM_EmptyFrameReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawToneModel2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyReference)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadModel)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::TimedReporter reporter; // milliseconds
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double copy = reporter.time["BM_CopyReference/100000"];
    const double load = reporter.time["BM_LoadModel/100000"];
    const double load2 = reporter.time["BM_LoadModel/200000"];
    std::printf("load 100,000 triangles: %.1f ms, ratio to copying the file %.0f\n", load,
                copy > 0 ? load / copy : 0.0);
    std::printf("load 200,000 triangles: %.1f ms, ratio to 100,000 %.2f\n", load2,
                load > 0 ? load2 / load : 0.0);
    const double empty = reporter.time["BM_EmptyFrameReference"];
    const double tone = reporter.time["BM_DrawToneModel2000"];
    std::printf(
        "frame with a 2,000-triangle tone model and outline: %.2f ms, ratio to the empty frame %.1f\n", tone,
        empty > 0 ? tone / empty : 0.0);
    benchmark::Shutdown();
    return 0;
}
