// The adventure script core: reading every tag of a 1 MiB script (decode, ReadTag and MakeCommand)
// against a plain memchr loop that splits the same tags into std::string tokens (goal 30 ms and at
// most 3 times the plain loop); EvalInt of a typical condition (goal a million a second); TaskStart
// of the last label of a 200 KiB sub-task file against one decode of that file (goal 0.2 ms, ratio
// under 0.1).

#include "game/adv/script/CAdventureEngine.h"

#include "bench/BenchReporter.h"
#include "tests/fixtures/WorkingDir.h"
#include "vexa/Auxiliary/String.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A scenario-like script: comment lines, Japanese text lines (commentary), and tags of the usual kinds.
const std::string& Script()
{
    // Built on the first call and kept, so both tag benchmarks scan the same bytes.
    // BM_PlainTagSplit is registered first and calls this ahead of its timed loop, so in a full
    // run BM_ReadAllTags finds the text ready.
    static const std::string text = []
    {
        // Byte pairs, none of whose bytes equals a bracket or a separator, so the bytewise split
        // cannot cut a pair. The last pair ends in 0x5C, the ASCII backslash.
        const std::string jp = "\x82\xa0\x82\xa2\x82\xa4\x81\x5b\x83\x5c";
        std::string t;
        int n = 0;
        // The size is tested between blocks only, so the text ends a little past 1 MiB with its
        // last block whole and no tag left open.
        while (t.size() < (1u << 20))
        {
            t += "; scene " + std::to_string(n) + "\r\n";
            t +=
                "<Name " + jp + ">\r\n<Text " + std::to_string(1000000 + n) + " " + jp + jp + ">\r\n<PW>\r\n";
            t += "<LoadBG bg," + std::to_string(n % 500) + "><Alpha chara,100,500>\r\n";
            t += "<If [12]+3*4>=20><Calc 12,[12]+1><EndIf>\r\n" + jp + "\r\n";
            ++n;
        }
        return t;
    }();
    return text;
}

// The floor for the tag reader: raw bytes, no decoding and no command lookup, yet one std::string
// per token, so that allocation is part of the comparison.
void BM_PlainTagSplit(benchmark::State& state)
{
    const std::string& text = Script();
    for (auto _ : state)
    {
        std::size_t tokens = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        // When p reaches end the length is 0 and memchr returns null, which ends the scan as the
        // lack of a further '<' does.
        while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)))) !=
               nullptr)
        {
            const char* close =
                static_cast<const char*>(std::memchr(p, '>', static_cast<std::size_t>(end - p)));
            // A tag without its '>' ends the scan.
            if (!close)
                break;
            std::vector<std::string> split;
            const char* q = p + 1;
            while (q < close)
            {
                // Runs of separators count as one: <LoadBG bg,7> gives LoadBG, bg and 7, three
                // tokens.
                while (q < close && (*q == ' ' || *q == ',' || *q == '\t' || *q == '\r' || *q == '\n'))
                    ++q;
                const char* b = q;
                while (q < close && !(*q == ' ' || *q == ',' || *q == '\t' || *q == '\r' || *q == '\n'))
                    ++q;
                // Separators just before the '>' leave q equal to b, and no empty token is stored.
                if (q > b)
                    split.emplace_back(b, q);
            }
            tokens += split.size();
            p = close + 1;
        }
        // Uses the count, so that the compiler cannot drop the scan as dead code.
        benchmark::DoNotOptimize(tokens);
    }
}

// Decoding sits inside the timed loop and is part of the result, while the engine is built once
// outside it. Each pass takes a new reader and so starts again at the first tag.
void BM_ReadAllTags(benchmark::State& state)
{
    CAdventureEngine engine;
    for (auto _ : state)
    {
        CScriptReader reader;
        reader.text = ScriptText::Decode(Script());
        std::size_t tokens = 0;
        // An empty tag marks the end of the text. The body moves tag away, which is fine because
        // the loop step assigns it anew before it is tested.
        for (Vexa::mstring tag = engine.ReadTag(reader); !tag.empty(); tag = engine.ReadTag(reader))
        {
            const CScriptCommand command = engine.MakeCommand(std::move(tag));
            tokens += command.args.size() + (command.code != 0);
        }
        benchmark::DoNotOptimize(tokens);
    }
}

