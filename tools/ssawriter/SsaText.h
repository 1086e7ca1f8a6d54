#pragma once
// A small text description of an SSA animation, for demo content written by hand. One statement a
// line, '#' starts a comment, names are UTF-8 (stored as Shift-JIS):
//
//   animation <end frame> <frame rate> [<divisor>]
//   part <name> <type 0 normal, 1 root, 2 null> <id> <parent id>
//   children <id>...
//   area <left> <top> <right> <bottom>
//   origin <x> <y>
//   POSX|POSY|ANGL|SCAX|SCAY|TRAN|PRIO <frame> <value> [<curve kind> [<p0> <p1> <p2> <p3>]]
//   HIDE|FLPH|FLPV|SOUN|USER <frame> <value>
//   PCOL <frame> <count> <operation> <curve kind> <p0> <p1> <p2> <p3> <AARRGGBB>...
//
// Track lines after a part add keys to that part; the first key of a track replaces its default.

#include "tools/ssawriter/SsaWriter.h"

#include <string>

namespace ssawriter
{

// Throws std::runtime_error naming the line of the first statement it cannot read.
Animation ParseText(const std::string& text);

} // namespace ssawriter
