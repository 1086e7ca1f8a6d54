#pragma once
// The files of the climbing game ("mini\crazy", "se\mini\crazy"): the explanation, the building's
// background that tiles vertically, the parts sheet with every rectangle the climber and the hazards take
// from it, the four climbing and traversing animations and the five fall sounds with the thunder.

#include "tools/vexa-content/Canvas.h"
#include "tools/vexa-content/Content.h"

#include <string>
#include <vector>

namespace content
{

struct ClimberFile
{
    ManifestEntry entry;
    std::string bytes;
};

std::vector<ClimberFile> ClimberFiles();
// "bg.bmp": brick courses of period 50 rows, so its top and bottom rows join.
Image ClimberBackground();

// The ticks of each of the four animations.
inline constexpr int CLIMBER_ANIMATION_TICKS = 20;

} // namespace content
