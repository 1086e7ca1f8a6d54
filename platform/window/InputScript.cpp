#include "platform/window/InputScript.h"

#include "platform/window/Input.h"
#include "platform/window/InputTranslation.h"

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
enum class Command
{
    Move,
    Down,
    Up,
    Wheel,
    KeyDown,
    KeyUp,
    Text,
    Close
};

struct Step
{
    Command command;
    int a = 0;
    int b = 0;
    std::string text;
};

std::mutex g_Lock;
std::map<int, std::vector<Step>> g_Steps;
std::atomic<bool> g_Loaded{false};
int g_X = 0;
int g_Y = 0;
std::uint32_t g_Buttons = 0;

bool ParseButton(const std::string& name, int& button)
{
    if (name == "left")
        button = SDL_BUTTON_LEFT;
    else if (name == "right")
        button = SDL_BUTTON_RIGHT;
    else if (name == "middle")
        button = SDL_BUTTON_MIDDLE;
    else
        return false;
    return true;
}

bool ParseLine(const std::string& line, int& frame, Step& step)
{
    std::istringstream in(line);
    std::string command;
    if (!(in >> frame >> command) || frame < 0)
        return false;
    if (command == "move")
    {
        step.command = Command::Move;
        return static_cast<bool>(in >> step.a >> step.b);
    }
    if (command == "down" || command == "up")
    {
        step.command = command == "down" ? Command::Down : Command::Up;
        std::string name;
        return (in >> name) && ParseButton(name, step.a);
    }
    if (command == "wheel")
    {
        step.command = Command::Wheel;
        return static_cast<bool>(in >> step.a);
    }
    if (command == "keydown" || command == "keyup")
    {
        step.command = command == "keydown" ? Command::KeyDown : Command::KeyUp;
        std::string name;
        std::getline(in >> std::ws, name);
        step.a = static_cast<int>(SDL_GetKeyFromName(name.c_str()));
        return step.a != SDLK_UNKNOWN;
    }
    if (command == "text")
    {
        step.command = Command::Text;
        std::getline(in >> std::ws, step.text);
        return !step.text.empty();
    }
    if (command == "close")
    {
        step.command = Command::Close;
        return true;
    }
    return false;
}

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
        std::memcpy(event.text.text, text.data() + i, std::min(n, text.size() - i));
        HandleEvent(event);
        i += n;
    }
}

void Apply(const Step& step)
{
    SDL_Event event;
    SDL_zero(event);
    switch (step.command)
    {
    case Command::Move:
        g_X = step.a;
        g_Y = step.b;
        SetScriptedMouse(g_X, g_Y, g_Buttons);
        event.type = SDL_MOUSEMOTION;
        event.motion.x = g_X;
        event.motion.y = g_Y;
        HandleEvent(event);
        break;
    case Command::Down:
    case Command::Up:
    {
        const bool down = step.command == Command::Down;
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
    case Command::Wheel:
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = step.a;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        HandleEvent(event);
        break;
    case Command::KeyDown:
    case Command::KeyUp:
        SendKey(step.a, step.command == Command::KeyDown);
        break;
    case Command::Text:
        SendText(step.text);
        break;
    case Command::Close:
        event.type = SDL_QUIT;
        HandleEvent(event);
        break;
    }
}
} // namespace

bool SetInputScript(const std::string& text)
{
    std::map<int, std::vector<Step>> steps;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        int frame = 0;
        Step step;
        if (!ParseLine(line, frame, step))
            return false;
        steps[frame].push_back(step);
    }
    std::lock_guard<std::mutex> guard(g_Lock);
    g_Steps.swap(steps);
    g_X = 0;
    g_Y = 0;
    g_Buttons = 0;
    g_Loaded = true;
    return true;
}

bool LoadInputScript(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    return SetInputScript(text.str());
}

void ClearInputScript()
{
    std::lock_guard<std::mutex> guard(g_Lock);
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
    std::vector<Step> steps;
    {
        std::lock_guard<std::mutex> guard(g_Lock);
        const auto found = g_Steps.find(frame);
        if (found == g_Steps.end())
            return;
        steps = found->second;
    }
    for (const Step& step : steps)
        Apply(step);
}

} // namespace platform::window
