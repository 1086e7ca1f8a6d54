// The field's scenes frame by frame on the software device, against the 16.7 ms a frame has at 60 frames a
// second: a whole field-map frame on the front yard (the game routine's field step, the scene's update
// and its drawing executed by the graphics core) with the hero, two party members and 25 NPCs, and a
// field-select frame with 21 markers, the clouds and 11 characters. Median and 99th percentile of 1,000
// frames each.

#include "bench/DemoFiles.h"
#include "fixtures/GameAppFixture.h"
#include "fixtures/GraphicsFixtures.h"
#include "fixtures/WorkingDir.h"
#include "game/app/CStorageEx.h"
#include "game/field/scene/CSceneFieldMap.h"
#include "game/field/select/CSceneFieldSelect.h"
#include "game/story/CGameRoutine.h"
#include "game/story/records/CSceneFieldMapInput.h"
#include "tools/vexa-content/FieldContent.h"
#include "tools/vexa-content/FieldSceneContent.h"
#include "tools/vexa-content/HitMaps.h"
#include "vexa/Auxiliary/Random.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Vexa;

constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr int FRAMES = 1000;

struct FRAMETIMES
{
    std::vector<double> whole; // update, drawing and the device's execution
    std::vector<double> scene; // update and drawing recorded, before the device executes it
};

// The drawing stack, a base of its own so that it outlives the application's graphics object, which posts
// its last deletions into the stack's frame.
struct StackGround
{
    vexatest::DriverStack m_Stack{SCREENMODE{2, 800, 600, 60, false, false, false}};
};

// The application of the benchmark: the game's storage on its thread, the drawing stack on the software
// device, the real story state.
class BenchApp : public StackGround, public vexatest::StoryGameApp
{
public:
    BenchApp()
    {
        std::vector<content::GeneratedFile> files = content::FieldFiles(8);
        for (content::ContentFile& f : content::FieldSceneFiles())
        {
            content::GeneratedFile g;
            g.entry.path = f.path;
            g.entry.kind = f.kind;
            g.bytes = std::move(f.bytes);
            files.push_back(std::move(g));
        }
        for (const content::HitMapFile& hit : content::HitMapFiles())
        {
            content::GeneratedFile g;
            g.entry.path = hit.path;
            g.entry.kind = content::Kind::HitMap;
            g.bytes = hit.bytes;
            files.push_back(std::move(g));
        }
        benchsupport::WriteDemoFiles(m_Dir.Path(), files, false);
        m_Storage.Initialize();
        m_Stack.Attach(m_Graphic);
        SeedRandom(1);
        CGameRoutineImpl& story = m_Routine.GetImpl();
        story.m_pSystemData = &GetSystemData();
        story.NewGame();
        story.m_IsStarted = 1;
    }

    // Runs frames until the scene says it is ready, then the timed frames: the milliseconds of each, and
    // of its part before the device executes the drawing (the scene's update and its recorded draws).
    FRAMETIMES Time(CSceneBase& scene, const std::function<bool()>& ready)
    {
        for (int i = 0; i < 30000 && !ready(); ++i)
        {
            scene.Update();
            m_Stack.Execute();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The first frames register the textures on the device: not timed.
        for (int f = 0; f < 60; ++f)
        {
            scene.Update();
            scene.Draw(m_Graphic);
            m_Stack.Execute();
        }
        FRAMETIMES times;
        for (int f = 0; f < FRAMES; ++f)
        {
            const auto begin = std::chrono::steady_clock::now();
            scene.Update();
            scene.Draw(m_Graphic);
            const auto recorded = std::chrono::steady_clock::now();
            m_Stack.Execute();
            const auto end = std::chrono::steady_clock::now();
            times.whole.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
            times.scene.push_back(std::chrono::duration<double, std::milli>(recorded - begin).count());
        }
        return times;
    }

    vexatest::ScopedWorkingDir m_Dir;
    CStorageEx m_Storage;
};

void Print(const std::string& label, std::vector<double> ms, double goal)
{
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p99 = ms[ms.size() * 99 / 100];
    std::printf("%s: median %.3f ms, p99 %.3f ms vs BUDGET %.3f ms, ratio %.3f at p99 (goal at most %.2f)\n",
                label.c_str(), median, p99, FRAME_MS, p99 / FRAME_MS, goal);
}

// The whole frame against the goal; the scene's own part beside it, against the same budget and goal, to
// show how much of the frame is the device's execution of the drawing.
void Print(const std::string& label, const FRAMETIMES& times, double goal)
{
    Print(label, times.whole, goal);
    Print(label + "SceneOnly", times.scene, goal);
}

FRAMETIMES FieldMapFrames()
{
    BenchApp app;
    CGameRoutineImpl& story = app.m_Routine.GetImpl();
    story.PlaceHeroAtEntry(1);
    story.m_Hero.AddPartyMember(1);
    story.m_Hero.AddPartyMember(2);
    while (!story.m_NpcList.empty())
        story.RemoveNpc(story.m_NpcList.front().m_Info.m_CharaId);
    const POINT2DI hero = story.m_Hero.m_Info.GetPoint();
    for (int i = 0; i < 25; ++i)
        story.AddNpc(hero.x - 96 + 40 * (i % 5), hero.y - 80 + 40 * (i / 5), 0, 100 + i, i % 7 == 0 ? 1 : 0,
                     i % 4, 0, 4);
    auto scene = boost::make_shared<CSceneFieldMap>();
    scene->m_pApp = &app;
    auto input = boost::make_shared<CSceneFieldMapInput>();
    input->m_MapIndex = 1;
    input->m_BGMNo = -1;
    scene->Initialize(input);
    CSceneFieldMapImpl& impl = scene->GetImpl();
    return app.Time(*scene, [&impl] { return impl.m_State == CSceneFieldMapImpl::STATE_WALK; });
}

FRAMETIMES FieldSelectFrames()
{
    BenchApp app;
    CGameRoutineImpl& story = app.m_Routine.GetImpl();
    story.PlaceHeroAtEntry(1);
    story.m_StoryVariables[0] = 9999;
    boost::shared_ptr<CSceneFieldSelectInput> input;
    story.MakeFieldSelectInput(input);
    input->m_CharaIds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    input->m_FieldCountdown = 3;
    auto scene = boost::make_shared<CSceneFieldSelect>();
    scene->m_pApp = &app;
    scene->Initialize(input);
    CSceneFieldSelectImpl& impl = scene->GetImpl();
    std::printf("field select: %zu markers, %zu characters\n", input->m_Markers.size(),
                input->m_CharaIds.size());
    return app.Time(*scene, [&impl] { return impl.m_Frame > 0; });
}
} // namespace

int main()
{
    Print("FieldMapFrame", FieldMapFrames(), 0.35);
    Print("FieldSelectFrame", FieldSelectFrames(), 0.25);
    return 0;
}
