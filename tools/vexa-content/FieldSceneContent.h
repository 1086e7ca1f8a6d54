#pragma once
// The files of the field's scenes: the field select's school pictures by day and by evening, its clouds
// and its two parts sheets (every name plate, place picture, label and mark of the screen drawn as a
// labelled box), and the field map's footstep, hover and talk sounds.

#include "tools/vexa-content/AdvEngineContent.h"
#include "tools/vexa-content/Canvas.h"

#include <vector>

namespace content
{

std::vector<ContentFile> FieldSceneFiles();
// A field select parts sheet (1024 x 1024); evening is the "_y" set.
Image FieldSelectParts(bool evening);

// The cloud in the parts sheet that "kumo.ssa" draws.
inline constexpr Rect FIELD_SELECT_CLOUD{0, 0, 240, 120};

} // namespace content
