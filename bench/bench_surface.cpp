// Surface copies of 1024 x 1024 pixels in megapixels a second: each specialised conversion against the
// slow per-pixel copy (ReadPixelARGB and WritePixelARGB a pixel) of the same pair, and the same-format
// copy also against memcpy of the same bytes. Then the 800 x 600 to 96 x 72 thumbnail shrink in ms.

#include "bench/TimedReporter.h"
#include "tests/vexa/Graphic/ConvertReference.h"
#include "vexa/Graphic/CSurfaceBufferMemory.h"
#include "vexa/Graphic/ConvertSurfaceRect.h"
#include "vexa/Graphic/StretchSurfaceRect.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Vexa;

// Changing this changes the pixel count in SetPixels and the length of the memcpy with it.
// Thumbnail passes sizes of its own.
constexpr int EDGE = 1024;

// Holds a source and a destination surface that stay locked for the life of the pair, so the loops
// can reach the pixels through sv and dv without locking each time. The two views are declared
// after the surfaces and are therefore released before them.
struct Pair
{
    CSurfaceBufferMemory src, dst;
    boost::shared_ptr<ISurfaceBufferInfo> sv, dv;

    Pair(PIXELFORMAT sf, PIXELFORMAT df, int sw = EDGE, int sh = EDGE, int dw = EDGE, int dh = EDGE)
    {
        src.Create(SIZE2DI{sw, sh}, sf);
        dst.Create(SIZE2DI{dw, dh}, df);
        src.Lock(sv);
        dst.Lock(dv);
        // A fixed start value gives the same noise in every run, so Convert and Reference of one
        // format pair work on identical pixels. It must not be zero, because the shifts and
        // exclusive-ors below would then yield nothing but zeros.
        std::uint32_t x = 2463534242u;
        // Pitch times height covers whole rows, including any padding at their ends.
        const std::size_t bytes = static_cast<std::size_t>(sv->GetPitch()) * sh;
        for (std::size_t i = 0; i < bytes; ++i)
        {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            sv->GetPixels()[i] = static_cast<std::uint8_t>(x);
        }
        // Formats without a palette return null here and are skipped. The cast keeps the low byte,
        // so the values wrap: i = 37 gives 259, stored as 3.
        if (sv->GetPalette())
            for (int i = 0; i < 1024; ++i)
                sv->GetPalette()[i] = static_cast<std::uint8_t>(i * 7);
    }
};

// Counted as "bytes" so that the reporter's MB/s reads as megapixels a second.
void SetPixels(benchmark::State& state)
{
    // The count assumes surfaces of EDGE by EDGE, so it suits only pairs created with the default
    // sizes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * EDGE * EDGE);
}

void Convert(benchmark::State& state, PIXELFORMAT sf, PIXELFORMAT df)
{
    Pair p(sf, df);
    for (auto _ : state)
    {
        ConvertSurfaceRect(nullptr, p.dst, p.src, nullptr);
        benchmark::DoNotOptimize(p.dv->GetPixels());
        // Makes the compiler treat the written pixels as observed, so it cannot drop a pass whose
        // output the next one overwrites.
        benchmark::ClobberMemory();
    }
    SetPixels(state);
}

void Reference(benchmark::State& state, PIXELFORMAT sf, PIXELFORMAT df)
{
    Pair p(sf, df);
    const RECT2DI whole{0, 0, EDGE, EDGE};
    for (auto _ : state)
    {
        surfacetest::ReferenceConvert(whole, p.dst, p.src, whole);
        benchmark::DoNotOptimize(p.dv->GetPixels());
        benchmark::ClobberMemory();
    }
    SetPixels(state);
}

void Memcpy(benchmark::State& state)
{
    Pair p(PIXELFORMAT_A8R8G8B8, PIXELFORMAT_A8R8G8B8);
    for (auto _ : state)
    {
        // One call copies 1024 * 1024 * 4 = 4194304 bytes, which takes the rows to follow one
        // another without padding. It is the upper mark for the same-format conversion.
        std::memcpy(p.dv->GetPixels(), p.sv->GetPixels(), std::size_t{EDGE} * EDGE * 4);
        benchmark::DoNotOptimize(p.dv->GetPixels());
        benchmark::ClobberMemory();
    }
    SetPixels(state);
}

void Thumbnail(benchmark::State& state)
{
    // The result is read as a time, so no pixel rate is set; SetPixels would count EDGE * EDGE
    // pixels, which this pair does not have.
    Pair p(PIXELFORMAT_R8G8B8, PIXELFORMAT_R8G8B8, 800, 600, 96, 72);
    for (auto _ : state)
    {
        StretchSurfaceRect(p.dst, nullptr, p.src, nullptr);
        benchmark::DoNotOptimize(p.dv->GetPixels());
        benchmark::ClobberMemory();
    }
}

// The name becomes part of the benchmark names and is used again to look up the results, so it has
// to be unique in the table.
struct Case
{
    const char* name;
    PIXELFORMAT sf, df;
};
// A new row gets both its benchmarks and its line of output from the loops in main. The name
// A8R8G8B8_same is also written out there for the memcpy comparison and must stay in step.
const Case CASES[] = {
    {"R8G8B8_to_A8R8G8B8", PIXELFORMAT_R8G8B8, PIXELFORMAT_A8R8G8B8},
    {"P8X8R8G8B8_to_A8R8G8B8", PIXELFORMAT_P8X8R8G8B8, PIXELFORMAT_A8R8G8B8},
    {"A8R8G8B8_to_R5G6B5", PIXELFORMAT_A8R8G8B8, PIXELFORMAT_R5G6B5},
    {"A8R8G8B8_same", PIXELFORMAT_A8R8G8B8, PIXELFORMAT_A8R8G8B8},
};
} // namespace

int main(int argc, char** argv)
{
    // Registration happens at run time because the benchmarks come from the table, and it must
    // precede the run. The two formats are passed on as extra arguments to Convert and Reference.
    for (const Case& c : CASES)
    {
        benchmark::RegisterBenchmark((std::string("Convert/") + c.name).c_str(), Convert, c.sf, c.df)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Reference/") + c.name).c_str(), Reference, c.sf, c.df)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Memcpy/A8R8G8B8_same", Memcpy)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Thumbnail/800x600_to_96x72", Thumbnail)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    vexabench::TimedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Case& c : CASES)
    {
        // These keys must equal the registered names exactly. At 900 against 300 Mpixel/s the
        // ratio is 3.00, which just meets the goal.
        const double fast = reporter.mbps["Convert/" + std::string(c.name)];
        const double slow = reporter.mbps["Reference/" + std::string(c.name)];
        std::printf("%-24s %8.1f Mpixel/s  reference %8.1f  ratio %.2f (goal >= 3)\n", c.name, fast, slow,
                    slow > 0 ? fast / slow : 0.0);
    }
    // The same-format case already had a line against the slow copy; this second one sets it
    // against memcpy.
    const double same = reporter.mbps["Convert/A8R8G8B8_same"];
    const double copy = reporter.mbps["Memcpy/A8R8G8B8_same"];
    std::printf("%-24s %8.1f Mpixel/s  memcpy    %8.1f  ratio %.2f (goal >= 0.5)\n", "A8R8G8B8_same", same, copy,
                copy > 0 ? same / copy : 0.0);
    std::printf("%-24s %8.3f ms\n", "Thumbnail 800x600->96x72", reporter.time["Thumbnail/800x600_to_96x72"]);
    benchmark::Shutdown();
    return 0;
}
