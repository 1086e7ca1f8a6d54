/*
 * Turns the text of an input script into steps grouped by frame. ReadScriptFile loads the raw
 * bytes, and ParseScriptSteps cuts them into lines and has ParseLine check each one, which
 * resolves button and key names to SDL's numbers. One bad line rejects the whole script.
 */
#include "platform/window/ScriptSteps.h"

#include <SDL.h>
#include <fstream>
#include <sstream>

namespace platform::window
{

namespace
{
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

// Reads "12 move 100 200" as frame 12, a = 100, b = 200. A negative frame, an unknown command or a
// missing argument gives false, with step possibly half filled.
bool ParseLine(const std::string& line, int& frame, ScriptStep& step)
{
    std::istringstream in(line);
    std::string command;
    if (!(in >> frame >> command) || frame < 0)
        return false;
    if (command == "move")
    {
        step.command = ScriptCommand::Move;
        return static_cast<bool>(in >> step.a >> step.b);
    }
    if (command == "down" || command == "up")
    {
        step.command = command == "down" ? ScriptCommand::Down : ScriptCommand::Up;
        std::string name;
        return (in >> name) && ParseButton(name, step.a);
    }
    if (command == "wheel")
    {
        step.command = ScriptCommand::Wheel;
        return static_cast<bool>(in >> step.a);
    }
    if (command == "keydown" || command == "keyup")
    {
        step.command = command == "keydown" ? ScriptCommand::KeyDown : ScriptCommand::KeyUp;
        std::string name;
        // The rest of the line is the name, since key names may hold spaces: with >> "Left Shift"
        // would end at "Left".
        std::getline(in >> std::ws, name);
        step.a = static_cast<int>(SDL_GetKeyFromName(name.c_str()));
        return step.a != SDLK_UNKNOWN;
    }
    if (command == "text")
    {
        step.command = ScriptCommand::Text;
        std::getline(in >> std::ws, step.text);
        return !step.text.empty();
    }
    if (command == "close")
    {
        step.command = ScriptCommand::Close;
        return true;
    }
    return false;
}
} // namespace

bool ParseScriptSteps(const std::string& text, std::map<int, std::vector<ScriptStep>>& steps)
{
    // Filled apart from steps and swapped in at the end, so a failure leaves the caller's map as
    // it was.
    std::map<int, std::vector<ScriptStep>> parsed;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        // The file is read in binary, so CRLF line ends leave a '\r' that would otherwise become
        // part of a key name or text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        int frame = 0;
        ScriptStep step;
        if (!ParseLine(line, frame, step))
            return false;
        // Lines for the same frame add up, in file order, even if other frames stand between them.
        parsed[frame].push_back(step);
    }
    steps.swap(parsed);
    return true;
}

bool ReadScriptFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

} // namespace platform::window
