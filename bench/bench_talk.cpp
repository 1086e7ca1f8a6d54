// The field map's per-frame hit test of talk scripts: the talk script of 26 characters at a clock with
// many rules, against a plain array lookup of the same ids.

#include "BenchReporter.h"

#include "game/story/CGameRoutine.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace
{
// The ids also index the array in BM_PlainArray, so each must stay below its 1024 elements; the
// largest here is 600.
constexpr std::array<int, 26> IDS = {1,  2,  3,  4,  5,  6,  7,  8,  9,   10,  11,  12,  14,
                                     17, 19, 20, 21, 28, 41, 43, 47, 502, 523, 544, 600, 0};

void BM_TalkScripts(benchmark::State& state)
{
    CGameRoutineImpl routine;
    // The state is set once before the loop, so every pass asks the same questions of the same
    // story position.
    routine.m_StoryVariables[0] = 350;
    routine.m_StoryVariables[202] = 2;
    routine.m_PlayCounts[313] = 1;
    for (auto _ : state)
    {
        int sum = 0;
        // Adding up the results gives each call a use, and the sum is then kept alive below.
        for (const int id : IDS)
            sum += routine.GetTalkScript(id);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_PlainArray(benchmark::State& state)
{
    std::array<int, 1024> scripts{};
    // Fills the array with varied values from -1 to 1999: index 0 gives -1, and index 600 gives
    // 4200 % 2000 - 1 = 199.
    for (std::size_t i = 0; i < scripts.size(); ++i)
        scripts[i] = static_cast<int>(i * 7 % 2000) - 1;
    for (auto _ : state)
    {
        int sum = 0;
        for (const int id : IDS)
        {
            // Placed inside the inner loop so that the compiler must assume the array may have
            // changed before each read. Otherwise it could work out the sum once and leave no
            // look-ups to time.
            benchmark::DoNotOptimize(scripts);
            sum += scripts[static_cast<std::size_t>(id)];
        }
        benchmark::DoNotOptimize(sum);
    }
}
} // namespace

BENCHMARK(BM_TalkScripts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainArray)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Both benchmarks are registered in microseconds, hence the division by 1000 for the printed
    // milliseconds. The ratio needs no conversion as long as the two units agree.
    const double talk = reporter.realTime["BM_TalkScripts"];
    const double plain = reporter.realTime["BM_PlainArray"];
    std::printf(
        "TalkScripts: %.5f ms vs PLAINARRAY %.5f ms, ratio %.2f (goal at most 5, and under 0.002 ms)\n",
        talk / 1000.0, plain / 1000.0, plain > 0 ? talk / plain : 0.0);
    return 0;
}
