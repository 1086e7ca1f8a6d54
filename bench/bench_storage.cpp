// Data files and XML documents of the size of a large saved state (1 MB), parsed and written back,
// against reading the same bytes with ReadFileAll and a plain tokenising loop (the reference of the
// ratio, so it shows the parsers' own cost); and the round trip of a null storage request.

#include "bench/BenchReporter.h"
#include "platform/system/Clock.h"
#include "tests/fixtures/WorkingDir.h"
#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/WarningLog.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Storage/CStorageCore.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
// Both generators test their size before adding another record, so this is the point they stop at
// or just after, not an exact length.
const std::size_t TARGET_SIZE = 1u << 20;

// The benchmarks open their inputs by bare file name, so the scoped folder has to stay alive while
// they run. It is the first member and therefore exists before the constructor body writes into
// it.
struct Fixture
{
    vexatest::ScopedWorkingDir folder;
    vexatest::CapturedWarnings warnings;
    // These are the lengths really produced. Throughput is computed from them and not from
    // TARGET_SIZE, which the files only approximate.
    std::size_t dataSize = 0;
    std::size_t xmlSize = 0;

    Fixture()
    {
        std::string data;
        for (int i = 0; data.size() < TARGET_SIZE; ++i)
        {
            // Each line mixes what a parser has to tell apart: a tag, bare numbers, stray spaces,
            // quoted Shift-JIS text, a quoted path and a trailing part after a semicolon. For i =
            // 7 the path reads bgm\track7.ogg, with a real backslash and no tab.
            data += "#bgm " + std::to_string(i) + ",\"" + Vexa::Sjis("曲名") + std::to_string(i) +
                    "\", 340 , \"bgm\\track" + std::to_string(i) + ".ogg\" ; note\n";
        }
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a benchmark can open it. Binary mode keeps the line ends as the single
        // bytes that data.size() counts.
        std::ofstream(folder.Path() / "list.dat", std::ios::binary) << data;
        dataSize = data.size();

        std::vector<unsigned char> xml;
        MakeXml().SaveToMemory(xml);
        std::ofstream(folder.Path() / "state.xml", std::ios::binary)
            .write(reinterpret_cast<const char*>(xml.data()), static_cast<std::streamsize>(xml.size()));
        xmlSize = xml.size();
    }

    // The fixture and BM_XmlBuildAndSave both build their document here, so xmlSize is also the
    // right byte count for the benchmark that builds and saves.
    static Vexa::CXMLWriter MakeXml()
    {
        Vexa::CXMLWriter writer;
        writer.BeginChild(Vexa::String::FromASCII("adv"));
        std::size_t size = 0;
        for (int i = 0; size < TARGET_SIZE; ++i)
        {
            writer.SetAttributeInt(Vexa::String::FromASCII("id"), i);
            writer.BeginChild(Vexa::String::FromASCII("layer"));
            // The number and the text change with i, so the layers are not identical copies. Every
            // value written is followed by Next before another one is started, and EndChild closes
            // the layer within the same pass.
            writer.WriteInt(Vexa::String::FromASCII("x"), i * 3);
            writer.Next();
            writer.WriteFloat(Vexa::String::FromASCII("alpha"), 0.5f);
            writer.Next();
            writer.WriteText(Vexa::String::FromASCII("text"),
                             Vexa::Mstr("背景の文章 line ") + Vexa::String::FromInt(i));
            writer.Next();
            writer.EndChild();
            // The size is estimated at 110 bytes a layer instead of being asked of the writer. The
            // loop thus ends after 9533 layers, since 9532 * 110 = 1048520 is still below 1048576.
            // Changing what a layer holds calls for a new estimate if the file is to stay near 1
            // MB.
            size += 110;
        }
        return writer;
    }
};

Fixture& Data()
{
    // The files are made on the first call and kept until the program exits. The file benchmarks
    // call Data() ahead of their loops so that this work stays out of the measured time.
    static Fixture fixture;
    return fixture;
}

