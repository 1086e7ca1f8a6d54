#pragma once
// Inside platform/window: SDL input events to window messages.

#include "platform/window/WindowMessage.h"

#include <SDL.h>

namespace platform::window
{

inline constexpr int MAX_TRANSLATED_MESSAGES = 8;

// The Windows virtual-key code of a key, 0 for keys without one.
int ToVirtualKey(const SDL_Keysym& key);

// Fills out with the messages for one SDL event and returns how many. Keys become WM_KEYDOWN and
// WM_KEYUP (WM_SYSKEYDOWN and WM_SYSKEYUP for Alt, F10 and keys pressed with Alt); Backspace, Tab,
// Return and Esc presses (repeats too) also give WM_CHAR 8, 9, 13 and 27. Typed text in CP932 is one
// WM_CHAR when it is a single single-byte character typed without composition, else the confirmed
// string of the input method (WM_IME_COMPOSITION with GCS_RESULTSTR, the string in platform::ime);
// characters CP932 lacks are dropped. Composition updates give WM_IME_STARTCOMPOSITION,
// WM_IME_COMPOSITION with GCS_COMPSTR and WM_IME_ENDCOMPOSITION.
int TranslateInputEvent(const SDL_Event& event, WindowHandle window, WindowMessage* out);

} // namespace platform::window

namespace platform::window
{

// Handles one SDL event as the pump does (window thread).
void HandleEvent(const SDL_Event& event);

// Input scripts set the mouse instead of the display server.
void SetScriptedMouse(int x, int y, std::uint32_t buttons);

} // namespace platform::window
