// The story-flow tables through the next-scene decision: seeded random walks of the story (every
// decision with its effects, map entries included) against a plain std::map look-up of the same keys.

#include "bench/BenchReporter.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "game/story/FlowTable.h"
#include "tools/vexa-content/HitMaps.h"
#include "tools/vexa-route/RouteReplay.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

namespace
{
constexpr unsigned SEED = 20261226;
constexpr int WALKS = 20;

double g_DecisionMilliseconds = 0; // per decision, inside the decision alone
double g_KeysPerIteration = 1;

void BM_StoryDecisions(benchmark::State& state)
{
    CGameRoutineImpl routine;
    std::int64_t decisions = 0;
    std::int64_t nanoseconds = 0;
    for (auto _ : state)
    {
        std::mt19937 random(SEED);
        Route::WALKSTATS stats;
        for (int w = 0; w < WALKS; ++w)
            Route::RandomWalk(routine, random, 2000, stats);
        if (!stats.faults.empty())
            state.SkipWithError(stats.faults.front().c_str());
        decisions += stats.decisions;
        nanoseconds += stats.decisionNanoseconds;
    }
    g_DecisionMilliseconds = static_cast<double>(nanoseconds) / 1e6 / static_cast<double>(decisions);
    state.SetItemsProcessed(decisions);
}

// The keys the same walks looked up, and every key of the tables in a std::map.
void BM_StdMapLookup(benchmark::State& state)
{
    CGameRoutineImpl routine;
    std::mt19937 random(SEED);
    std::vector<int> keys;
    Route::WALKSTATS stats;
    stats.keys = &keys;
    for (int w = 0; w < WALKS; ++w)
        Route::RandomWalk(routine, random, 2000, stats);
    std::map<int, int> table;
    for (int n = 0; n < Flow::BRANCH_COUNT; ++n)
    {
        const Flow::CBranch& b = Flow::GetBranch(n);
        for (const Flow::AFTERSCRIPT& e : b.AfterEntries())
            for (const Flow::KEYRANGE& k : e.keys)
                for (int s = k.low; s <= k.high; ++s)
                    table[s] = static_cast<int>(e.rule.first);
        for (const Flow::ARRIVAL& a : b.Arrivals())
            table[a.clock * 100 + a.place] = static_cast<int>(a.rule.first);
    }
    std::int64_t found = 0;
    for (auto _ : state)
        for (const int k : keys)
        {
            const auto it = table.find(k);
            found += it == table.end() ? 0 : it->second;
            benchmark::DoNotOptimize(found);
        }
    g_KeysPerIteration = static_cast<double>(keys.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}

BENCHMARK(BM_StoryDecisions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdMapLookup)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    vexatest::ScopedWorkingDir folder;
    for (const content::HitMapFile& file : content::HitMapFiles())
    {
        std::string path = file.path;
        std::replace(path.begin(), path.end(), '\\', '/');
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        vexatest::WriteFile(path, file.bytes);
    }
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Per decision (timed inside the decisions, without the walk's own choices and checks) and per
    // look-up, in milliseconds.
    reporter.realTime["BM_StoryDecisions"] = g_DecisionMilliseconds;
    reporter.realTime["BM_StdMapLookup"] /= g_KeysPerIteration;
    reporter.realTime["DECISIONBUDGET"] = 1000.0 / 200000.0;
    vexabench::PrintVersus(reporter, "StoryDecision", "BM_StoryDecisions", "DECISIONBUDGET", 1.0);
    vexabench::PrintVersus(reporter, "StoryDecision", "BM_StoryDecisions", "BM_StdMapLookup", 0.0);
    // The same as rates, with the ratio unrounded: a decision does far more than find its row.
    const double decisions = 1000.0 / reporter.realTime["BM_StoryDecisions"];
    const double lookups = 1000.0 / reporter.realTime["BM_StdMapLookup"];
    std::printf("StoryDecision: %.0f decisions a second vs %.0f std::map look-ups a second, ratio %.5f "
                "(goal at least 200000 decisions a second)\n",
                decisions, lookups, decisions / lookups);
    return 0;
}
