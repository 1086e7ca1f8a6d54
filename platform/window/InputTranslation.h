#pragma once
// Inside platform/window: SDL input events to window messages.

#include "platform/window/WindowMessage.h"

#include <SDL.h>

namespace platform::window
{

inline constexpr int MAX_TRANSLATED_MESSAGES = 8;

// Fills out with the messages for one SDL event and returns how many.
int TranslateInputEvent(const SDL_Event& event, WindowHandle window, WindowMessage* out);

} // namespace platform::window

namespace platform::window
{

// Handles one SDL event as the pump does (window thread).
void HandleEvent(const SDL_Event& event);

// Input scripts set the mouse instead of the display server.
void SetScriptedMouse(int x, int y, std::uint32_t buttons);

} // namespace platform::window
