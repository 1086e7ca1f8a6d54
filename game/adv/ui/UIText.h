#pragma once
// What the adventure windows and menus share about text: the face they start with and the font cell
// sizes they accept.

#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Auxiliary/mstring.h"

namespace advui
{

// "ＭＳ ゴシック", the face of every adventure window until the settings choose another.
const Vexa::mstring& DefaultFace();

// A font cell of 1 to 128 pixels a side as given; any other one (from a script or a save) becomes
// 16 x 32 with a warning line naming where it came from.
Vexa::SIZE2DI CheckedCell(int w, int h, const char* what);

} // namespace advui
