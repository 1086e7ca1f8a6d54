// Pack archives: mounting a 20,000-entry archive, existence tests, opening stored entries, and reading a
// 16 MB packed entry against zlib's own uncompress of the same stream (the reference of the ratio).

#include "tools/vexa-pack/PackWriter.h"
#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Auxiliary/FileIO/CPackFileManager.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/WarningLog.h"

#include "bench/BenchReporter.h"
#include "tests/fixtures/WorkingDir.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>
#include <zlib.h>

namespace
{
const int ENTRY_COUNT = 20000;
// 16 * 1,048,576 = 16,777,216 bytes.
const std::size_t BIG_SIZE = 16u << 20;

// Spreads the entries over 50 folders: 123 becomes bg\23\picture123.png. The fixture and Names
// both build on this, so the names looked up are the names written.
std::string EntryName(int i)
{
    return "bg\\" + std::to_string(i % 50) + "\\picture" + std::to_string(i) + ".png";
}

// Text-like bytes with some noise, packing to about a third.
std::string BigContent()
{
    std::string out;
    out.reserve(BIG_SIZE);
    unsigned seed = 7;
    while (out.size() < BIG_SIZE)
    {
        // A fixed seed and wrapping unsigned arithmetic give the same bytes on every run, so the
        // packed size does not vary.
        seed = seed * 1103515245u + 12345u;
        out += "pixel row ";
        out += std::to_string(seed % 100000);
        out.push_back(static_cast<char>(seed >> 24));
    }
    // The last row may run past the end; this cuts the content to the exact size that the
    // throughput figures assume.
    out.resize(BIG_SIZE);
    return out;
}

// Members are destroyed in reverse order, so the folder outlives the captured warnings.
struct Fixture
{
    vexatest::ScopedWorkingDir folder;
    vexatest::CapturedWarnings warnings;
    std::string bigStream;

