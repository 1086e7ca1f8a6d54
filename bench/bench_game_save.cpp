// The settings record and the save routine against plain file access of the same bytes: reading
// "system.dat" with its checks against reading the file into memory, and a save of a slot (resume and
// game files, settings, index, a black thumbnail) against writing the same files with WriteFileAll.

#include "game/app/save/CSystemData.h"
#include "game/app/save/SaveIndex.h"
#include "game/app/save/SavePaths.h"
#include "game/app/scene/CSceneManager.h"
#include "game/story/CGameRoutine.h"

#include "bench/BenchReporter.h"
#include "tests/fixtures/RoutineAppFixture.h"
#include "tests/fixtures/WorkingDir.h"

#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/Windows/CShell.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// The application as the save routine sees it, with scenes of 4 KiB of state.
class SaveApp : public vexatest::RoutineGameApp
{
public:
    SaveApp() : RoutineGameApp(4096)
    {
        m_Manager.ReplaceTopScene(3, nullptr);
        for (int slot = 0; slot < 40; ++slot)
            m_SaveIndex[slot].comment = Vexa::String::FromASCII("a saved game");
    }
};

void BM_SystemDataRead(benchmark::State& state)
{
    auto data = std::make_unique<CSystemData>();
    data->Write();
    for (auto _ : state)
    {
        data->Read();
        benchmark::DoNotOptimize(data->m_Record.screenMode);
    }
}

void BM_PlainRead(benchmark::State& state)
{
    auto data = std::make_unique<CSystemData>();
    data->Write();
    std::vector<unsigned char> bytes;
    for (auto _ : state)
    {
        Vexa::ReadFileAll(bytes, GetSystemDataPath());
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_SaveRoutine(benchmark::State& state)
{
    SaveApp app;
    for (auto _ : state)
    {
        app.m_Manager.SaveGame(7, Vexa::String::FromASCII("caption"));
        app.m_Manager.Update(); // the save ends on the next frame
    }
}

void BM_PlainWrites(benchmark::State& state)
{
    SaveApp app;
    app.m_Manager.SaveGame(7, Vexa::String::FromASCII("caption"));
    // The same files with the same bytes.
    struct FILE
    {
        Vexa::mstring path;
        std::vector<unsigned char> bytes;
    };
    std::vector<FILE> files;
    for (const Vexa::mstring& path : {GetResumePath(7), GetGameSaveFilePath(7), GetThumbnailPath(7),
                                      GetSystemDataPath(), GetSaveIndexPath()})
    {
        FILE f{path, {}};
        Vexa::ReadFileAll(f.bytes, path);
        files.push_back(f);
    }
    for (auto _ : state)
    {
        for (const FILE& f : files)
            Vexa::WriteFileAll(f.path, static_cast<int>(f.bytes.size()), f.bytes.data());
    }
}

BENCHMARK(BM_SystemDataRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRoutine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrites)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    vexatest::ScopedWorkingDir folder;
    setenv("XDG_DATA_HOME", std::filesystem::current_path().c_str(), 1);
    Vexa::CShell::MakeDirectory(GetSaveDataFolder());
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double read = reporter.realTime["BM_SystemDataRead"];
    const double plain = reporter.realTime["BM_PlainRead"];
    const double save = reporter.realTime["BM_SaveRoutine"];
    const double writes = reporter.realTime["BM_PlainWrites"];
    std::printf("SystemDataRead: %.3f ms vs PLAINREAD %.3f ms, ratio %.2f (no goal set)\n", read, plain,
                plain > 0 ? read / plain : 0.0);
    std::printf("SaveRoutine: %.3f ms vs PLAINWRITES %.3f ms, ratio %.2f (no goal set)\n", save, writes,
                writes > 0 ? save / writes : 0.0);
    return 0;
}
