#pragma once
// The field's files of the demo data set: every place's "MapObject.txt" with the pictures it names, the
// front yard's pictures by day and night, the title backdrop's pictures and the yard's ambient sound, the
// parts sheet, the speech balloons, and every character picture with its pattern animations.

#include "tools/vexa-content/Content.h"

#include <string>
#include <vector>

namespace content
{

// Painted and encoded on the given number of threads.
std::vector<GeneratedFile> FieldFiles(int threads);

// The map indices whose place is read from a "MapObject.txt".
const std::vector<int>& FieldObjectFilePlaces();
// The character ids the game's tables name (all the ids of the field, 0 to 544).
inline constexpr int FIELD_LAST_CHARACTER_ID = 544;

} // namespace content
