#pragma once
// The line format of scripted input, shared by the game window's input script and the launch dialog's:
// "<frame> <command> ...", see InputScript.h for the commands. Blank lines and lines starting with '#'
// are ignored.

#include <map>
#include <string>
#include <vector>

namespace platform::window
{

enum class ScriptCommand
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

struct ScriptStep
{
    ScriptCommand command = ScriptCommand::Move;
    int a = 0; // x; the SDL button; wheel notches; the SDL key code
    int b = 0; // y
    std::string text;
};

// The steps of each frame in script order; false (and nothing kept) when a line cannot be understood.
bool ParseScriptSteps(const std::string& text, std::map<int, std::vector<ScriptStep>>& steps);

// The whole file; false when it cannot be read.
bool ReadScriptFile(const std::string& path, std::string& text);

} // namespace platform::window