    Fixture()
    {
        // Each entry is 4,096 copies of its number's low byte: entry 300 is filled with 44. The
        // length matches the read buffer of BM_OpenReadStoredEntry.
        std::vector<VexaPack::Entry> entries;
        for (int i = 0; i < ENTRY_COUNT; ++i)
            entries.push_back(
                {EntryName(i), std::string(4096, static_cast<char>(i)), VexaPack::Storage::Stored, {}});
        std::string error;
        VexaPack::WriteArchive(folder.Path() / "adv.dat", entries, {}, error);

        const std::string big = BigContent();
        VexaPack::WriteArchive(folder.Path() / "big.dat",
                               {{"data\\big.bin", big, VexaPack::Storage::Packed, {}}}, {}, error);
        // compressBound gives the worst case, so the buffer cannot be too small. compress2 then
        // replaces size with the real length, and the string is cut to it.
        uLongf size = compressBound(big.size());
        bigStream.resize(size);
        compress2(reinterpret_cast<Bytef*>(bigStream.data()), &size,
                  reinterpret_cast<const Bytef*>(big.data()), big.size(), 6);
        bigStream.resize(size);

        // Mounted by relative name, while the archives were written under folder.Path(), so this
        // depends on the folder member being in place.
        Vexa::CPackFileManager::GetInstance().Mount(Vexa::String::FromASCII("adv.dat"), Vexa::mstring());
        Vexa::CPackFileManager::GetInstance().Mount(Vexa::String::FromASCII("big.dat"), Vexa::mstring());
    }
};

// Built on the first call and shared by the cases. Each case calls it ahead of its timed loop, so
// writing the archives is not measured, and a single filtered case still finds its data.
Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

// Names are converted once, ahead of the timed loops. Here the entry name follows adv\, as in
// adv\bg\23\picture123.png.
std::vector<Vexa::mstring> Names()
{
    std::vector<Vexa::mstring> names;
    for (int i = 0; i < ENTRY_COUNT; ++i)
        names.push_back(Vexa::String::FromASCII(("adv\\" + EntryName(i)).c_str()));
    return names;
}

// Uses a second mount name, so the fixture's own mount stays for the other cases. The unmount is
// timed too; it lets the next pass mount afresh.
void BM_Mount20000(benchmark::State& state)
{
    Data();
    for (auto _ : state)
    {
        Vexa::CPackFileManager::GetInstance().Mount(Vexa::String::FromASCII("adv.dat"),
                                                    Vexa::String::FromASCII("mnt"));
        Vexa::CPackFileManager::GetInstance().Unmount(Vexa::String::FromASCII("mnt"));
    }
}

void BM_MillionArchiveExistenceTests(benchmark::State& state)
{
    Data();
    const std::vector<Vexa::mstring> names = Names();
    for (auto _ : state)
    {
        // A million tests over 20,000 names ask for each name 50 times. The sum goes to
        // DoNotOptimize so that the calls are not dropped.
        int found = 0;
        for (int i = 0; i < 1000000; ++i)
            found += Vexa::CPackFileManager::GetInstance().IsExist(
                names[static_cast<std::size_t>(i) % names.size()]);
        benchmark::DoNotOptimize(found);
    }
}

// The same names and count as the archive test, but asked through CFileRead, so the difference
// between the two is the cost of going that way.
void BM_MillionFileExistenceTests(benchmark::State& state)
{
    Data();
    const std::vector<Vexa::mstring> names = Names();
    for (auto _ : state)
    {
        int found = 0;
        for (int i = 0; i < 1000000; ++i)
            found += Vexa::CFileRead::IsExist(names[static_cast<std::size_t>(i) % names.size()]);
        benchmark::DoNotOptimize(found);
    }
}

void BM_OpenReadStoredEntry(benchmark::State& state)
{
    Data();
    const std::vector<Vexa::mstring> names = Names();
    std::vector<char> buffer(4096);
    std::size_t i = 0;
    for (auto _ : state)
    {
        // The file object lives for one pass, so its destruction is timed with the open and the
        // read. The index moves on each time, so successive passes open different entries.
        Vexa::CFileRead file;
        file.Open(names[i++ % names.size()]);
        benchmark::DoNotOptimize(file.Read(buffer.data(), 4096));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4096);
}

void BM_ZlibUncompress16MB(benchmark::State& state)
{
    const std::string& stream = Data().bigStream;
    for (auto _ : state)
    {
        // Allocated on each pass, but not zeroed, so no clearing is charged to zlib.
        std::unique_ptr<unsigned char[]> out(new unsigned char[BIG_SIZE]);
        // uncompress reads the capacity from size and writes the length back, so it is set again
        // for each pass.
        uLongf size = BIG_SIZE;
        uncompress(out.get(), &size, reinterpret_cast<const Bytef*>(stream.data()), stream.size());
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(BIG_SIZE));
}

// Times Open and GetSize without a Read. The throughput is counted in unpacked bytes, as in the
// zlib case, so the two rates can be divided.
void BM_ReadPackedEntry16MB(benchmark::State& state)
{
    Data();
    const Vexa::mstring name = Vexa::String::FromASCII("big\\data\\big.bin");
    for (auto _ : state)
    {
        Vexa::CFileRead file;
        file.Open(name);
        benchmark::DoNotOptimize(file.GetSize());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(BIG_SIZE));
}
} // namespace

BENCHMARK(BM_Mount20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MillionArchiveExistenceTests)->Unit(benchmark::kMillisecond);
// Held to a single pass, which is already a million tests.
BENCHMARK(BM_MillionFileExistenceTests)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenReadStoredEntry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZlibUncompress16MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPackedEntry16MB)->Unit(benchmark::kMillisecond);

// Prints the packed entry's speed as a ratio of zlib's uncompress after the usual table.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These keys are the plain function names, which fit because neither case sets an iteration
    // count or real time. A case that did not run reads as 0, and the ratio is then printed as 0.
    const double reference = reporter.mbps["BM_ZlibUncompress16MB"];
    const double packed = reporter.mbps["BM_ReadPackedEntry16MB"];
    std::printf("16 MB packed entry %.1f MB/s, zlib uncompress %.1f MB/s, ratio %.2f (target 0.90)\n", packed,
                reference, reference > 0 ? packed / reference : 0.0);
    benchmark::Shutdown();
    return 0;
}
