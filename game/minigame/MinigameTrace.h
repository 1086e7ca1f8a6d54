#pragma once
// The event trace of the mini-games in the test mode: with VEXA_MINIGAME_TRACE=FILE every event is one
// line "FRAME WORD numbers" in that file, the frame being the game pass as the input script counts it.
// The file is emptied the first time the process writes to it. Nothing is written without the variable.

#include <initializer_list>
#include <string>

namespace MinigameTrace
{

bool IsOn();
void Write(int frame, const char* word, std::initializer_list<int> numbers = {});
// The line Write writes, without its line end.
std::string FormatLine(int frame, const char* word, std::initializer_list<int> numbers);

} // namespace MinigameTrace
