/*
 * Merges two sources of mouse state into one poll. OnMessage folds window messages into atomics,
 * and GetState combines these with a fresh pointer sample. Initialize clears the stored state
 * before it registers the hook, so no message is counted and then wiped.
 */
#include "vexa/Input/CMouseDriverWindowsMSG.h"

#include "platform/window/Input.h"
#include "platform/window/WindowThread.h"

namespace Vexa
{

void CMouseDriverWindowsMSG::Initialize()
{
    m_Wheel = 0;
    m_Middle = false;
    m_Latched = 0;
    m_DisplayCounter = 0;
    RegisterHook(0);
}

void CMouseDriverWindowsMSG::GetState(std::vector<int>& positions, MouseButtonBits& buttons)
{
    const platform::window::MouseSample sample = platform::window::GetMouseSample();
    positions.resize(3);
    positions[0] = sample.x;
    positions[1] = sample.y;
    positions[2] = m_Wheel.load(std::memory_order_relaxed);
    // A latched press is ORed into the sample: sample 0 with latch 1 reads as left down once, and
    // the next game thread poll reads 0.
    std::uint32_t bits = sample.buttons & 3u;
    // The window thread's own look (the cursor check) leaves a latched press for the game thread.
    if (platform::window::IsWindowThread())
        bits |= m_Latched.load(std::memory_order_relaxed);
    else
        bits |= m_Latched.exchange(0, std::memory_order_relaxed);
    buttons.reset();
    buttons.set(0, (bits & 1u) != 0);
    buttons.set(1, (bits & 2u) != 0);
    buttons.set(2, m_Middle.load(std::memory_order_relaxed));
}

void CMouseDriverWindowsMSG::SetCursorVisible(bool visible)
{
    // Calls count up and down: from 0, two hides and one show give -1, still hidden.
    m_DisplayCounter += visible ? 1 : -1;
    platform::window::ShowCursor(m_DisplayCounter >= 0);
}

bool CMouseDriverWindowsMSG::OnMessage(CWindowsMessage& message)
{
    switch (message.message)
    {
    case WM_LBUTTONDOWN:
        m_Latched.fetch_or(1u, std::memory_order_relaxed);
        break;
    case WM_RBUTTONDOWN:
        m_Latched.fetch_or(2u, std::memory_order_relaxed);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        // wParam holds the button state after the event, so one test serves both press and
        // release.
        m_Middle = (message.wParam & MK_MBUTTON) != 0;
        break;
    case WM_MOUSEWHEEL:
        // The high word is signed; without the cast a step of -120 would add 65416.
        m_Wheel.fetch_add(static_cast<std::int16_t>((message.wParam >> 16) & 0xFFFF),
                          std::memory_order_relaxed);
        break;
    default:
        break;
    }
    return true;
}

} // namespace Vexa
