// The crowd search's frames on the rooftop (71 members), update and draw recorded through the front end
// and executed on the software device on one thread at 800 x 600: a frame in which every member chooses
// a goal and searches a route, and a steady search frame, median and 99th percentile of 600 frames each
// against the 16.7 ms frame; and the route searches of the choosing frames against the same (start,
// goal) pairs searched by a plain breadth-first search over the same walls.

#include "bench/BenchReporter.h"
#include "bench/DemoFiles.h"
#include "bench/PlainBreadthFirst.h"
#include "fixtures/GraphicsFixtures.h"
#include "fixtures/WorkingDir.h"
#include "game/app/CStorageEx.h"
#include "game/field/map/CQuarterMap.h"
#include "game/minigame/sasaki/CSceneSasaki.h"
#include "tools/vexa-content/FieldContent.h"
#include "tools/vexa-content/HitMaps.h"
#include "tools/vexa-content/SasakiContent.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphicEx.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Vexa;

constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr int FRAMES = 600;

struct ROUTE
{
    POINT2DI start, goal;
};

// One demo file written into dir. The file is built in a named local: in Release GCC 12 warns falsely
// (-Wmaybe-uninitialized) on a braced temporary list of GeneratedFile.
void WriteDemoFile(const std::filesystem::path& dir, const std::string& path, content::Kind kind,
                   const std::string& bytes, bool withSounds)
{
    std::vector<content::GeneratedFile> files(1);
    files[0].entry.path = path;
    files[0].entry.kind = kind;
    files[0].bytes = bytes;
    benchsupport::WriteDemoFiles(dir, files, withSounds);
}

// The rooftop stage of mode 1 built by the game from the demo files, searching.
struct Rooftop
{
    vexatest::ScopedWorkingDir dir;
    CStorageEx storage;
    vexatest::DriverStack stack{SCREENMODE{2, 800, 600, 60, false, false, false}};
    CGraphicEx graphic;
    CSceneSasakiImpl game;