void SetBytes(benchmark::State& state, std::size_t size)
{
    // Both factors are widened before the multiplication: 3000 iterations of 1 MB already exceed a
    // 32-bit signed integer.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

// Reads the bytes and counts the tokens between separators: the least any parser must do.
int Tokenise(const std::vector<unsigned char>& bytes, bool xml)
{
    int tokens = 0;
    bool inside = false;
    for (const unsigned char c : bytes)
    {
        // In XML only the angle brackets separate, so a tag with its attributes is one token and
        // so is the text between two tags: <a>1</a> gives a, 1 and /a, three in all. In data files
        // quotes have no special meaning here.
        const bool separator =
            xml ? (c == '<' || c == '>') : (c == ' ' || c == ',' || c == '\n' || c == '\t');
        // A token is counted at its first byte only, when the previous byte was a separator or
        // there was none. Runs of separators add nothing, so ", 340 ," holds one token.
        if (!separator && !inside)
            ++tokens;
        inside = !separator;
    }
    return tokens;
}

void BM_DataReadAndTokenise(benchmark::State& state)
{
    Data();
    const auto name = Vexa::String::FromASCII("list.dat");
    for (auto _ : state)
    {
        // The buffer is created anew in each pass, so its allocation is part of the reference
        // time, just as the loading benchmarks create a new parser or reader each time.
        std::vector<unsigned char> bytes;
        Vexa::ReadFileAll(bytes, name);
        benchmark::DoNotOptimize(Tokenise(bytes, false));
    }
    SetBytes(state, Data().dataSize);
}

void BM_DataFileLoad(benchmark::State& state)
{
    Data();
    const auto name = Vexa::String::FromASCII("list.dat");
    for (auto _ : state)
    {
        Vexa::CDataFileParser parser;
        parser.Load(name);
        // A single tag is taken to keep the loaded result in use. The time therefore covers Load
        // and one GetNextTag, not a walk through all the tags.
        benchmark::DoNotOptimize(parser.GetNextTag());
    }
    SetBytes(state, Data().dataSize);
}

void BM_DataFileSave(benchmark::State& state)
{
    Data();
    Vexa::CDataFileParser parser;
    // Loading happens once, outside the loop, so only Save is timed. The rate is still based on
    // the size of list.dat, the input, and not on the length of saved.dat.
    parser.Load(Vexa::String::FromASCII("list.dat"));
    const auto name = Vexa::String::FromASCII("saved.dat");
    for (auto _ : state)
        parser.Save(name);
    SetBytes(state, Data().dataSize);
}

void BM_XmlReadAndTokenise(benchmark::State& state)
{
    Data();
    const auto name = Vexa::String::FromASCII("state.xml");
    for (auto _ : state)
    {
        std::vector<unsigned char> bytes;
        Vexa::ReadFileAll(bytes, name);
        benchmark::DoNotOptimize(Tokenise(bytes, true));
    }
    SetBytes(state, Data().xmlSize);
}

void BM_XmlLoad(benchmark::State& state)
{
    Data();
    const auto name = Vexa::String::FromASCII("state.xml");
    for (auto _ : state)
    {
        Vexa::CXMLReader reader;
        reader.Load(name);
        benchmark::DoNotOptimize(reader.GetRoot());
    }
    SetBytes(state, Data().xmlSize);
}

void BM_XmlBuildAndSave(benchmark::State& state)
{
    Data();
    for (auto _ : state)
    {
        std::vector<unsigned char> bytes;
        // Building the tree is timed along with turning it into bytes and writing the file, so
        // this figure covers more than the saving alone.
        Fixture::MakeXml().SaveToMemory(bytes);
        Vexa::WriteFileAll(Vexa::String::FromASCII("saved.xml"), static_cast<int>(bytes.size()),
                           bytes.data());
    }
    SetBytes(state, Data().xmlSize);
}

// Carries the median from the benchmark to main, which prints it after the run. It stays 0 when a
// filter leaves the benchmark out.
double g_MedianRequestMs = 0;

void BM_NullStorageRequest(benchmark::State& state)
{
    Vexa::CStorageCore core;
    // The function returns an empty pointer at once, so what is measured is the passage of a
    // request through the core and not any work. The number 1 must match the one given to
    // PostRequest.
    core.RegisterFunction(
        1, [](const Vexa::mstring&, const boost::shared_ptr<Vexa::StorageFunction::IFunctionParam>&)
        { return boost::shared_ptr<Vexa::StorageFunction::IReturnParam>(); });
    core.Initialize();
    std::vector<double> times;
    for (auto _ : state)
    {
        // Each request is timed separately because the library reports an average, whereas the
        // median is not pulled up by a few slow requests.
        const auto start = std::chrono::steady_clock::now();
        const int slot = core.PostRequest({}, 1, Vexa::mstring());
        // Polls until the slot has finished, giving way to other threads between checks. The
        // result is taken only after that, still inside the timed span.
        while (core.IsExecuting(slot))
            platform::system::Sleep(0);
        core.TakeResult(slot);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // With an even count this takes the upper of the two middle values: for 500 samples, index
    // 250, the 251st smallest. The list has to be sorted first, and the empty case avoids reading
    // past its end.
    g_MedianRequestMs = times.empty() ? 0 : times[times.size() / 2];
    state.counters["median_ms"] = g_MedianRequestMs;
}
} // namespace

BENCHMARK(BM_DataReadAndTokenise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataFileLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataFileSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlReadAndTokenise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlBuildAndSave)->Unit(benchmark::kMillisecond);
// The fixed count gives the median a known number of samples instead of one chosen by the library.
BENCHMARK(BM_NullStorageRequest)->Unit(benchmark::kMillisecond)->Iterations(500);

// Prints each parser's speed as a ratio of its reference, and the median request time.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const struct
    {
        const char* name;
        const char* reference;
    } pairs[] = {{"BM_DataFileLoad", "BM_DataReadAndTokenise"},
                 {"BM_DataFileSave", "BM_DataReadAndTokenise"},
                 {"BM_XmlLoad", "BM_XmlReadAndTokenise"},
                 {"BM_XmlBuildAndSave", "BM_XmlReadAndTokenise"}};
    // Saving is measured against the reading reference too, so those ratios compare different
    // kinds of work. A rate of 50 MB/s against 400 prints 0.125, and a reference of zero prints
    // 0.000 instead of dividing by it.
    for (const auto& pair : pairs)
    {
        const double value = reporter.mbps[pair.name];
        const double reference = reporter.mbps[pair.reference];
        std::printf("%-20s %8.1f MB/s  ratio to %s %.3f\n", pair.name, value, pair.reference,
                    reference > 0 ? value / reference : 0.0);
    }
    std::printf("null storage request: median %.3f ms (target 2 ms or less)\n", g_MedianRequestMs);
    benchmark::Shutdown();
    return 0;
}
