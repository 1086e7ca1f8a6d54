/*
 * Drives a title scene one frame at a time on the scene manager: the helpers set the fake drivers'
 * state and then call Frame, which takes it through the input objects to the manager. StartTitle
 * has to come before the helpers that look at the title, because Title searches the manager's
 * stack and throws when the scene is not there. Presses and clicks last two frames, one down and
 * one up, so that the scene sees both edges.
 */
#include "TitleTestApp.h"

#include "support/DemoHitMaps.h"

#include <chrono>
#include <thread>

namespace titletest
{

TitleApp::TitleApp()
{
    // The one file the folder holds: the front yard's hit map, on which the story state stands the
    // backdrop's characters.
    vexatest::WriteDemoHitMaps(m_Dir.Path(), 1);
    m_Storage.Initialize();
    m_Mouse.Initialize(m_MouseDriver);
    m_Keybord.Initialize(m_KeyDriver, nullptr);
    m_Manager.SetFactory(&CreateGameScene);
    Vexa::CGUIManager::InputText().clear();
}

TitleApp::~TitleApp()
{
    // Clears the global only while it still points at this application's routine, which is about
    // to be destroyed; a pointer set by somebody else stays.
    if (g_pGameRoutine == &m_Routine)
        g_pGameRoutine = nullptr;
}

void TitleApp::StartTitle(int introLength)
{
    m_Manager.ReplaceTopScene(SCENE_TITTLE, nullptr);
    // The loads fail on the storage thread; bounded, so that a fault cannot hang the test.
    for (int i = 0; i < 5000 && Title().m_State == CSceneTittleImpl::STATE_LOADING; ++i)
    {
        Frame();
        if (Title().m_State == CSceneTittleImpl::STATE_LOADING)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Title().m_IntroLength = introLength;
    m_Sounds.clear();
}

void TitleApp::Frame()
{
    m_Mouse.UpdateFrame();
    m_Keybord.UpdateFrame();
    m_Manager.Update();
}

void TitleApp::RunToFrame(int frame)
{
    // The counter is tested before each update, so the loop stops with the wanted frame still to
    // be handled: after RunToFrame(246) the next Frame is the one that sees 246. A frame already
    // passed runs nothing.
    for (int i = 0; i < 10000 && Title().m_State == CSceneTittleImpl::STATE_INTRO && Title().m_Frame < frame;
         ++i)
        Frame();
}

void TitleApp::Press(std::initializer_list<int> keys)
{
    for (const int k : keys)
        m_KeyDriver->keys.set(static_cast<std::size_t>(k));
    Frame();
    m_KeyDriver->keys.reset();
    Frame();
}

void TitleApp::MoveTo(int x, int y)
{
    m_MouseDriver->x = x;
    m_MouseDriver->y = y;
    Frame();
}

void TitleApp::Click(int x, int y)
{
    // The move has a frame of its own, so the pointer is already over the button when the press
    // arrives.
    MoveTo(x, y);
    m_MouseDriver->left = true;
    Frame();
    m_MouseDriver->left = false;
    Frame();
}

void TitleApp::RightClick()
{
    m_MouseDriver->right = true;
    Frame();
    m_MouseDriver->right = false;
    Frame();
}

std::vector<int> TitleApp::StackIds() const
{
    std::vector<int> ids;
    for (const auto& entry : m_Manager.GetStack())
        ids.push_back(entry.id);
    return ids;
}

CSceneTittleImpl& TitleApp::Title()
{
    for (const auto& entry : m_Manager.GetStack())
        if (entry.id == SCENE_TITTLE)
            return dynamic_cast<CSceneTittle&>(*entry.scene).GetImpl();
    throw std::runtime_error("no title on the stack");
}

int TitleApp::FocusId()
{
    Vexa::IGUIParts* focus = Title().m_GUI.GetFocusParts();
    return focus != nullptr ? focus->GetID() : -1;
}

} // namespace titletest
