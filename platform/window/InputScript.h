#pragma once
// Scripted input of the headless test mode: a text file of lines "<frame> <command> ...", applied on
// the window thread just before the game thread's pass of that frame (frame 0 is the first pass), so
// that it goes through the same hooks as real input. Commands:
//   move <x> <y>                  the mouse, in client coordinates
//   down <left|right|middle>      press a mouse button; up ... releases it
//   wheel <notches>               turn the wheel (positive: away from the user)
//   keydown <key>, keyup <key>    press or release a key, named as SDL names keys ("A", "Return", "F1")
//   text <text>                   type UTF-8 text (the rest of the line)
//   close                         the window's close box
//   deactivate, activate          the window loses or gains the focus (another window is clicked)
// Blank lines and lines starting with '#' are ignored.

#include <string>

namespace platform::window
{

// Replaces the script; false when the file cannot be read or a line cannot be understood.
bool LoadInputScript(const std::string& path);
// The same from text (tests).
bool SetInputScript(const std::string& text);
// Adds the lines of the text to the script in use (or starts one), after the steps already there for
// the same frames; false, adding nothing, when a line cannot be understood. A game-thread caller may add
// input for the next frame: a frame's input is applied just before that frame's pass.
bool AppendInputScript(const std::string& text);
void ClearInputScript();
bool HasInputScript();
bool HasScriptedInput(int frame);
// Window thread.
void ApplyScriptedInput(int frame);

} // namespace platform::window
