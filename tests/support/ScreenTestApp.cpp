/*
 * Drives one scene frame by frame, with fake mouse and keyboard drivers in place of real devices.
 * The constructor wires graphics, storage and input to objects the test holds; Open then gives the
 * scene its application and input and lets Settle run frames while the storage core works. Press,
 * MoveTo and the clicks change the fake drivers' state and go through Frame, so that the scene
 * meets each change as the input of a frame.
 */
#include "support/ScreenTestApp.h"

#include "vexa/Graphic/DrawingTestSupport.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"

#include <boost/make_shared.hpp>
#include <chrono>
#include <thread>

namespace vexatest
{

ScreenTestApp::ScreenTestApp()
    : m_Fonts(boost::make_shared<Vexa::CFontDriverWindows>(boost::make_shared<drawingtest::BlankGlyphs>())),
      m_Storage(std::make_unique<Vexa::CStorage>()), m_MouseDriver(boost::make_shared<FakeMouseDriver>()),
      m_KeyDriver(boost::make_shared<FakeKeybordDriver>())
{
    m_Graphic.Initialize(Vexa::SCREENMODE{2, 800, 600, 60, false, false, false}, &m_Frame, m_Fonts);
    m_Storage->Initialize();
    m_Mouse.Initialize(m_MouseDriver);
    m_Keybord.Initialize(m_KeyDriver, nullptr);
    Vexa::CGUIManager::InputText().clear();
}

ScreenTestApp::~ScreenTestApp()
{
    // This reference to the scene goes while the application it points to through m_pApp is still
    // whole.
    m_Scene.reset();
}

void ScreenTestApp::Open(const boost::shared_ptr<CSceneBase>& scene,
                         const boost::shared_ptr<Vexa::ISceneInput>& input)
{
    m_Scene = scene;
    m_Scene->m_pApp = this;
    m_Scene->Initialize(input);
    Settle();
}

void ScreenTestApp::Settle()
{
    // The loads finish (or fail) on the storage thread; a frame without input polls them.
    for (int i = 0; i < 50; ++i)
    {
        Frame();
        // An idle core ends the wait early; otherwise the loop gives up without an error after 50
        // frames and at least 100 ms of sleep.
        if (m_Storage->GetCore().IsIdle())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The core can turn idle after the frame above has polled, so one more frame lets the scene
    // pick up the last results.
    Frame();
}

void ScreenTestApp::Frame()
{
    m_Frame.messages.clear();
    m_Mouse.UpdateFrame();
    m_Keybord.UpdateFrame();
    // Input is polled even without a scene or after it has finished; just the update is left out.
    if (m_Scene && !m_Scene->m_IsFinished)
        m_Scene->Update();
}

void ScreenTestApp::Frames(int n)
{
    for (int i = 0; i < n; ++i)
        Frame();
}

void ScreenTestApp::Press(std::initializer_list<int> keys)
{
    // All keys go down before the frame runs, so a combination arrives in one frame.
    for (const int k : keys)
        m_KeyDriver->keys.set(static_cast<std::size_t>(k));
    Frame();
    for (const int k : keys)
        m_KeyDriver->keys.reset(static_cast<std::size_t>(k));
    Frame();
}

void ScreenTestApp::MoveTo(int x, int y)
{
    m_MouseDriver->x = x;
    m_MouseDriver->y = y;
    Frame();
}

void ScreenTestApp::Click()
{
    m_MouseDriver->left = true;
    Frame();
    m_MouseDriver->left = false;
    Frame();
}

void ScreenTestApp::RightClick()
{
    m_MouseDriver->right = true;
    Frame();
    m_MouseDriver->right = false;
    Frame();
}

void ScreenTestApp::Cancel(int way, int x, int y)
{
    if (way == 0)
        Press({27});
    else if (way == 1)
        RightClick();
    else
    {
        MoveTo(x, y);
        // Sounds from before the call that were not yet taken are dropped here too.
        TakeSounds();
        Click();
    }
}

std::vector<int> ScreenTestApp::TakeSounds()
{
    std::vector<int> sounds;
    sounds.swap(m_Sounds);
    return sounds;
}

std::array<bool, 4> ArrowOf(int vk)
{
    std::array<bool, 4> arrows{};
    // The slots do not follow the key codes: 39 sets slot 1 and 38 sets slot 2. Another key leaves
    // all four false.
    switch (vk)
    {
    case 37:
        arrows[0] = true;
        break;
    case 39:
        arrows[1] = true;
        break;
    case 38:
        arrows[2] = true;
        break;
    case 40:
        arrows[3] = true;
        break;
    default:
        break;
    }
    return arrows;
}

int FocusOf(const Vexa::CGUIManager& manager)
{
    const Vexa::IGUIParts* focus = manager.GetFocusParts();
    return focus ? focus->GetID() : -1;
}

} // namespace vexatest
