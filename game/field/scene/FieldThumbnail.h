#pragma once
// The save thumbnail of the field's scenes: an 800 x 600 colour target with a depth surface of its own,
// cleared to dark blue, the scene's picture drawn into it, then drawing goes back to the screen.

#include "vexa/Graphic/CGraphic.h"

#include <boost/shared_ptr.hpp>
#include <functional>

namespace Vexa
{
class CSurfaceRenderTarget;
}

boost::shared_ptr<Vexa::CSurfaceRenderTarget>
DrawFieldThumbnail(Vexa::CGraphic& graphic, const std::function<void(Vexa::CGraphic&)>& draw);
