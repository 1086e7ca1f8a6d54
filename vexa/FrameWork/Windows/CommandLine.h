#pragma once
// The command line: Linux hands the program its arguments already split, so they are joined into one
// line (arguments holding a blank, or empty ones, in double quotes) and split again by the rules the
// game's argument handling was written for.

#include "vexa/Auxiliary/mstring.h"

#include <vector>

namespace Vexa::CommandLine
{

// Blanks between arguments are skipped; an argument that starts with a double quote runs to the next
// double quote (both dropped) or the end, any other to the next blank or the end. After an argument
// the one unit that follows it is skipped (the blank that ended it, or the unit after a closing quote).
std::vector<mstring> Split(const mstring& line);

// The line for argv (Shift-JIS bytes each, as the disk names are converted).
mstring Join(const std::vector<mstring>& arguments);

} // namespace Vexa::CommandLine
