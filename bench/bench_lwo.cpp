// LWO2 models: loading a 100,000-triangle model with texture seams and one of twice the size (the time
// should double: a seam lookup that searched linearly would grow with the square), against copying the
// file's bytes; and drawing a 2,000-triangle tone-shaded model with its outline at 800 x 600 through the
// front end, the graphics core and the Direct3D 9 driver, against executing the same frame without it.

#include "tools/lwowriter/LwoSphere.h"
#include "tools/lwowriter/LwoWriter.h"
#include "vexa/Auxiliary/Literal.h"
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
#include "platform/d3dx9/Math.h"
#include "tests/fixtures/GraphicsFixtures.h"
#include "tests/fixtures/WorkingDir.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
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
    const std::string& bytes = Model(100000);
    std::vector<char> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
}

void LoadModel(benchmark::State& state, int triangles)
{
    const std::string& bytes = Model(triangles);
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

boost::shared_ptr<Vexa::CTextureBufferMemory> Grey(int w, int h)
{
    return vexatest::MemoryPicture(w, h, [](int, int) { return 0u; });
}

boost::shared_ptr<Vexa::StorageFunction::IReturnParam>
MadeTexture(const Vexa::mstring&, const boost::shared_ptr<Vexa::StorageFunction::IFunctionParam>&)
{
    boost::shared_ptr<Vexa::LoadTextureReturn> r(new Vexa::LoadTextureReturn());
    r->m_Texture = Grey(64, 64);
    return r;
}

// The game thread's front end and the window thread's core and driver in one thread, with a 2,000-triangle
// textured ball loaded through the storage core.
class ModelScene
{
public:
    ModelScene()
    {
        std::ofstream(m_Folder.Path() / "ball.lwo", std::ios::binary)
            << lwowriter::Write(lwowriter::MakeSphere(1.5f, 40, 26, "ball.png"));
        m_Storage.RegisterFunction(Vexa::STORAGEFUNCTION_LOADLWO, &Vexa::LoadLWO);
        m_Storage.RegisterFunction(Vexa::STORAGEFUNCTION_LOADTEXTURE, &MadeTexture);
        m_Storage.Initialize();
        m_Stack.Attach(m_Graphic);
        m_Graphic.RegistTexture(m_Ramp.GetName(), Grey(256, 16));
        m_Model.LoadFile(Vexa::Mstr("ball.lwo"));
        while (m_Model.IsLoading())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_Light.direction = {0.6f, -0.12f, 0.79f};
        Execute(); // the registrations
    }

    void Frame(bool model)
    {
        m_Graphic.ClearColor(Vexa::COLOR_R8G8B8{120, 90, 60});
        m_Graphic.SetCamera(m_Camera);
        if (model)
            m_Graphic.DrawModelToneRotated({0, 0, 0}, {1, 1, 1}, m_Model, m_Ramp, m_Light, 5, 0.4f, {0, 1, 0},
                                           255);
        Execute();
    }

private:
    void Execute() { m_Stack.Execute(); }

    vexatest::ScopedWorkingDir m_Folder;
    vexatest::CapturedWarnings m_Warnings;
    Vexa::CStorageCore m_Storage;
    vexatest::DriverStack m_Stack{Vexa::SCREENMODE{2, 800, 600, 60, false, true, true}, 1920, 1080};
    Vexa::CGraphic m_Graphic;
    Vexa::CCamera m_Camera = vexatest::ModelCamera(-5);
    Vexa::LIGHTINFO m_Light;
    vexatest::NamedTexture m_Ramp{"ramp", 256, 16};
    Vexa::CModelFile m_Model;
};

void BM_EmptyFrameReference(benchmark::State& state)
{
    ModelScene scene;
    for (auto _ : state)
        scene.Frame(false);
}

void BM_DrawToneModel(benchmark::State& state)
{
    ModelScene scene;
    for (auto _ : state)
        scene.Frame(true);
}

} // namespace

// Separate names: the reporter keeps its times by function name.
BENCHMARK(BM_CopyReference)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadModel, 100000, 100000)->Name("BM_LoadModel100000")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadModel, 200000, 200000)->Name("BM_LoadModel200000")->Unit(benchmark::kMillisecond);
// The frames: the median of several runs.
BENCHMARK(BM_EmptyFrameReference)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_DrawToneModel)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The line of the speed goal: the tone model frame against the empty frame.
void PrintModelGoal(double draw, double empty)
{
    std::printf("2,000-triangle tone model frame (median of 5 runs): %.3f ms vs the empty frame %.3f ms, "
                "ratio %.2f (goal 3 ms)\n",
                draw, empty, draw > 0 ? empty / draw : 0.0);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::TimedReporter reporter; // milliseconds
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double copy = reporter.time["BM_CopyReference"];
    const double load = reporter.time["BM_LoadModel100000"];
    const double load2 = reporter.time["BM_LoadModel200000"];
    std::printf("load 100,000 triangles: %.1f ms, ratio to copying the file %.0f\n", load,
                copy > 0 ? load / copy : 0.0);
    std::printf("load 200,000 triangles: %.1f ms, ratio to 100,000 %.2f\n", load2,
                load > 0 ? load2 / load : 0.0);
    // The frames by real time: their shading threads' work is not in the calling thread's CPU time.
    const double empty = reporter.realTime["BM_EmptyFrameReference"];
    const double draw = reporter.realTime["BM_DrawToneModel"];
    std::printf("frame with a 2,000-triangle tone model and outline at 800x600: %.2f ms (the model %.2f ms), "
                "ratio to the empty frame %.2f\n",
                draw, draw - empty, empty > 0 ? draw / empty : 0.0);
    PrintModelGoal(draw, empty);
    benchmark::Shutdown();
    return 0;
}
