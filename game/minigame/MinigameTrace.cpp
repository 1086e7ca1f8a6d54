/*
 * Writes the mini-games' events to the test mode's log file and does nothing while TestModeLogFile
 * gives no path for the variable. Write asks IsOn first, so no line is built with the trace off.
 */
#include "game/minigame/MinigameTrace.h"

#include "game/app/scene/TestModeLogFile.h"

namespace MinigameTrace
{

namespace
{
constexpr const char* VARIABLE = "VEXA_MINIGAME_TRACE";
} // namespace

bool IsOn()
{
    return TestModeLogFile::PathOf(VARIABLE) != nullptr;
}

// FormatLine(120, "swing", {3}) gives "120 swing 3"; without numbers the line ends after the word.
std::string FormatLine(int frame, const char* word, std::initializer_list<int> numbers)
{
    // Appended piece by piece: GCC's -Wrestrict misfires on `" " + std::to_string(n)` in Release.
    std::string line = std::to_string(frame);
    line += ' ';
    line += word;
    for (const int n : numbers)
    {
        line += ' ';
        line += std::to_string(n);
    }
    return line;
}

void Write(int frame, const char* word, std::initializer_list<int> numbers)
{
    if (IsOn())
        TestModeLogFile::AppendLine(VARIABLE, FormatLine(frame, word, numbers));
}

} // namespace MinigameTrace