    Rooftop()
    {
        benchsupport::WriteDemoFiles(dir.Path(), content::FieldFiles(8));
        for (const content::HitMapFile& hit : content::HitMapFiles())
            WriteDemoFile(dir.Path(), hit.path, content::Kind::HitMap, hit.bytes, true);
        for (const content::ContentFile& f : content::SasakiFiles())
            WriteDemoFile(dir.Path(), f.path, f.kind, f.bytes, false);
        storage.Initialize();
        stack.Attach(graphic);
        SeedRandom(1);
        game.Reset(1);
        game.m_Stage = 1;
        game.BuildStage();
        game.m_Sheet.LoadFile(String::FromASCII("mini\\sasaki\\Parts1.png"));
        for (int i = 0; i < 30000 && (game.IsStageLoading() || game.m_Sheet.IsLoading()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stack.Execute(); // the textures' registrations
        game.m_State = SASAKISTATE_SEARCH;
        game.m_Scroll = {1700, -250};
    }

    // One search frame with the mouse in the middle of the view; milliseconds.
    double Frame()
    {
        const auto t0 = std::chrono::steady_clock::now();
        game.Step({400, 300}, false);
        game.Draw(graphic);
        stack.Execute();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }

    // Every member waiting for no frame: each chooses a goal in the next frame.
    void AllChoose()
    {
        for (WALKERINFO& w : game.m_Crowd)
        {
            w.m_IsChoosing = 1;
            w.m_Wait = 0;
        }
    }
};

std::vector<double> g_Choosing, g_Steady;
std::vector<ROUTE> g_Routes;
std::vector<std::uint8_t> g_Walls;
int g_MapWidth = 0;

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// The goals of a frame in which every member chooses: the member's four words in turn (two distances,
// two signs), read again from the same seed.
void RecordRoutes(const std::vector<POINT2DI>& starts, unsigned seed)
{
    SeedRandom(seed);
    for (const POINT2DI& p : starts)
    {
        int dx = GetRandomRange(150, 100), dy = GetRandomRange(150, 100);
        if ((GetRandom32() & 1u) == 0)
            dx = -dx;
        if ((GetRandom32() & 1u) == 0)
            dy = -dy;
        g_Routes.push_back({p, {p.x + dx, p.y + dy}});
    }
}

void BM_RooftopEveryMemberChoosing(benchmark::State& state)
{
    Rooftop roof;
    const CQuarterMap& map = roof.game.m_Walkability;
    g_MapWidth = map.GetWidth();
    g_Walls.assign(map.GetCounts(), map.GetCounts() + map.GetWidth() * map.GetHeight());
    for (auto _ : state)
    {
        g_Choosing.clear();
        g_Routes.clear();
        for (int f = 0; f < FRAMES; ++f)
        {
            roof.AllChoose();
            std::vector<POINT2DI> starts;
            for (const WALKERINFO& w : roof.game.m_Crowd)
                starts.push_back(w.m_Chara.GetPoint());
            const unsigned seed = 1000u + static_cast<unsigned>(f);
            SeedRandom(seed);
            g_Choosing.push_back(roof.Frame());
            RecordRoutes(starts, seed);
            // The recorded goal of every member that found a route is its path's first cell.
            const std::size_t base = g_Routes.size() - starts.size();
            for (std::size_t i = 0; i < starts.size(); ++i)
            {
                const WALKERINFO& w = roof.game.m_Crowd[i];
                if (w.m_IsChoosing == 0 && !w.m_Path.empty())
                {
                    const POINT2DI goal = g_Routes[base + i].goal;
                    if (w.m_Path.front().x / 8 != goal.x / 8 || w.m_Path.front().y / 8 != goal.y / 8)
                    {
                        std::fprintf(stderr, "the recorded goals do not follow the walkers' draws\n");
                        std::exit(1);
                    }
                }
            }
        }
    }
}
BENCHMARK(BM_RooftopEveryMemberChoosing)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RooftopSteady(benchmark::State& state)
{
    Rooftop roof;
    for (auto _ : state)
    {
        g_Steady.clear();
        for (int f = 0; f < FRAMES; ++f)
            g_Steady.push_back(roof.Frame());
    }
}
BENCHMARK(BM_RooftopSteady)->Iterations(1)->Unit(benchmark::kMillisecond);

// Only the pairs whose two points lie on the grid: the others cost the game's search nothing.
bool OnGrid(const POINT2DI& p)
{
    return p.x >= 0 && p.y >= 0 && p.x / 8 < g_MapWidth && p.y / 8 < g_MapWidth;
}

void BM_WalkerRoutes(benchmark::State& state)
{
    vexatest::ScopedWorkingDir dir;
    for (const content::HitMapFile& hit : content::HitMapFiles())
        if (hit.mapIndex == 13)
            WriteDemoFile(dir.Path(), hit.path, content::Kind::HitMap, hit.bytes, true);
    CQuarterMap map;
    map.Load(13);
    std::vector<POINT2DI> path;
    for (auto _ : state)
        for (const ROUTE& r : g_Routes)
            if (OnGrid(r.goal))
                benchmark::DoNotOptimize(map.FindRoute(r.goal, r.start, path));
}
BENCHMARK(BM_WalkerRoutes)->Unit(benchmark::kMillisecond);

void BM_WalkerRoutesBreadthFirst(benchmark::State& state)
{
    std::vector<int> queue, parent(g_Walls.size());
    const auto cell = [](const POINT2DI& p) { return p.y / 8 * g_MapWidth + p.x / 8; };
    for (auto _ : state)
        for (const ROUTE& r : g_Routes)
            if (OnGrid(r.goal))
                benchmark::DoNotOptimize(benchsupport::BreadthFirst(g_Walls, g_MapWidth, cell(r.start),
                                                                    cell(r.goal), queue, parent));
}
BENCHMARK(BM_WalkerRoutesBreadthFirst)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto line = [](const char* name, const std::vector<double>& times)
    {
        const double median = Percentile(times, 0.5), p99 = Percentile(times, 0.99);
        std::printf("%s, median: %.3f ms vs FRAME %.3f ms, ratio %.3f\n", name, median, FRAME_MS,
                    median / FRAME_MS);
        std::printf("%s, 99th percentile: %.3f ms vs FRAME %.3f ms, ratio %.3f (goal 0.5 or less)\n", name,
                    p99, FRAME_MS, p99 / FRAME_MS);
    };
    line("rooftop frame, all 71 members choosing", g_Choosing);
    line("rooftop steady search frame", g_Steady);
    const double routes = reporter.realTime["BM_WalkerRoutes"];
    const double bfs = reporter.realTime["BM_WalkerRoutesBreadthFirst"];
    std::size_t searched = 0;
    for (const ROUTE& r : g_Routes)
        searched += OnGrid(r.goal) ? 1 : 0;
    std::printf("walkers' %zu route searches: %.3f ms vs BFS %.3f ms, ratio %.2f\n", searched, routes, bfs,
                routes > 0 ? bfs / routes : 0.0);
    benchmark::Shutdown();
    return 0;
}
