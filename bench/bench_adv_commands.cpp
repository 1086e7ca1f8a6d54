// The layer commands of a script frame: 100 commands (Scroll, Alpha and Rotate in turn, each with a
// time, on 20 layers) executed and the layers stepped once, against 100 Calc commands executed in the
// same run (goal 100 us a frame; the ratio printed).

#include "game/adv/command/AdvCommands.h"
#include "game/adv/script/CAdventureEngine.h"

#include "bench/BenchReporter.h"
#include "vexa/Auxiliary/String.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// COMMANDS over LAYERS gives each layer five commands, and since 20 and 3 share no factor, each
// layer gets all three kinds: layer0 takes i = 0, 20, 40, 60, 80, which is Scroll, Rotate, Alpha,
// Scroll, Rotate.
constexpr int COMMANDS = 100;
constexpr int LAYERS = 20;

// Turns the tags into commands ahead of the timed loop, so building them does not count towards
// the frame. For i = 23 the tag is "<Rotate layer3,0,0,1,23,500>", or "<Calc 303,[303]+23>" when
// layers is false.
std::vector<CScriptCommand> MakeCommands(const CAdventureEngine& engine, bool layers)
{
    std::vector<CScriptCommand> commands;
    for (int i = 0; i < COMMANDS; ++i)
    {
        const std::string layer = "layer" + std::to_string(i % LAYERS);
        const std::string n = std::to_string(i);
        std::string tag;
        if (!layers)
            tag = "<Calc " + std::to_string(300 + i % LAYERS) + ",[" + std::to_string(300 + i % LAYERS) +
                  "]+" + n + ">";
        else if (i % 3 == 0)
            tag = "<Scroll " + layer + "," + n + ",[300]+" + n + ",500>";
        else if (i % 3 == 1)
            tag = "<Alpha " + layer + "," + std::to_string(i % 100) + ",500>";
        else
            tag = "<Rotate " + layer + ",0,0,1," + n + ",500>";
        commands.push_back(engine.MakeCommand(Vexa::String::FromASCII(tag.c_str())));
    }
    return commands;
}

void RunFrames(benchmark::State& state, bool layers)
{
    // One engine serves all iterations, so from the second frame on the commands meet the layers
    // and values left by the frame before.
    CAdventureEngine engine;
    AdvCommands::RegisterAdvCommands(engine);
    CScriptTask task;
    task.name = Vexa::String::FromASCII("main");
    const std::vector<CScriptCommand> commands = MakeCommands(engine, layers);
    // Results are summed and tested once after the loop; zero has to mean that the command ran.
    int failed = 0;
    for (auto _ : state)
    {
        for (const CScriptCommand& command : commands)
            failed += engine.Execute(task, command);
        // Part of the timed frame, so the layer figure includes this step while the Calc figure
        // has none.
        if (layers)
            engine.m_Layers.Update();
    }
    if (failed != 0)
        state.SkipWithError("a command did not run");
    // Nothing here makes layers beforehand, so the count shows that the commands created all
    // twenty names.
    if (layers && engine.m_Layers.GetLayers().size() != LAYERS)
        state.SkipWithError("the layers were not made");
}

void BM_LayerCommandFrame(benchmark::State& state)
{
    RunFrames(state, true);
}

void BM_CalcCommandFrame(benchmark::State& state)
{
    RunFrames(state, false);
}
} // namespace

// main prints these times as milliseconds and divides 0.1 by one, so the unit must stay in step
// with it.
BENCHMARK(BM_LayerCommandFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcCommandFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark filtered out on the command line reads as 0 here, hence the guards on the
    // divisions below.
    const double layer = reporter.realTime["BM_LayerCommandFrame"];
    const double calc = reporter.realTime["BM_CalcCommandFrame"];
    std::printf("LayerCommandFrame: %.4f ms vs CALCFRAME %.4f ms, ratio %.2f\n", layer, calc,
                layer > 0 ? calc / layer : 0.0);
    // 0.1 ms is the 100 us goal: a frame of 0.05 ms prints a ratio of 2.00.
    std::printf("LayerCommandFrame: %.4f ms vs BUDGET 0.1000 ms, ratio %.2f (goal 1.00 or more)\n", layer,
                layer > 0 ? 0.1 / layer : 0.0);
    benchmark::Shutdown();
    return 0;
}
