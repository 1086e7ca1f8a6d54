#pragma once
// Mouse driver: the position and the left and right buttons come from the window thread's sample of
// the pointer (client coordinates, outside the window too); the middle button and the wheel come from
// window messages. A left or right press seen as a message is kept until the game thread has read it
// once, so a click shorter than a frame (a touchpad tap) is not lost.

#include "vexa/FrameWork/Windows/IMessageHook.h"
#include "vexa/Input/IMouseDriver.h"

#include <atomic>
#include <cstdint>

namespace Vexa
{

class CMouseDriverWindowsMSG : public IMessageHook, public IMouseDriver
{
public:
    explicit CMouseDriverWindowsMSG(HWND window) : m_Window(window) {}

    void Initialize() override;
    void Finalize() override {}
    void GetState(std::vector<int>& positions, MouseButtonBits& buttons) override;
    int GetPositionCount() override { return 3; }
    int GetButtonCount() override { return 3; }
    void SetCursorVisible(bool visible) override;
    bool IsCursorVisible() override { return m_DisplayCounter >= 0; }

    bool OnMessage(CWindowsMessage& message) override;

private:
    HWND m_Window;
    std::atomic<int> m_Wheel{0};
    std::atomic<bool> m_Middle{false};
    std::atomic<std::uint32_t> m_Latched{0}; // bit 0 left, bit 1 right
    int m_DisplayCounter = 0;
};

} // namespace Vexa
