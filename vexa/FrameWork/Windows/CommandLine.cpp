/*
 * Turns an argument list into one line and a line back into arguments, in a single pass over the
 * units without any escape character.
 */
#include "vexa/FrameWork/Windows/CommandLine.h"

namespace Vexa::CommandLine
{

namespace
{
constexpr mchar BLANK = 32;
constexpr mchar QUOTE = 34;
} // namespace

std::vector<mstring> Split(const mstring& line)
{
    std::vector<mstring> arguments;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n)
    {
        if (line[i] == BLANK)
        {
            ++i;
            continue;
        }
        mstring argument;
        if (line[i] == QUOTE)
        {
            ++i;
            while (i < n && line[i] != QUOTE)
                argument.push_back(line[i++]);
            // i is at the closing quote (or the end); the quote and the unit after it are skipped.
            if (i < n)
                ++i;
        }
        else
        {
            while (i < n && line[i] != BLANK)
                argument.push_back(line[i++]);
        }
        arguments.push_back(argument);
        // Skips the unit after the argument. For the line a "b c" d, the quoted part starts at
        // index 2, its closing quote is at 6, i becomes 7 and this step moves it to 8, where d
        // starts.
        ++i;
    }
    return arguments;
}

mstring Join(const std::vector<mstring>& arguments)
{
    mstring line;
    for (std::size_t k = 0; k < arguments.size(); ++k)
    {
        if (k > 0)
            line.push_back(BLANK);
        const mstring& argument = arguments[k];
        // An empty argument needs the quotes too: without them Split would see only blanks and
        // drop it.
        if (argument.empty() || argument.find(BLANK) != mstring::npos)
        {
            line.push_back(QUOTE);
            line += argument;
            line.push_back(QUOTE);
        }
        else
            line += argument;
    }
    return line;
}

} // namespace Vexa::CommandLine
