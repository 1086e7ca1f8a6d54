// The game routine between two scenes: entering the largest demo map from the field archive with 25
// characters placed, and a save plus a load of the game-state file against writing and reading the same
// 5,944 bytes with the plain whole-file calls.

#include "bench/BenchReporter.h"
#include "fixtures/WorkingDir.h"
#include "game/app/save/SavePaths.h"
#include "game/app/scene/SceneId.h"
#include "game/story/CGameRoutine.h"
#include "tools/vexa-content/HitMaps.h"
#include "tools/vexa-pack/PackWriter.h"

#include "vexa/Auxiliary/FileIO/CPackFileManager.h"
#include "vexa/Auxiliary/FileIO/FileAll.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/Windows/CShell.h"

#include "platform/text/ShiftJis.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// The front yard: the largest scroll area of the demo places.
constexpr int MAP = 1;

// 25 characters standing on a grid of the front yard's free cells.
const Placement::TABLE& CrowdTable()
{
    static const Placement::TABLE table = []
    {
        Placement::TABLE t;
        for (int i = 0; i < 25; ++i)
            t.rows.push_back(
                {MAP, Placement::OTHER_CLOCKS,
                 NPCINFO(Vexa::POINT2DI{900 + 40 * (i % 5), 900 + 40 * (i / 5)}, 0, 100 + i, 0, 0, 1, 8)});
        return t;
    }();
    return table;
}

void BM_EnterMap(benchmark::State& state)
{
    CGameRoutineImpl routine;
    routine.m_pPlacement = &CrowdTable();
    routine.PlaceHero(MAP, Vexa::POINT2DI{1312, 720}, 0);
    if (routine.m_NpcList.size() != 25)
        state.SkipWithError("the crowd was not placed");
    for (auto _ : state)
    {
        routine.EnterMap(MAP);
        benchmark::DoNotOptimize(routine.m_NpcList.size());
    }
}

// The state the first script of a new game leaves.
void FirstScript(CGameRoutineImpl& routine)
{
    routine.NewGame();
    routine.m_StoryVariables[0] = 100;
    routine.m_PlayCounts[100] = 1;
    routine.m_LastSceneId = SCENE_ADV;
}

void BM_SaveLoad(benchmark::State& state)
{
    CGameRoutineImpl routine;
    FirstScript(routine);
    for (auto _ : state)
    {
        if (!routine.Save(1))
            state.SkipWithError("save failed");
        routine.Load(1);
    }
}

void BM_PlainWriteRead(benchmark::State& state)
{
    CGameRoutineImpl routine;
    FirstScript(routine);
    const std::vector<unsigned char> bytes = routine.ToBytes();
    const Vexa::mstring path = GetGameSaveFilePath(2);
    std::vector<unsigned char> read;
    for (auto _ : state)
    {
        Vexa::WriteFileAll(path, static_cast<int>(bytes.size()), bytes.data());
        Vexa::ReadFileAll(read, path);
        benchmark::DoNotOptimize(read.data());
    }
}

BENCHMARK(BM_EnterMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteRead)->Unit(benchmark::kMillisecond);

// The hit maps as the field archive of the demo data set holds them, mounted.
void MountFieldArchive()
{
    std::vector<VexaPack::Entry> entries;
    for (const content::HitMapFile& file : content::HitMapFiles())
    {
        const std::string sjis = platform::text::Utf8ToSjis(file.path);
        VexaPack::Entry e;
        e.name = VexaPack::ArchiveName(sjis.substr(sjis.find('\\') + 1));
        e.data = file.bytes;
        entries.push_back(e);
    }
    std::string error;
    if (!VexaPack::WriteArchive("field.dat", entries, VexaPack::Options(), error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    Vexa::CPackFileManager::GetInstance().Mount(Vexa::String::FromASCII("field.dat"), Vexa::mstring());
}
} // namespace

int main(int argc, char** argv)
{
    vexatest::ScopedWorkingDir folder;
    setenv("XDG_DATA_HOME", std::filesystem::current_path().c_str(), 1);
    Vexa::CShell::MakeDirectory(GetSaveDataFolder());
    MountFieldArchive();
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double enter = reporter.realTime["BM_EnterMap"];
    const double saveLoad = reporter.realTime["BM_SaveLoad"];
    const double plain = reporter.realTime["BM_PlainWriteRead"];
    std::printf("EnterMap: %.3f ms with 25 characters (goal at most 5 ms)\n", enter);
    std::printf("SaveLoad: %.3f ms vs PLAINWRITEREAD %.3f ms, ratio %.2f (goal at most 1.5)\n", saveLoad,
                plain, plain > 0 ? saveLoad / plain : 0.0);
    Vexa::CPackFileManager::GetInstance().Unmount(Vexa::String::FromASCII("field.dat"));
    return 0;
}
