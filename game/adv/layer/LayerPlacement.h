#pragma once
// Where a layer's picture stands in the world: the world matrix the background, colour and animation
// drawables draw with.

#include "game/adv/layer/ILayerDraw.h"
#include "vexa/Graphic/Matrix.h"

// R0 x S x R1 x T for row vectors: the default rotation, the scaling by (scale w, scale h, 0) (depth
// collapses), the script rotation, then the move to (x - 0.5, y + 0.5, depth).
Vexa::MATRIX4DF MakeLayerWorldMatrix(const LAYERDRAWINFO& info, float depth);
