/*
 * Keeps the program's main window in g_Main and turns SDL events into Windows-style messages.
 * PumpMessages takes events off SDL's queue and passes them to HandleEvent, which sends window
 * events through Send and input through TranslateInputEvent; both end in Dispatch, which calls the
 * procedure that was set or else DefWindowProc. Handlers run inside these calls and may destroy
 * the window, so state is read again from g_Main after a message. Functions that take a handle
 * compare it with the current one, which makes calls with an old handle harmless no-ops.
 */
#include "platform/window/Window.h"

#include "platform/window/Input.h"
#include "platform/window/InputTranslation.h"
#include "platform/window/WindowThread.h"

#include "platform/system/TestMode.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::window
{

namespace
{
// A default-constructed record means no window; assigning one resets the handle and all flags
// together.
struct MainWindow
{
    SDL_Window* window = nullptr;
    WindowHandle handle = 0;
    std::uint32_t sdlId = 0;
    // Set when the window is shown or exposed, cleared by BeginPaint or at the end of Paint.
    bool paintPending = false;
    // The activation last announced, so that a repeated focus report sends nothing.
    bool active = false;
    // True only while Maximised waits for its message to come back; DefWindowProc clears it to say
    // the window may stay maximised.
    bool restorePending = false;
};

MainWindow g_Main;
WindowProc g_Proc;
std::uint32_t g_QuitEvent = 0;
// Pairs the one video start of CreateMainWindow with one SDL_QuitSubSystem in DestroyMainWindow.
bool g_VideoStarted = false;
// Handles are never reused, so a message for an old window is never taken for the new one.
WindowHandle g_LastHandle = 0;
std::string g_CreateError;

} // namespace

bool IsUnaskedInvisibleDriver()
{
    if (platform::system::GetTestOptions().enabled)
        return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // An SDL_VIDEODRIVER that is set but empty names no driver, so it does not count as asking.
    if (asked != nullptr && asked[0] != '\0')
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

namespace
{
// Registers the event number on first use and keeps it, because PumpMessages must compare with the
// same number that PostQuitMessage pushed. It also starts the event subsystem, so the queue can be
// used before any window exists.
std::uint32_t QuitEventType()
{
    if (g_QuitEvent == 0)
    {
        if (!SDL_WasInit(SDL_INIT_EVENTS))
            SDL_InitSubSystem(SDL_INIT_EVENTS);
        g_QuitEvent = SDL_RegisterEvents(1);
    }
    return g_QuitEvent;
}

std::intptr_t Dispatch(WindowMessage& message)
{
    if (g_Proc)
        return g_Proc(message);
    return DefWindowProc(message);
}

std::intptr_t Send(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam)
{
    WindowMessage message;
    message.window = g_Main.handle;
    message.message = id;
    message.wParam = wParam;
    message.lParam = lParam;
    return Dispatch(message);
}

bool IsMinimised()
{
    return g_Main.window != nullptr && (SDL_GetWindowFlags(g_Main.window) & SDL_WINDOW_MINIMIZED) != 0;
}

void Activate(bool active)
{
    if (g_Main.handle == 0 || g_Main.active == active)
        return;
    // Stored before sending, so a handler that calls SetForegroundWindow finds the window active
    // already and does not start the messages again.
    g_Main.active = active;
    if (active)
    {
        Send(msg::WM_ACTIVATEAPP, 1, 0);
        const std::uintptr_t minimised = IsMinimised() ? 1 : 0;
        // The low word is the state, the high word the minimised flag: 0x00001 normally, 0x10001
        // when minimised.
        Send(msg::WM_ACTIVATE, msg::WA_ACTIVE | (minimised << 16), 0);
    }
    else
    {
        Send(msg::WM_ACTIVATE, msg::WA_INACTIVE, 0);
        Send(msg::WM_ACTIVATEAPP, 0, 0);
    }
}

void Paint()
{
    if (g_Main.handle != 0 && g_Main.paintPending)
    {
        // The flag is still set during the message, because BeginPaint gives an area only while a
        // paint is pending.
        Send(msg::WM_PAINT, 0, 0);
        // A paint handler that did not look at the area still leaves the window painted.
        g_Main.paintPending = false;
    }
}

void Maximised()
{
    // Set before sending, since DefWindowProc runs inside Send. If a handler destroys the window,
    // the fresh record has the flag off and nothing is restored.
    g_Main.restorePending = true;
    Send(msg::WM_SYSCOMMAND, msg::SC_MAXIMIZE, 0);
    // The message did not reach DefWindowProc: a handler took it and the window goes back.
    if (g_Main.restorePending && g_Main.window != nullptr)
        SDL_RestoreWindow(g_Main.window);
    g_Main.restorePending = false;
}

void HandleWindowEvent(const SDL_WindowEvent& event)
{
    // Events of another window, such as a modal one, or of a main window already destroyed carry a
    // different number and are ignored.
    if (g_Main.handle == 0 || event.windowID != g_Main.sdlId)
        return;
    switch (event.event)
    {
    case SDL_WINDOWEVENT_CLOSE:
        Send(msg::WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Activate(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Activate(false);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
        g_Main.paintPending = true;
        Paint();
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        Maximised();
        break;
    default:
        break;
    }
}

} // namespace

void HandleEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        if (g_Main.handle != 0)
            Send(msg::WM_CLOSE, 0, 0);
        return;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        return;
    default:
        break;
    }
    if (g_Main.handle == 0)
        return;
    // The translator gets no size, so MAX_TRANSLATED_MESSAGES is the limit it has to keep for one
    // event.
    WindowMessage translated[MAX_TRANSLATED_MESSAGES];
    const int count = TranslateInputEvent(event, g_Main.handle, translated);
    // If one message destroys the window, the rest still carry its old handle, which DefWindowProc
    // no longer accepts.
    for (int i = 0; i < count; ++i)
        Dispatch(translated[i]);
    // SDL hands the text of a long composition over to be freed by the receiver.
    if (event.type == SDL_TEXTEDITING_EXT && event.editExt.text != nullptr)
        SDL_free(event.editExt.text);
}

namespace
{

Uint32 WindowFlags(WindowStyle style)
{
    switch (style)
    {
    case WindowStyle::Resizable:
        return SDL_WINDOW_RESIZABLE;
    case WindowStyle::Borderless:
        return SDL_WINDOW_BORDERLESS;
    case WindowStyle::Fixed:
    default:
        return 0;
    }
}

int Position(int value)
{
    return value == DEFAULT_POSITION ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : value;
}
} // namespace

// An empty proc puts DefWindowProc back in charge of every message.
void SetWindowProc(WindowProc proc)
{
    g_Proc = std::move(proc);
}

std::intptr_t DefWindowProc(WindowMessage& message)
{
    // The test for 0 is needed because g_Main.handle is also 0 without a window, and the two would
    // match.
    if (message.window == 0 || message.window != g_Main.handle)
        return 0;
    switch (message.message)
    {
    case msg::WM_CLOSE:
        DestroyMainWindow(message.window);
        break;
    case msg::WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off: 0xF032
        // also counts as 0xF030.
        if ((message.wParam & 0xFFF0) == msg::SC_MAXIMIZE)
        {
            // Set, the message came from Maximised; otherwise someone sent SC_MAXIMIZE directly
            // and the window still has to be maximised.
            if (g_Main.restorePending)
                g_Main.restorePending = false; // SDL has maximised it already
            else if (g_Main.window != nullptr)
                SDL_MaximizeWindow(g_Main.window);
        }
        break;
    default:
        break;
    }
    return 0;
}

WindowHandle CreateMainWindow(const std::string& caption, int x, int y, int clientWidth, int clientHeight,
                              WindowStyle style)
{
    QuitEventType();
    g_CreateError.clear();
    if (!g_VideoStarted)
    {
        // Makes SDL deliver long compositions as SDL_TEXTEDITING_EXT, whose text HandleEvent
        // frees. It is set before video starts.
        SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            g_CreateError = std::string("SDL_InitSubSystem(SDL_INIT_VIDEO): ") + SDL_GetError();
            return 0;
        }
        if (IsUnaskedInvisibleDriver())
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            g_CreateError = NO_DISPLAY_MESSAGE;
            return 0;
        }
        // Set only after both checks passed, so a failed call leaves it false and the next one
        // tries again from the start.
        g_VideoStarted = true;
    }
    if (g_Main.window != nullptr)
        DestroyMainWindow(g_Main.handle);
    SDL_Window* window = SDL_CreateWindow(caption.c_str(), Position(x), Position(y), clientWidth,
                                          clientHeight, SDL_WINDOW_HIDDEN | WindowFlags(style));
    if (window == nullptr)
    {
        g_CreateError = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return 0;
    }
    g_Main = MainWindow();
    g_Main.window = window;
    // Counts up from 1, which keeps 0 free to mean no window.
    g_Main.handle = ++g_LastHandle;
    g_Main.sdlId = SDL_GetWindowID(window);
    StartTextInput();
    return g_Main.handle;
}

