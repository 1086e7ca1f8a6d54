#pragma once
// The Batting and Bomber mini-games' files: their explanation and background pictures, the part sheets
// with every area the games draw labelled, the pitcher's, batter's, bomber's, bursts' and soldiers'
// animations, and their sound effects.

#include "tools/vexa-content/Content.h"

#include <string>
#include <vector>

namespace content
{

struct GeneratedFile
{
    ManifestEntry entry;
    std::string bytes;
};

std::vector<GeneratedFile> BattingBomberFiles();

} // namespace content
