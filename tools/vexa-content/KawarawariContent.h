#pragma once
// The tile-breaking game's files: its explanation, backgrounds, dive picture and the three sheets (the
// gauge panel with the hand, the jumper's parts, the grades), the toon ramp, the jump animation, the
// nine tile models and the five sounds.

#include "tools/vexa-content/AdvEngineContent.h"
#include "tools/vexa-content/Regions.h"

#include <vector>

namespace content
{

std::vector<PictureSpec> KawarawariPictures();
// The animation, the models and the sounds.
std::vector<ContentFile> KawarawariFiles();

} // namespace content