void DestroyMainWindow(WindowHandle window)
{
    if (window == 0 || window != g_Main.handle)
        return;
    StopTextInput();
    SDL_DestroyWindow(g_Main.window);
    g_Main = MainWindow();
    if (g_VideoStarted)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g_VideoStarted = false;
    }
}

bool IsWindow(WindowHandle window)
{
    return window != 0 && window == g_Main.handle;
}

void SetClientSize(WindowHandle window, int clientWidth, int clientHeight)
{
    if (IsWindow(window))
        SDL_SetWindowSize(g_Main.window, clientWidth, clientHeight);
}

// The two switches together give the style: Fixed is bordered but not resizable, Resizable is
// both. The window is then shown, even if it was hidden, and marked for painting.
void SetStyle(WindowHandle window, WindowStyle style)
{
    if (!IsWindow(window))
        return;
    SDL_SetWindowResizable(g_Main.window, style == WindowStyle::Resizable ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowBordered(g_Main.window, style == WindowStyle::Borderless ? SDL_FALSE : SDL_TRUE);
    ShowWindow(window);
}

bool GetClientSize(WindowHandle window, int& width, int& height)
{
    // On false width and height keep their old values, while BeginPaint sets them to 0.
    if (!IsWindow(window))
        return false;
    SDL_GetWindowSize(g_Main.window, &width, &height);
    return true;
}

std::string GetCaption(WindowHandle window)
{
    if (!IsWindow(window))
        return {};
    return SDL_GetWindowTitle(g_Main.window);
}

void ShowWindow(WindowHandle window)
{
    if (!IsWindow(window))
        return;
    SDL_ShowWindow(g_Main.window);
    // Only marks the window; WM_PAINT goes out when the pump meets SDL's shown or exposed event.
    g_Main.paintPending = true;
}

void SetForegroundWindow(WindowHandle window)
{
    if (!IsWindow(window))
        return;
    SDL_RaiseWindow(g_Main.window);
    // SDL reports the focus later, through the pump; that report then finds the window active and
    // sends nothing more.
    Activate(true);
}

bool BeginPaint(WindowHandle window, int& width, int& height)
{
    width = 0;
    height = 0;
    if (!IsWindow(window) || !g_Main.paintPending)
        return false;
    // Used up even when minimised, so a second call for the same exposure returns false.
    g_Main.paintPending = false;
    if (IsMinimised())
        return false;
    SDL_GetWindowSize(g_Main.window, &width, &height);
    return true;
}

// Bypasses SDL's queue and returns the handler's result. The handle is passed on unchecked;
// DefWindowProc does the checking.
std::intptr_t SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam)
{
    WindowMessage record;
    record.window = window;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    return Dispatch(record);
}