// Variable 12 holds 9, so the condition compares 9 + 3*4 = 21 with 20.
void BM_EvalInt(benchmark::State& state)
{
    CAdventureEngine engine;
    engine.SetVariable(12, ScriptExpression::MakeInt(9));
    CScriptTask task;
    task.name = Vexa::String::FromASCII("main");
    const Vexa::mstring expression = Vexa::String::FromASCII("[12]+3*4>=20");
    for (auto _ : state)
    {
        // A thousand calls make one iteration, so the time in milliseconds reads as microseconds a
        // call.
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(engine.EvalInt(task, expression));
    }
}

// A sub-task file of about 200 KiB: many bodies, the label asked for is the last one.
std::string SubTaskFile()
{
    std::string t;
    int n = 0;
    // Each body takes 71 to 74 bytes, which makes about 2,800 of them ahead of the last label.
    while (t.size() < 200u * 1024u)
    {
        t += "<TaskName body" + std::to_string(n) +
             ">\r\n<Calc 300,[300]+1><Wait 100>\r\n; note\r\n<TaskRestart>\r\n";
        ++n;
    }
    t += "<TaskName last>\r\n<TaskExit>\r\n";
    return t;
}

void BM_DecodeSubTaskFile(benchmark::State& state)
{
    const std::string file = SubTaskFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptText::Decode(file));
}

// Times only repeated starts of the same label. The working folder must exist before the relative
// paths below are used.
void BM_TaskStartLastLabel(benchmark::State& state)
{
    vexatest::ScopedWorkingDir folder;
    vexatest::CapturedWarnings warnings;
    std::filesystem::create_directories("adv");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // engine reads it.
    std::ofstream("adv/subtask.txt", std::ios::binary) << SubTaskFile();
    CAdventureEngine engine;
    CScriptTask task;
    task.name = Vexa::String::FromASCII("main");
    const CScriptCommand command = engine.MakeCommand(Vexa::String::FromASCII("<TaskStart t,last>"));
    // One start ahead of the timing keeps work that only a first start does out of the result.
    engine.Execute(task, command);
    for (auto _ : state)
    {
        // Without this the list would gain a task each pass, and the check after the loop expects
        // exactly one.
        engine.m_SubTasks.clear();
        engine.Execute(task, command);
    }
    if (engine.m_SubTasks.size() != 1 || engine.m_SubTasks.front().exit)
        state.SkipWithError("the label was not found");
}
} // namespace

// The function names are the keys main looks up, and main prints the times as milliseconds, so a
// new name or unit here must be carried over there.
BENCHMARK(BM_PlainTagSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAllTags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvalInt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSubTaskFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaskStartLastLabel)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.realTime;
    // A peer time of 0 gives ratio 0 instead of a division by zero.
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    const double tags = t["BM_ReadAllTags"];
    const double plain = t["BM_PlainTagSplit"];
    std::printf("tag scan of 1 MiB (30 ms at most): %.2f ms vs memchr split %.2f ms, ratio %.2f (goal 3)\n",
                tags, plain, ratio(tags, plain));
    const double eval = t["BM_EvalInt"];
    // 1000 calls in eval milliseconds are 1 / eval million a second: 0.5 ms gives 2 million. The
    // goal of 0.06 is 1 ms out of 16.7 ms.
    std::printf("EvalInt x1000 (%.2f million a second): %.3f ms vs frame 16.7 ms, ratio %.3f (goal 0.06)\n",
                eval > 0 ? 1.0 / eval : 0.0, eval, ratio(eval, 16.7));
    const double start = t["BM_TaskStartLastLabel"];
    const double decode = t["BM_DecodeSubTaskFile"];
    std::printf(
        "TaskStart of the last label (0.2 ms at most): %.4f ms vs decode %.4f ms, ratio %.3f (goal 0.1)\n",
        start, decode, ratio(start, decode));
    benchmark::Shutdown();
    return 0;
}
