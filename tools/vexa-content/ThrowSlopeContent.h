#pragma once
// The files of the hammer throw and the mountain slope mini-games: explanation pictures, labelled part
// sheets, the thrower's two animations, the boulder model with its texture and toon ramp, and the sounds.

#include "tools/vexa-content/AdvEngineContent.h"

#include <vector>

namespace content
{

std::vector<ContentFile> ThrowSlopeFiles();

inline constexpr int THROW_SPIN_TICKS = 120;
inline constexpr int THROW_RELEASE_TICKS = 60;

} // namespace content