void ResetMessageQueue()
{
    QuitEventType();
    // Flushing reaches only SDL's own queue, so events still waiting in the window system are
    // pulled in first.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// The event queues behind those already waiting, so PumpMessages handles them before it reports
// the exit code.
void PostQuitMessage(int exitCode)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = QuitEventType();
    event.user.code = exitCode;
    SDL_PushEvent(&event);
}

bool PumpMessages(int& exitCode)
{
    // Runs before any event is taken, and also when the queue is empty.
    RunPendingWork();
    SDL_Event event;
    const std::uint32_t quit = QuitEventType();
    while (SDL_PollEvent(&event) != 0)
    {
        if (event.type == quit)
        {
            exitCode = event.user.code;
            // Events behind the quit stay queued until a later pump or ResetMessageQueue.
            return false;
        }
        HandleEvent(event);
    }
    // An event may just have destroyed the window, so the mouse is sampled only if one is left.
    if (g_Main.handle != 0)
    {
        SampleMouse(g_Main.window);
        ApplyInputRect();
    }
    return true;
}

void PostCloseRequest()
{
    QuitEventType();
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

std::string GetCreateError()
{
    return g_CreateError;
}

std::uint32_t GetMainWindowId()
{
    return g_Main.handle != 0 ? g_Main.sdlId : 0;
}

std::string GetVideoDriverName()
{
    const char* name = SDL_GetCurrentVideoDriver();
    // SDL gives null while video is not started, and a std::string must not be built from null.
    return name != nullptr ? name : "";
}

bool IsOnDisplayServer(WindowHandle window)
{
    if (!IsWindow(window))
        return false;
    SDL_SysWMinfo info;
    // SDL reads the version from the structure to know its layout, so it has to be filled in
    // before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(g_Main.window, &info) != SDL_TRUE)
        return false;
    const bool shown = (SDL_GetWindowFlags(g_Main.window) & SDL_WINDOW_SHOWN) != 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11)
        return shown && info.info.x11.window != 0;
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    if (info.subsystem == SDL_SYSWM_WAYLAND)
        return shown && info.info.wl.surface != nullptr;
#endif
    return false;
}

} // namespace platform::window
