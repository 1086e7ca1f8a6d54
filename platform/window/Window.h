#pragma once
// The one SDL2 window of the program and its message pump, on the main thread (the window thread).
// Every SDL event that concerns the window becomes a WindowMessage with the Windows number the
// engine expects and is handed to the window procedure set with SetWindowProc:
// - window close and SDL_QUIT: WM_CLOSE (DefWindowProc destroys the window, as Windows does);
// - focus gained or lost: WM_ACTIVATEAPP and WM_ACTIVATE (high word: the window is minimised);
// - exposure: WM_PAINT, with BeginPaint giving the area to draw;
// - maximise: SDL reports it after the fact, so it is sent as WM_SYSCOMMAND SC_MAXIMIZE and the window
//   is restored again unless the message reached DefWindowProc;
// - keys, characters, mouse and IME: see Input.h.
// PostQuitMessage queues an SDL user event of our own carrying the exit code; PumpMessages stops at it.

#include "platform/window/WindowMessage.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform::window
{

using WindowProc = std::function<std::intptr_t(WindowMessage&)>;

enum class WindowStyle
{
    Fixed,     // caption and boxes, not resizable
    Resizable, // caption, boxes and a sizing frame
    Borderless
};

// The x or y that lets the window system choose the place (CW_USEDEFAULT).
inline constexpr int DEFAULT_POSITION = static_cast<int>(0x80000000u);

void SetWindowProc(WindowProc proc);
std::intptr_t DefWindowProc(WindowMessage& message);

// SDL falls back to an invisible driver by itself when there is no display; outside the test mode a
// window nobody can see is a program that seems to hang, so that choice counts as no display. Video
// must be initialised.
bool IsUnaskedInvisibleDriver();

// What CreateMainWindow says when SDL found no display and chose an invisible driver by itself.
inline constexpr const char* NO_DISPLAY_MESSAGE =
    "no display found: run the program under X or Wayland, or through xvfb-run, or set VEXA_TEST_MODE=1 "
    "(with SDL_VIDEODRIVER=dummy) for a headless run";

// Creates the window, hidden; 0 when it cannot be created, with the reason in GetCreateError. Outside
// the test mode an invisible video driver that the user did not ask for (SDL_VIDEODRIVER) counts as no
// display. The caption is UTF-8.
WindowHandle CreateMainWindow(const std::string& caption, int x, int y, int clientWidth, int clientHeight,
                              WindowStyle style);
// Why the last CreateMainWindow returned 0 (empty after a success).
std::string GetCreateError();
void DestroyMainWindow(WindowHandle window);
bool IsWindow(WindowHandle window);
void SetClientSize(WindowHandle window, int clientWidth, int clientHeight);
void SetStyle(WindowHandle window, WindowStyle style);
bool GetClientSize(WindowHandle window, int& width, int& height);
std::string GetCaption(WindowHandle window);
// Shows the window; it will be painted.
void ShowWindow(WindowHandle window);
// Raises the window and activates it; the activation messages are sent before this returns, as the
// window system sends them while a window is brought to the front.
void SetForegroundWindow(WindowHandle window);
// The area to paint (the whole client area once the window is exposed); false when there is none.
// The window counts as painted afterwards.
bool BeginPaint(WindowHandle window, int& width, int& height);

// Sends a message to the window procedure at once (window thread).
std::intptr_t SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam);

// Drops every event left from an earlier run of the pump (a stale quit, say).
void ResetMessageQueue();
void PostQuitMessage(int exitCode);
// Dispatches every waiting event; false, with the exit code, once the quit event is taken.
bool PumpMessages(int& exitCode);
// Asks for the program to close as the window's close box does (tests and input scripts).
void PostCloseRequest();

// SDL's number of the main window, which its window events carry (0 while there is none).
std::uint32_t GetMainWindowId();

// The name of SDL's video driver in use ("x11", "dummy" ...), empty before a window was created.
std::string GetVideoDriverName();
// Whether the window is a window of a real display server (X11 or Wayland), shown on it.
bool IsOnDisplayServer(WindowHandle window);

} // namespace platform::window
