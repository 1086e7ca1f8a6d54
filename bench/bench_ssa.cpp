// SSA sprite animations: evaluating a 64-part, 4-deep animation with Bezier keys at one frame, against
// building the same result list from ready states (the allocations the evaluation may not exceed); and
// loading a 1 MB file from memory, against copying its bytes.

#include "tools/ssawriter/SsaWriter.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/SSAEvaluation.h"

#include "bench/TimedReporter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace
{
// Raised by each call of the replaced operator new; atomic because that operator serves all
// threads of the process.
std::atomic<long> g_Allocations{0};
}

// The evaluation's allocations are counted by replacing the global allocation functions; GCC takes the
// replacement's malloc and free for a mismatch with the library's new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    // Relaxed order is enough for a bare count. The library's array form calls this operator too,
    // so arrays are counted as well.
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for 0 bytes, while new must return a real pointer, so 0 becomes 1.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Replaced along with new: the memory comes from malloc and has to go back through free.
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{

ssawriter::Part BezierPart(int id, int parent, std::vector<int> children, int keys)
{
    ssawriter::Part p;
    p.id = id;
    p.parent = parent;
    p.children = std::move(children);
    p.right = 32;
    p.bottom = 32;
    p.originX = 16;
    p.originY = 16;
    const ssawriter::Curve bezier{ssawriter::CURVE_BEZIER, 3, 1, -3, -1};
    // Seven tracks get a key every 10 frames with values from 0.5 to 3.5. Neighbouring keys
    // differ, so each stretch between them has something to interpolate: part 5 runs 3.0, 3.5,
    // 0.5.
    for (auto* track : {&p.posx, &p.posy, &p.angle, &p.scalex, &p.scaley, &p.tran, &p.prio})
    {
        track->clear();
        for (int k = 0; k < keys; ++k)
            track->push_back({k * 10, static_cast<float>((id + k) % 7) * 0.5f + 0.5f, bezier});
    }
    p.hide = {{0, 0}};
    ssawriter::ColorKey c0, c1;
    c0.count = 2;
    c0.operation = 1;
    c0.curve = bezier;
    c1.frame = keys * 10;
    c1.count = 1;
    c1.colors[0] = 0xFF808080u;
    p.color = {c0, c1};
    return p;
}

// 4 top parts, each the root of a 4-deep tree of 16 parts (1 + 3 + 6 + 6).
ssawriter::Animation SixtyFourParts(int keys)
{
    ssawriter::Animation a;
    a.endFrame = keys * 10;
    a.frameRate = 30;
    // Ids run on without gaps and parts are pushed in id order, so a part's id is also its index.
    // Tree 1 has top 16, second level 17 to 19, third 20 to 25 and leaves 26 to 31.
    int next = 0;
    for (int t = 0; t < 4; ++t)
    {
        const int top = next++;
        std::vector<int> level1 = {next, next + 1, next + 2};
        next += 3;
        std::vector<int> level2, level3;
        for (int i = 0; i < 6; ++i)
            level2.push_back(next++);
        for (int i = 0; i < 6; ++i)
            level3.push_back(next++);
        a.parts.push_back(BezierPart(top, -1, level1, keys));
        for (int i = 0; i < 3; ++i)
            a.parts.push_back(BezierPart(level1[i], top, {level2[2 * i], level2[2 * i + 1]}, keys));
        // The links are stored both ways and have to agree: i / 2 puts level2[4] and level2[5]
        // under level1[2], which lists them above as children 2 * i and 2 * i + 1.
        for (int i = 0; i < 6; ++i)
            a.parts.push_back(BezierPart(level2[i], level1[i / 2], {level3[i]}, keys));
        for (int i = 0; i < 6; ++i)
            a.parts.push_back(BezierPart(level3[i], level2[i], {}, keys));
    }
    return a;
}

const Vexa::CSSAFile& Animation64()
{
    static const Vexa::CSSAFile file = []
    {
        const std::string bytes = ssawriter::Write(SixtyFourParts(8));
        Vexa::CSSAFile f;
        f.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                         Vexa::Mstr("bench.ssa"));
        return f;
    }();
    return file;
}

// Carries the average from the benchmark to main. The library may run the function several times
// with growing iteration counts; the last run's value stays.
long g_EvaluateAllocations = 0;

