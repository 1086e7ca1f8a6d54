// Shift-JIS conversions and lower-casing over 16 MB of mixed text, against a plain byte loop over the
// same bytes (the cost of merely touching them).

#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include "bench/BenchReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
const std::string& MixedText()
{
    static const std::string text = []
    {
        // The piece mixes one-byte ASCII, two-byte kanji and one-byte half-width katakana, so a
        // converter keeps switching between lengths. The capitals give ToLower something to
        // change.
        const std::string piece = Vexa::Sjis("ADV\\BG\\背景001.png 例外発生: 12行目 ｱｲｳ abc ");
        std::string t;
        // Whole pieces are appended, so the text never ends in the middle of a two-byte character.
        // It passes 16777216 bytes by less than one piece.
        while (t.size() < (16u << 20))
            t += piece;
        return t;
    }();
    return text;
}

const Vexa::mstring& MixedUnits()
{
    // Derived from the same text, so both directions of the conversion handle the same characters.
    static const Vexa::mstring units = Vexa::String::FromSJIS(MixedText());
    return units;
}

void SetBytes(benchmark::State& state)
{
    // All four benchmarks count the Shift-JIS length, even those that take units as input. The
    // ratios in main depend on this common measure.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(MixedText().size()));
}

void BM_PlainByteLoop(benchmark::State& state)
{
    const std::string& text = MixedText();
    for (auto _ : state)
    {
        std::string out;
        // Reserving first keeps reallocation and copying out of the loop, which leaves one
        // allocation and the byte pushes.
        out.reserve(text.size());
        for (const char c : text)
            out.push_back(c);
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state);
}

void BM_FromSJIS(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Vexa::String::FromSJIS(MixedText()));
    SetBytes(state);
}

void BM_ToSJIS(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Vexa::String::ToSJIS(MixedUnits()));
    SetBytes(state);
}

void BM_ToLower(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Vexa::String::ToLower(MixedUnits()));
    SetBytes(state);
}
} // namespace

BENCHMARK(BM_PlainByteLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromSJIS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToSJIS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToLower)->Unit(benchmark::kMillisecond);

// Prints each conversion's speed as a ratio of the plain loop's after the usual table.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double reference = reporter.mbps["BM_PlainByteLoop"];
    // The plain loop is in this map as well and prints its own line with a ratio of 1.00.
    for (const auto& [name, value] : reporter.mbps)
    {
        std::printf("%-20s %10.1f MB/s  ratio to plain loop %.2f\n", name.c_str(), value,
                    reference > 0 ? value / reference : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
