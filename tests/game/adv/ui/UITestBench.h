#pragma once
// What the adventure window tests share: a graphics object recording into a frame of its own (glyphs
// of no shape), a mouse and keyboard on fake drivers, and text helpers.

#include "fixtures/TestSupport.h"
#include "game/adv/ui/CTextWindow.h"
#include "support/FakeInputDrivers.h"
#include "support/XmlElement.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/GUI/CGUIManager.h"
#include "vexa/Graphic/DrawingTestSupport.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace uitest
{

// A mouse driver with both buttons.
class MouseDriver : public vexatest::FakeMouseDriver
{
public:
    bool right = false;
    void GetState(std::vector<int>& positions, Vexa::MouseButtonBits& buttons) override
    {
        FakeMouseDriver::GetState(positions, buttons);
        buttons.set(1, right);
    }
};

struct Bench
{
    drawingtest::Graphics g;
    boost::shared_ptr<MouseDriver> mouseDriver = boost::make_shared<MouseDriver>();
    boost::shared_ptr<vexatest::FakeKeybordDriver> keyDriver =
        boost::make_shared<vexatest::FakeKeybordDriver>();
    Vexa::CMouse mouse;
    Vexa::CKeybord keybord;

    Bench()
    {
        Vexa::CGUIManager::InputText().clear();
        mouse.Initialize(mouseDriver);
        keybord.Initialize(keyDriver, boost::shared_ptr<Vexa::ICharCodeDriver>());
    }

    // The input of one frame; the window under test is updated by the caller.
    void Input()
    {
        mouse.UpdateFrame();
        keybord.UpdateFrame();
    }
    void Move(int x, int y)
    {
        mouseDriver->x = x;
        mouseDriver->y = y;
    }
    void Key(int vk, bool down) { keyDriver->keys.set(static_cast<std::size_t>(vk), down); }
};

// A test of one window: Frame() reads one frame's input, then Step() updates the window.
struct WindowTest : ::testing::Test
{
    Bench bench;

    virtual void Step() = 0;
    void Frame()
    {
        bench.Input();
        Step();
    }
    void MoveTo(int x, int y)
    {
        bench.Move(x, y);
        Frame();
    }
    void Click()
    {
        bench.mouseDriver->left = true;
        Frame();
        bench.mouseDriver->left = false;
        Frame();
    }
    // The keys pressed together for a frame, then released for one.
    void Press(const std::vector<unsigned char>& keys)
    {
        for (unsigned char vk : keys)
            bench.Key(vk, true);
        Frame();
        for (unsigned char vk : keys)
            bench.Key(vk, false);
        Frame();
    }
    // The id of the focused part; -1 for none.
    static int FocusOf(const Vexa::CGUIManager& manager)
    {
        const Vexa::IGUIParts* focus = manager.GetFocusParts();
        return focus ? focus->GetID() : -1;
    }
};

// A page laid out and set the way the engine does it: cleared, measured in the current fonts, set.
inline void SetPage(CTextWindow& window, const Vexa::mstring& text)
{
    window.Clear();
    std::vector<CTextWindow::TEXTDATA> runs(1);
    runs[0].textFont = window.GetTextFont();
    runs[0].rubyFont = window.GetRubyFont();
    runs[0].text = text;
    window.CalcLayout(window.GetNameFont(), window.m_Name, runs);
    window.SetText(text);
}

// The number of primitives drawn into the frame.
inline int DrawCalls(const Vexa::RENDERFRAME& frame)
{
    int calls = 0;
    for (const std::string& line : drawingtest::Describe(frame))
        calls += line.rfind("DP ", 0) == 0 ? 1 : 0;
    return calls;
}

inline Vexa::mstring A(const char* text)
{
    return Vexa::String::FromASCII(text);
}

// An engine string from Shift-JIS bytes given in hex.
inline Vexa::mstring SJIS(const std::string& hex)
{
    return Vexa::String::FromSJIS(vexatest::Hex(hex));
}

inline std::string Bytes(const Vexa::mstring& text)
{
    return Vexa::String::ToSJIS(text);
}

using vexatest::LoadElement;
using vexatest::SaveElement;

} // namespace uitest
