#pragma once
// The key of a file name in every resource cache: its lower-case copy. Only the letters A to Z change;
// "/" and "\" stay as they are.

#include "vexa/Auxiliary/mstring.h"

namespace Vexa
{

mstring MakeStorageKey(const mstring& fileName);

} // namespace Vexa
