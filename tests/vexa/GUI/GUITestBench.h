/*
 * Turns driver states set by a test into a log of manager messages that can be compared with a
 * list. MoveTo, Press and Release change the mouse state and step one frame themselves. Key only
 * changes the state, so a Frame call must follow it. Messages pile up in the log until Take
 * removes them.
 */
#pragma once
// A screen for GUI tests: fake input drivers under a real CMouse and CKeybord, one manager, and a
// recording message function. Frame() advances one frame as the game does (input, then the manager).

#include "vexa/GUI/CGUIManager.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"

#include "support/FakeInputDrivers.h"

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

namespace vexatest
{

// The graphics object is only passed through to listeners here; these never touch it.
inline Vexa::CGraphic& NoGraphic()
{
    // No graphics object is constructed here. The reference covers raw static bytes, so it may be
    // handed on but not used.
    alignas(64) static unsigned char storage[64];
    return *reinterpret_cast<Vexa::CGraphic*>(storage);
}

struct GUIBench
{
    boost::shared_ptr<FakeMouseDriver> mouseDriver = boost::make_shared<FakeMouseDriver>();
    boost::shared_ptr<FakeKeybordDriver> keyDriver = boost::make_shared<FakeKeybordDriver>();
    Vexa::CMouse mouse;
    Vexa::CKeybord keybord;
    // Declared after the input objects it points to, so it is destroyed first and can still detach
    // from the keyboard.
    Vexa::CGUIManager manager;
    std::vector<std::string> log;

    GUIBench()
    {
        // The text queue is static and shared between managers; clearing it keeps characters left
        // by an earlier test out of this one.
        Vexa::CGUIManager::InputText().clear();
        mouse.Initialize(mouseDriver);
        keybord.Initialize(keyDriver, boost::shared_ptr<Vexa::ICharCodeDriver>());
        manager.Initialize(&mouse, &keybord, nullptr);
        // The lambda captures this, so a bench must not be copied or moved.
        manager.SetMessageFunction([this](unsigned int id, Vexa::GUIMESSAGE m)
                                   { log.push_back(Name(id, m)); });
    }

    static std::string Name(unsigned int id, Vexa::GUIMESSAGE m)
    {
        // A message without a case below is still logged, as "?", and so shows up in a comparison.
        const char* name = "?";
        switch (m)
        {
        case Vexa::GUIMESSAGE_MOUSEIN:
            name = "MOUSEIN";
            break;
        case Vexa::GUIMESSAGE_MOUSEOUT:
            name = "MOUSEOUT";
            break;
        case Vexa::GUIMESSAGE_FOCUSIN:
            name = "FOCUSIN";
            break;
        case Vexa::GUIMESSAGE_FOCUSOUT:
            name = "FOCUSOUT";
            break;
        case Vexa::GUIMESSAGE_BUTTONUP:
            name = "BUTTONUP";
            break;
        case Vexa::GUIMESSAGE_BUTTONDOWN:
            name = "BUTTONDOWN";
            break;
        case Vexa::GUIMESSAGE_BUTTONCLICK:
            name = "BUTTONCLICK";
            break;
        case Vexa::GUIMESSAGE_SLIDERCHANGE:
            name = "SLIDERCHANGE";
            break;
        case Vexa::GUIMESSAGE_CHECKCHANGE:
            name = "CHECKCHANGE";
            break;
        case Vexa::GUIMESSAGE_RADIOSELECT:
            name = "RADIOSELECT";
            break;
        case Vexa::GUIMESSAGE_TEXTBOXCHANGE:
            name = "TEXTBOXCHANGE";
            break;
        }
        return std::to_string(id) + " " + name;
    }

    void Frame()
    {
        // The manager reads both input objects; updating it first would make it see changes a
        // frame late.
        mouse.UpdateFrame();
        keybord.UpdateFrame();
        manager.UpdateFrame();
    }
    void MoveTo(int x, int y)
    {
        mouseDriver->x = x;
        mouseDriver->y = y;
        Frame();
    }
    void Press()
    {
        mouseDriver->left = true;
        Frame();
    }
    void Release()
    {
        mouseDriver->left = false;
        Frame();
    }
    void Key(int vk, bool down) { keyDriver->keys.set(static_cast<std::size_t>(vk), down); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        // Swapping with an empty vector returns the messages and clears the log in one step.
        out.swap(log);
        return out;
    }
};

} // namespace vexatest
