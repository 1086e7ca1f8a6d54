#pragma once
// The light of the tone-shaded model drawing.

#include "vexa/Auxiliary/Geometry.h"

namespace Vexa
{

struct LIGHTINFO
{
    // Set to 1.0 by the callers and not read by the drawing: the outline is always opaque black.
    float reserved[4] = {1, 1, 1, 1};
    // In view space, normalised by the caller, pointing the way the light travels.
    VECTOR3DF direction;
};

} // namespace Vexa
