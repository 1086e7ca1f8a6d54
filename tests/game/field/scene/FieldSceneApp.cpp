/*
 * Runs the field map and field select scenes one pass at a time, with input set by the calling
 * test. The input helpers write into the fake drivers, and the scenes see such a change only when
 * Frame polls the drivers and then updates the manager. NewStory prepares the state that an opened
 * scene runs on. The open helpers replace the top scene and pump frames until it is ready, and the
 * accessors then look the scene up on the manager's stack.
 */
#include "FieldSceneApp.h"

#include "support/DemoHitMaps.h"

#include "vexa/GUI/CGUIManager.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace fieldscenetest
{

FieldSceneApp::FieldSceneApp()
{
    vexatest::WriteDemoHitMaps(m_Bench.dir.Path());
    m_Mouse.Initialize(m_MouseDriver);
    m_Keybord.Initialize(m_KeyDriver, nullptr);
    m_Manager.SetFactory(&CreateGameScene);
    // The input text is reached through the class, not through this object, so text left by an
    // earlier test would otherwise carry over.
    Vexa::CGUIManager::InputText().clear();
    Story().m_pSystemData = &GetSystemData();
}

FieldSceneApp::~FieldSceneApp()
{
    // The global may point at another routine by now; it is cleared only when it would dangle once
    // m_Routine is gone.
    if (g_pGameRoutine == &m_Routine)
        g_pGameRoutine = nullptr;
}

void FieldSceneApp::NewStory(int mapIndex, bool withNpcs)
{
    CGameRoutineImpl& story = Story();
    story.NewGame();
    story.m_IsStarted = 1;
    story.PlaceHeroAtEntry(mapIndex);
    // Removes by the front entry's id until the list is empty, so no iterator is held across a
    // removal.
    if (!withNpcs)
        while (!story.m_NpcList.empty())
            story.RemoveNpc(story.m_NpcList.front().m_Info.m_CharaId);
}

// Runs a frame before each check, so ready is first asked after one update. With 5000 passes of at
// least 1 ms sleep, giving up takes at least 5 seconds.
bool FieldSceneApp::WaitReady(const std::function<bool()>& ready)
{
    // The loads finish (or fail) on the storage thread; bounded, so that a fault cannot hang the test.
    for (int i = 0; i < 5000; ++i)
    {
        Frame();
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void FieldSceneApp::OpenFieldMap(int mapIndex, int bgmNo, bool exitsEnabled)
{
    auto input = boost::make_shared<CSceneFieldMapInput>();
    input->m_MapIndex = mapIndex;
    input->m_BGMNo = bgmNo;
    input->m_ExitEnabled = exitsEnabled ? 1 : 0;
    m_Routine.SetLastSceneId(SCENE_FIELDMAP);
    m_Manager.ReplaceTopScene(SCENE_FIELDMAP, input);
    if (!WaitReady([this] { return FieldMap().m_State == CSceneFieldMapImpl::STATE_WALK; }))
        throw std::runtime_error("the field map did not get ready");
    // Drops the sounds recorded while loading, so a test finds only those it causes itself.
    m_Sounds.clear();
}

void FieldSceneApp::OpenFieldSelect(const boost::shared_ptr<CSceneFieldSelectInput>& input)
{
    m_Routine.SetLastSceneId(SCENE_FIELDSELECT);
    m_Manager.ReplaceTopScene(SCENE_FIELDSELECT, input);
    if (!WaitReady([this] { return FieldSelect().m_Frame > 0; }))
        throw std::runtime_error("the field select did not get ready");
    m_Sounds.clear();
}

void FieldSceneApp::Frame()
{
    m_Bench.Clear();
    m_Mouse.UpdateFrame();
    m_Keybord.UpdateFrame();
    m_Manager.Update();
}

void FieldSceneApp::Frames(int n)
{
    for (int i = 0; i < n; ++i)
        Frame();
}

void FieldSceneApp::Hold(std::initializer_list<int> keys)
{
    for (const int k : keys)
        m_KeyDriver->keys.set(static_cast<std::size_t>(k));
}

void FieldSceneApp::Release()
{
    m_KeyDriver->keys.reset();
}

// The second frame lets the scene see the keys up, so the next Press counts as a new one. Release
// also lets go of keys held earlier with Hold.
void FieldSceneApp::Press(std::initializer_list<int> keys)
{
    Hold(keys);
    Frame();
    Release();
    Frame();
}

void FieldSceneApp::MoveTo(int x, int y)
{
    m_MouseDriver->x = x;
    m_MouseDriver->y = y;
    Frame();
}

// Takes three frames: the move, the button down, the button up.
void FieldSceneApp::Click(int x, int y)
{
    MoveTo(x, y);
    m_MouseDriver->left = true;
    Frame();
    m_MouseDriver->left = false;
    Frame();
}

void FieldSceneApp::RightClick()
{
    m_MouseDriver->right = true;
    Frame();
    m_MouseDriver->right = false;
    Frame();
}

std::vector<int> FieldSceneApp::StackIds() const
{
    std::vector<int> ids;
    for (const auto& entry : m_Manager.GetStack())
        ids.push_back(entry.id);
    return ids;
}

CSceneFieldMapImpl& FieldSceneApp::FieldMap()
{
    for (const auto& entry : m_Manager.GetStack())
        if (entry.id == SCENE_FIELDMAP)
            return dynamic_cast<CSceneFieldMap&>(*entry.scene).GetImpl();
    throw std::runtime_error("no field map on the stack");
}

CSceneFieldSelectImpl& FieldSceneApp::FieldSelect()
{
    for (const auto& entry : m_Manager.GetStack())
        if (entry.id == SCENE_FIELDSELECT)
            return dynamic_cast<CSceneFieldSelect&>(*entry.scene).GetImpl();
    throw std::runtime_error("no field select on the stack");
}

// Draws without a Frame, so neither input nor scene state advances.
std::vector<fieldtest::DRAW> FieldSceneApp::DrawnFrame()
{
    m_Bench.Clear();
    for (const auto& entry : m_Manager.GetStack())
        entry.scene->Draw(m_Bench.graphic);
    return m_Bench.Draws();
}

} // namespace fieldscenetest
