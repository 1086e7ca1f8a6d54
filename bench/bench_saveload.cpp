// The save and load screens: turning to a page of 20 used slots until every thumbnail has loaded,
// against loading the same 20 thumbnail files through the texture loader directly; and one save from
// the click on a free slot to the screen's completion call, in frames and milliseconds against the
// 16.7 ms frame budget. Headless, on the storage thread of a real storage core.

#include "game/app/save/SaveIndex.h"
#include "game/app/save/SavePaths.h"
#include "game/app/scene/CSceneManager.h"
#include "game/app/scene/SceneId.h"
#include "game/app/scene/SceneRecords.h"
#include "game/system/saveload/CSceneLoad.h"
#include "game/system/saveload/CSceneSave.h"

#include "bench/BenchReporter.h"
#include "tests/fixtures/GameAppFixture.h"
#include "tests/fixtures/RoutineAppFixture.h"
#include "tests/fixtures/WorkingDir.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/Windows/CShell.h"
#include "vexa/Graphic/RenderMessage.h"
#include "vexa/Storage/CStorage.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double BUDGET_MS = 16.7;

// What the application posts into and loads through, made before it and gone after it.
struct BenchGround
{
    BenchGround() : m_Storage(std::make_unique<Vexa::CStorage>()) { m_Storage->Initialize(); }

    Vexa::RENDERFRAME m_Frame;
    std::unique_ptr<Vexa::CStorage> m_Storage;
};

// The application as the screens see it, with a storage core and no device.
struct BenchApp : BenchGround, vexatest::StoryGameApp
{
    BenchApp() { m_Graphic.Initialize(Vexa::SCREENMODE{2, 800, 600, 60, false, false, false}, &m_Frame, {}); }
};

void Wait()
{
    std::this_thread::sleep_for(std::chrono::microseconds(100));
}

template <class SCENE> boost::shared_ptr<SCENE> Open(BenchApp& app, int id)
{
    auto screen = boost::make_shared<SCENE>();
    app.m_Manager.SetFactory(
        [screen, id](int wanted) -> boost::shared_ptr<CSceneBase>
        {
            if (wanted == id)
                return screen;
            return boost::make_shared<vexatest::StateScene>(4096); // the running game, no picture
        });
    app.m_Manager.ReplaceTopScene(SCENE_ADV, {});
    app.m_Manager.PushScene(id, boost::make_shared<CSceneSaveInput>());
    while (screen->GetImpl().IsLoading())
        Wait();
    return screen;
}

bool SlotsLoading(CSlotGridImpl& impl)
{
    bool loading = false;
    for (int i = 0; i < 20; ++i)
        loading = impl.SlotLook(i)->IsLoading() || loading;
    return loading;
}

void BM_ShowPageOfUsedSlots(benchmark::State& state)
{
    BenchApp app;
    for (int slot = 0; slot < 20; ++slot)
        app.m_SaveIndex[slot].thumbnail = -1;
    auto load = Open<CSceneLoad>(app, SCENE_LOAD);
    CSceneLoadImpl& impl = load->GetImpl();
    for (auto _ : state)
    {
        impl.ShowPage(1); // an empty page releases every thumbnail
        impl.ShowPage(0);
        while (SlotsLoading(impl))
            Wait();
    }
}

void BM_LoadThumbnailsDirectly(benchmark::State& state)
{
    BenchApp app;
    std::vector<Vexa::CTextureFile> pictures(20);
    for (auto _ : state)
    {
        for (int slot = 0; slot < 20; ++slot)
            pictures[static_cast<std::size_t>(slot)].LoadFile(GetThumbnailPath(slot));
        bool loading = true;
        while (loading)
        {
            loading = false;
            for (Vexa::CTextureFile& picture : pictures)
                loading = picture.IsLoading() || loading;
            if (loading)
                Wait();
        }
        for (Vexa::CTextureFile& picture : pictures)
            picture.Release();
    }
}

// One save into free slot 0, from the click to the completion call; the frames it took.
struct SAVERUN
{
    double ms = 0;
    int frames = 0;
};

SAVERUN OneSave(BenchApp& app, CSceneSave& save)
{
    CSceneSaveImpl& impl = save.GetImpl();
    app.m_SaveIndex.erase(0);
    impl.ShowPage(0);
    const auto t0 = Clock::now();
    SAVERUN run;
    save.GetImpl().OnGUIMessage(14, Vexa::GUIMESSAGE_RADIOSELECT);
    do
    {
        ++run.frames;
        app.m_Keybord.UpdateFrame();
        app.m_Mouse.UpdateFrame();
        app.m_Manager.Update();
        save.Update();
    } while (impl.m_State != CSceneSaveImpl::STATE_BROWSE || impl.m_PendingSlot >= 0);
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return run;
}

int g_SaveFrames = 0;

void BM_SaveFromClickToCompletion(benchmark::State& state)
{
    BenchApp app;
    auto save = Open<CSceneSave>(app, SCENE_SAVE);
    for (auto _ : state)
    {
        const SAVERUN run = OneSave(app, *save);
        g_SaveFrames = run.frames;
        state.SetIterationTime(run.ms / 1000.0);
    }
}

BENCHMARK(BM_ShowPageOfUsedSlots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadThumbnailsDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFromClickToCompletion)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    vexatest::ScopedWorkingDir folder;
    setenv("XDG_DATA_HOME", std::filesystem::current_path().c_str(), 1);
    Vexa::CShell::MakeDirectory(GetSaveDataFolder());
    for (int slot = 0; slot < 20; ++slot)
        WriteBlackThumbnail(GetThumbnailPath(slot));
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    vexabench::PrintVersus(reporter, "ShowPageOfUsedSlots", "BM_ShowPageOfUsedSlots",
                           "BM_LoadThumbnailsDirectly", 0.8);
    const double save = reporter.realTime["BM_SaveFromClickToCompletion/manual_time"];
    // The budget of the frames the save took, each paced at 60 frames a second.
    const double budget = BUDGET_MS * g_SaveFrames;
    std::printf(
        "SaveFromClickToCompletion: %.3f ms vs FRAMEBUDGET %.3f ms (%d frames), ratio %.2f (goal 1.00)\n",
        save, budget, g_SaveFrames, save > 0 ? budget / save : 0.0);
    return 0;
}
