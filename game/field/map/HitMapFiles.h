#pragma once
// The hit-map file of each map index that has one.

#include "vexa/Auxiliary/mstring.h"

#include <vector>

namespace Field
{

// The file name, or an empty string for a map index without a hit map.
Vexa::mstring GetHitMapFileName(int mapIndex);

// Every map index that has a hit map, ascending.
const std::vector<int>& GetHitMapIndices();

} // namespace Field
