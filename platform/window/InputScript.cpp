/*
 * Holds parsed script steps by frame number and plays a frame's steps as made-up SDL events.
 * ApplyScriptedInput looks up the frame, and Apply hands each event straight to HandleEvent
 * without using SDL's queue, so a step has been handled when the next one starts. Mouse steps also
 * update the shared sample through SetScriptedMouse, which keeps polled and event-driven readers
 * in agreement. g_Lock guards the step map, which other threads may extend while a script is
 * running.
 */
#include "platform/window/InputScript.h"

#include "platform/window/Input.h"
#include "platform/window/InputTranslation.h"
#include "platform/window/ScriptSteps.h"
#include "platform/window/Window.h"

#include "platform/text/ShiftJis.h"

#include <SDL.h>
#include <atomic>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

namespace platform::window
{

namespace
{
std::mutex g_Lock;
std::map<int, std::vector<ScriptStep>> g_Steps;
// Atomic so that HasInputScript can read it without taking g_Lock.
std::atomic<bool> g_Loaded{false};
// Position and held buttons carry over from step to step, because a button step brings no
// coordinates and a move step no buttons.
int g_X = 0;
int g_Y = 0;
std::uint32_t g_Buttons = 0;

// Uses MouseSample's bit order, where middle is 4, not SDL's mask, where it is 2.
std::uint32_t ButtonBit(int button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return 1u;
    case SDL_BUTTON_RIGHT:
        return 2u;
    default:
        return 4u;
    }
}

void SendKey(int keycode, bool down)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = static_cast<SDL_Keycode>(keycode);
    // ToVirtualKey goes by the scancode for keys other than letters and digits, so both fields
    // must be filled.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(keycode));
    event.key.keysym.mod = static_cast<Uint16>(SDL_GetModState());
    HandleEvent(event);
}

void SendText(const std::string& text)
{
    // One SDL text event holds at most 31 bytes; longer text is split between characters.
    std::size_t i = 0;
    while (i < text.size())
    {
        std::size_t n = 0;
        while (i + n < text.size())
        {
            // Counting whole sequences keeps each character within one event: twelve 3-byte
            // characters, 36 bytes, go out as 30 and then 6.
            const std::size_t len =
                platform::text::Utf8SequenceLength(static_cast<unsigned char>(text[i + n]));
            if (n + len > SDL_TEXTINPUTEVENT_TEXT_SIZE - 1)
                break;
            n += len;
        }
        if (n == 0)
            break;
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_TEXTINPUT;
        // A cut-off last sequence can claim more bytes than remain, hence the minimum. The zeroed
        // event supplies the terminating NUL.
        std::memcpy(event.text.text, text.data() + i, std::min(n, text.size() - i));
        HandleEvent(event);
        i += n;
    }
}

void Apply(const ScriptStep& step)
{
    SDL_Event event;
    SDL_zero(event);
    switch (step.command)
    {
    case ScriptCommand::Move:
        g_X = step.a;
        g_Y = step.b;
        // The sample is updated before the event is handled, so a handler that calls
        // GetMouseSample sees the new position.
        SetScriptedMouse(g_X, g_Y, g_Buttons);
        event.type = SDL_MOUSEMOTION;
        event.motion.x = g_X;
        event.motion.y = g_Y;
        HandleEvent(event);
        break;
    case ScriptCommand::Down:
    case ScriptCommand::Up:
    {
        const bool down = step.command == ScriptCommand::Down;
        // With left held (1), pressing right gives 3; releasing left then gives 2.
        g_Buttons = down ? (g_Buttons | ButtonBit(step.a)) : (g_Buttons & ~ButtonBit(step.a));
        SetScriptedMouse(g_X, g_Y, g_Buttons);
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = static_cast<Uint8>(step.a);
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = g_X;
        event.button.y = g_Y;
        HandleEvent(event);
        break;
    }
    case ScriptCommand::Wheel:
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = step.a;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        HandleEvent(event);
        break;
    case ScriptCommand::KeyDown:
    case ScriptCommand::KeyUp:
        SendKey(step.a, step.command == ScriptCommand::KeyDown);
        break;
    case ScriptCommand::Text:
        SendText(step.text);
        break;
    case ScriptCommand::Close:
        event.type = SDL_QUIT;
        HandleEvent(event);
        break;
    case ScriptCommand::Deactivate:
    case ScriptCommand::Activate:
        // What the video driver reports when the focus moves to another window and back.
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = GetMainWindowId();
        event.window.event = step.command == ScriptCommand::Activate ? SDL_WINDOWEVENT_FOCUS_GAINED
                                                                     : SDL_WINDOWEVENT_FOCUS_LOST;
        HandleEvent(event);
        break;
    }
}
} // namespace

bool SetInputScript(const std::string& text)
{
    std::map<int, std::vector<ScriptStep>> steps;
    // Parsing goes into a local map, so a bad line leaves the script in use untouched.
    if (!ParseScriptSteps(text, steps))
        return false;
    std::lock_guard<std::mutex> guard(g_Lock);
    g_Steps.swap(steps);
    g_X = 0;
    g_Y = 0;
    g_Buttons = 0;
    g_Loaded = true;
    return true;
}

bool AppendInputScript(const std::string& text)
{
    std::map<int, std::vector<ScriptStep>> steps;
    if (!ParseScriptSteps(text, steps))
        return false;
    std::lock_guard<std::mutex> guard(g_Lock);
    for (auto& [frame, list] : steps)
    {
        std::vector<ScriptStep>& into = g_Steps[frame];
        into.insert(into.end(), list.begin(), list.end());
    }
    // Only a fresh start resets the pointer; with a script in use, its position and held buttons
    // continue.
    if (!g_Loaded)
    {
        g_X = 0;
        g_Y = 0;
        g_Buttons = 0;
    }
    g_Loaded = true;
    return true;
}

bool LoadInputScript(const std::string& path)
{
    std::string text;
    return ReadScriptFile(path, text) && SetInputScript(text);
}

void ClearInputScript()
{
    std::lock_guard<std::mutex> guard(g_Lock);
    // The pointer state is left alone here; the next script to be set or started resets it.
    g_Steps.clear();
    g_Loaded = false;
}

bool HasInputScript()
{
    return g_Loaded.load();
}

bool HasScriptedInput(int frame)
{
    std::lock_guard<std::mutex> guard(g_Lock);
    return g_Steps.count(frame) != 0;
}

void ApplyScriptedInput(int frame)
{
    // The steps are copied so that g_Lock is free while they run: a handler that calls
    // AppendInputScript would otherwise block on a mutex its own thread holds. They also stay in
    // g_Steps, so a second call for the same frame applies them again.
    std::vector<ScriptStep> steps;
    {
        std::lock_guard<std::mutex> guard(g_Lock);
        const auto found = g_Steps.find(frame);
        if (found == g_Steps.end())
            return;
        steps = found->second;
    }
    for (const ScriptStep& step : steps)
        Apply(step);
}

} // namespace platform::window
