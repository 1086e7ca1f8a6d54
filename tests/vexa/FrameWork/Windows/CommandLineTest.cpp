/*
 * Runs the command-line splitter over a table of lines, then checks that joined arguments split
 * back into the same list. Both tests convert plain literals to the engine's string type before
 * calling it. The table test narrows the results again, so its expectations can be written as
 * ordinary strings.
 */
#include "vexa/FrameWork/Windows/CommandLine.h"

#include "vexa/Auxiliary/String.h"

#include <gtest/gtest.h>

namespace
{
using Vexa::String::FromASCII;

std::vector<std::string> SplitToAscii(const char* line)
{
    std::vector<std::string> out;
    for (const auto& argument : Vexa::CommandLine::Split(FromASCII(line)))
    {
        std::string s;
        // The cast keeps one byte of each unit, so lines in the table must stay within ASCII.
        for (const auto unit : argument)
            s.push_back(static_cast<char>(unit));
        out.push_back(s);
    }
    return out;
}

TEST(CommandLine, SplitsByTheGamesRules)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> arguments;
    };
    // The fifth row pins a quirk: the character right after a closing quote is swallowed, so
    // "ab"cd gives ab and d.
    const Case cases[] = {
        {"\"C:\\Program Files\\game.exe\" -w  x", {"C:\\Program Files\\game.exe", "-w", "x"}},
        {"a   b", {"a", "b"}},
        {"  a", {"a"}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"ab\"cd", {"ab", "d"}},
        {"\"open to the end", {"open to the end"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.arguments, SplitToAscii(c.line)) << "line: " << c.line;
}

TEST(CommandLine, JoinedArgumentsSplitBackToThemselves)
{
    const std::vector<Vexa::mstring> arguments = {FromASCII("/opt/my game/game"), FromASCII("-w"),
                                                  FromASCII(""), FromASCII("x")};
    EXPECT_EQ(arguments, Vexa::CommandLine::Split(Vexa::CommandLine::Join(arguments)));
}

} // namespace