void BM_BuildListReference(benchmark::State& state)
{
    Vexa::SSAPARTSTATELIST ready;
    Vexa::EvaluateSSAFrame(Animation64(), 35, ready, false);
    // A flat copy of the ready states, so the loop pays only for clearing and refilling the list.
    // Frame 35 falls between the keys at 30 and 40.
    const std::vector<Vexa::SSAPARTSTATE> states(ready.begin(), ready.end());
    Vexa::SSAPARTSTATELIST list;
    for (auto _ : state)
    {
        list.clear();
        for (const Vexa::SSAPARTSTATE& s : states)
            list.insert(s);
        benchmark::DoNotOptimize(list.size());
    }
}

void BM_EvaluateFrame(benchmark::State& state)
{
    const Vexa::CSSAFile& file = Animation64();
    Vexa::SSAPARTSTATELIST list;
    int frame = 0;
    long allocations = 0, runs = 0;
    for (auto _ : state)
    {
        // Two readings round the call leave out what the benchmark library allocates between
        // iterations.
        const long before = g_Allocations.load(std::memory_order_relaxed);
        Vexa::EvaluateSSAFrame(file, frame, list, false);
        allocations += g_Allocations.load(std::memory_order_relaxed) - before;
        ++runs;
        // 7 and 80 share no factor, so the frame visits all of 0 to 79 before repeating: 0, 7 and
        // so on to 77, then 84 % 80 = 4.
        frame = (frame + 7) % 80;
        benchmark::DoNotOptimize(list.size());
    }
    g_EvaluateAllocations = runs ? allocations / runs : 0;
    state.counters["allocations"] = static_cast<double>(g_EvaluateAllocations);
}

const std::string& OneMegabyteFile()
{
    static const std::string bytes = []
    {
        // 4-deep trees of Bezier parts until the file passes 1 MB.
        ssawriter::Animation a = SixtyFourParts(8);
        std::vector<ssawriter::Part> parts;
        std::string out;
        for (int copy = 0;; ++copy)
        {
            ssawriter::Animation b = a;
            for (ssawriter::Part& p : b.parts)
            {
                // Shifts each copy by 64 ids so that they stay unique: part 5 of copy 2 becomes
                // 133. A root keeps its parent of -1.
                p.id += 64 * copy;
                if (p.parent >= 0)
                    p.parent += 64 * copy;
                for (int& c : p.children)
                    c += 64 * copy;
            }
            parts.insert(parts.end(), b.parts.begin(), b.parts.end());
            a.parts.swap(b.parts);
            ssawriter::Animation all;
            all.parts = parts;
            // The size is known only after writing, so the whole file is written again each round
            // until it reaches 1048576 bytes.
            out = ssawriter::Write(all);
            a.parts.swap(b.parts);
            if (out.size() >= (1u << 20))
                return out;
        }
    }();
    return bytes;
}

void BM_CopyReference(benchmark::State& state)
{
    const std::string& bytes = OneMegabyteFile();
    std::vector<char> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_Load1MB(benchmark::State& state)
{
    const std::string& bytes = OneMegabyteFile();
    for (auto _ : state)
    {
        // A fresh object each iteration, so the timed work includes destroying the loaded file as
        // well as building it.
        Vexa::CSSAFile f;
        f.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                         Vexa::Mstr("bench.ssa"));
        benchmark::DoNotOptimize(f.m_Parts.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

} // namespace

// main prints these units as fixed text and divides the times as they stand, so both halves of a
// ratio must share a unit.
BENCHMARK(BM_BuildListReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvaluateFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load1MB)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::TimedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Times in each benchmark's own unit: microseconds for the evaluation, milliseconds for the loads.
    auto ratio = [&](const char* a, const char* b)
    { return reporter.time[b] > 0 ? reporter.time[a] / reporter.time[b] : 0.0; };
    std::printf(
        "evaluate 64 parts: %.2f us, %ld allocations (64 list nodes), ratio to building the list %.2f\n",
        reporter.time["BM_EvaluateFrame"], g_EvaluateAllocations,
        ratio("BM_EvaluateFrame", "BM_BuildListReference"));
    std::printf("load 1 MB: %.2f ms, ratio to copying its bytes %.1f\n", reporter.time["BM_Load1MB"],
                ratio("BM_Load1MB", "BM_CopyReference"));
    benchmark::Shutdown();
    return 0;
}
