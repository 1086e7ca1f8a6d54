/*
 * Keeps the latest mouse position and buttons in atomics, filled by SampleMouse from the display
 * server or by SetScriptedMouse, and passes text input, cursor and input-rectangle requests on to
 * SDL. The first scripted call turns SampleMouse off for the rest of the process, since g_Scripted
 * is never reset.
 */
#include "platform/window/Input.h"

#include "platform/window/InputTranslation.h"

#include "platform/ime/InputMethod.h"

#include <SDL.h>
#include <atomic>

namespace platform::window
{

namespace
{
std::atomic<int> g_MouseX{0};
std::atomic<int> g_MouseY{0};
std::atomic<std::uint32_t> g_MouseButtons{0};
// Once a script drives the mouse, the display server's pointer is no longer sampled.
std::atomic<bool> g_Scripted{false};
} // namespace

void SetScriptedMouse(int x, int y, std::uint32_t buttons)
{
    g_Scripted = true;
    g_MouseX.store(x, std::memory_order_relaxed);
    g_MouseY.store(y, std::memory_order_relaxed);
    g_MouseButtons.store(buttons, std::memory_order_relaxed);
}

MouseSample GetMouseSample()
{
    MouseSample sample;
    sample.x = g_MouseX.load(std::memory_order_relaxed);
    sample.y = g_MouseY.load(std::memory_order_relaxed);
    sample.buttons = g_MouseButtons.load(std::memory_order_relaxed);
    return sample;
}

void SampleMouse(SDL_Window* window)
{
    if (window == nullptr || g_Scripted.load())
        return;
    int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
    // Subtracting the window position gives client coordinates: a pointer at 500 with the window
    // at 480 gives 20, and one to the left of the window gives a negative x.
    const Uint32 state = SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(window, &windowX, &windowY);
    std::uint32_t buttons = 0;
    // SDL's mask has middle as 2 and right as 4, so the bits are mapped one by one to right 2 and
    // middle 4.
    if (state & SDL_BUTTON(SDL_BUTTON_LEFT))
        buttons |= 1u;
    if (state & SDL_BUTTON(SDL_BUTTON_RIGHT))
        buttons |= 2u;
    if (state & SDL_BUTTON(SDL_BUTTON_MIDDLE))
        buttons |= 4u;
    g_MouseX.store(globalX - windowX, std::memory_order_relaxed);
    g_MouseY.store(globalY - windowY, std::memory_order_relaxed);
    g_MouseButtons.store(buttons, std::memory_order_relaxed);
}

void StartTextInput()
{
    SDL_StartTextInput();
}

void StopTextInput()
{
    SDL_StopTextInput();
}

} // namespace platform::window

namespace platform::window
{

void ShowCursor(bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void ApplyInputRect()
{
    int x = 0, y = 0, w = 0, h = 0;
    // False leaves SDL's current rectangle in place.
    if (!ime::TakeInputRect(x, y, w, h))
        return;
    SDL_Rect rect{x, y, w, h};
    SDL_SetTextInputRect(&rect);
}

} // namespace platform::window
