// LWO2 models: loading a 100,000-triangle model with texture seams and one of twice the size (the time
// should double: a seam lookup that searched linearly would grow with the square), against copying the
// file's bytes.

#include "tools/lwowriter/LwoWriter.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/LoadLWO.h"
#include "vexa/Graphic/LoadLWO2Model.h"

#include "bench/TimedReporter.h"

#include <benchmark/benchmark.h>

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
            l.points.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>((x * y) % 5)});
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

} // namespace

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
    std::printf("load 100,000 triangles: %.1f ms, ratio to copying the file %.0f\n", load, copy > 0 ? load / copy : 0.0);
    std::printf("load 200,000 triangles: %.1f ms, ratio to 100,000 %.2f\n", load2, load > 0 ? load2 / load : 0.0);
    benchmark::Shutdown();
    return 0;
}
