// The field's route search on a 264 x 264 hit map with the turn cost, each case against a plain
// breadth-first search over the same grid (a std::vector queue and a parent array) in the same run.

#include "bench/PlainBreadthFirst.h"
#include "bench/TimedReporter.h"
#include "fixtures/HitMapFixture.h"
#include "fixtures/WorkingDir.h"
#include "game/field/map/CQuarterMap.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

namespace
{

constexpr int SIZE = 264;

struct Grid
{
    std::vector<std::uint8_t> wall = std::vector<std::uint8_t>(SIZE * SIZE, 0);
};

// The open map, a free goal walled in at (200, 200), and a serpentine of walls on every odd row with the
// gap at alternating ends.
Grid OpenGrid()
{
    Grid g;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            if (i != 0 || j != 0)
                g.wall[static_cast<std::size_t>((200 + j) * SIZE + 200 + i)] = 1;
    return g;
}

Grid Serpentine()
{
    Grid g;
    for (int y = 1; y < SIZE; y += 2)
        for (int x = 0; x < SIZE; ++x)
            g.wall[static_cast<std::size_t>(y * SIZE + x)] = (y / 2) % 2 == 0 ? (x != SIZE - 1) : (x != 0);
    return g;
}

// A CQuarterMap loaded from a hit map of the grid, written into a folder of its own.
struct LoadedMap
{
    vexatest::ScopedWorkingDir dir; // the hit map is written there
    CQuarterMap map;

    explicit LoadedMap(const Grid& grid)
    {
        vexatest::HitMapBmp bmp = vexatest::OpenHitMap(SIZE, SIZE);
        bmp.byte = [&grid](int x, int y)
        { return std::uint8_t(grid.wall[static_cast<std::size_t>(y * SIZE + x)] ? 0x80 : 0); };
        vexatest::WriteHitMap(1, bmp.Bytes());
        map.Load(1);
    }
};

// The reference: breadth-first search from the start until the goal is taken out.
int BreadthFirst(const Grid& grid, int start, int goal, std::vector<int>& queue, std::vector<int>& parent)
{
    return benchsupport::BreadthFirst(grid.wall, SIZE, start, goal, queue, parent);
}

Vexa::POINT2DI Point(int cx, int cy)
{
    return Vexa::POINT2DI{cx * 8 + 4, cy * 8 + 4};
}

struct Case
{
    const char* name;
    std::function<Grid()> grid;
    Vexa::POINT2DI start, goal; // cells
};

const Case CASES[] = {
    {"HeroClick", OpenGrid, {100, 100}, {116, 116}},
    {"FullExpansion", OpenGrid, {10, 10}, {200, 200}},
    {"Serpentine", Serpentine, {0, 0}, {0, SIZE - 1}},
    {"BlockedGoal", OpenGrid, {10, 10}, {201, 200}},
};

void BM_Route(benchmark::State& state)
{
    const Case& c = CASES[state.range(0)];
    LoadedMap loaded(c.grid());
    std::vector<Vexa::POINT2DI> path;
    for (auto _ : state)
    {
        bool found = loaded.map.FindRoute(Point(c.goal.x, c.goal.y), Point(c.start.x, c.start.y), path);
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(c.name);
    state.counters["path"] = static_cast<double>(path.size());
}

void BM_BreadthFirst(benchmark::State& state)
{
    const Case& c = CASES[state.range(0)];
    const Grid grid = c.grid();
    std::vector<int> queue, parent(SIZE * SIZE);
    for (auto _ : state)
    {
        int expanded =
            BreadthFirst(grid, c.start.y * SIZE + c.start.x, c.goal.y * SIZE + c.goal.x, queue, parent);
        benchmark::DoNotOptimize(expanded);
    }
    state.SetLabel(c.name);
}

BENCHMARK(BM_Route)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BreadthFirst)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::TimedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Goal
    {
        const char* name;
        double limitUs;
        double ratio; // 0: none
    };
    const Goal goals[] = {
        {"HeroClick", 100, 5}, {"FullExpansion", 8000, 10}, {"Serpentine", 0, 2}, {"BlockedGoal", 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        const std::string index = std::to_string(i);
        const double route = reporter.realTime["BM_Route/" + index];
        const double bfs = reporter.realTime["BM_BreadthFirst/" + index];
        std::printf("%s: %.2f us vs BFS %.2f us, ratio %.2f (goal", goals[i].name, route, bfs,
                    bfs > 0 ? route / bfs : 0.0);
        if (goals[i].ratio > 0)
            std::printf(" %.0f", goals[i].ratio);
        if (goals[i].limitUs > 0)
            std::printf("%s%.0f us or less", goals[i].ratio > 0 ? ", " : " ", goals[i].limitUs);
        std::printf(")\n");
    }
    benchmark::Shutdown();
    return 0;
}
