#pragma once
// The Batting and Bomber mini-games' files: their explanation and background pictures, the part sheets
// with every area the games draw labelled, the pitcher's, batter's, bomber's, bursts' and soldiers'
// animations, and their sound effects.

#include "tools/vexa-content/FieldContent.h"

#include <string>
#include <vector>

namespace content
{

// The files as the field's are made (GeneratedFile).

std::vector<GeneratedFile> BattingBomberFiles();

} // namespace content
