#pragma once
// The pictures the adventure layers' drawables show in the demo: backgrounds in PNG, BMP and JPEG (one
// larger than the screen), the RGBA masks of the mask erases and every frame of the thirteen JPEG frame
// animations, each with its number drawn.

#include "tools/vexa-content/AdvEngineContent.h"

#include <vector>

namespace content
{

std::vector<ContentFile> LayerDrawDemoFiles();

} // namespace content
