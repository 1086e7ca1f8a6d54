/*
 * Draws a scene through a function given by the caller into an off-screen surface and hands that
 * surface back.
 */
#include "game/field/scene/FieldThumbnail.h"

#include "vexa/Graphic/CSurfaceRenderTarget.h"

#include <boost/make_shared.hpp>

using namespace Vexa;

boost::shared_ptr<CSurfaceRenderTarget> DrawFieldThumbnail(CGraphic& graphic,
                                                           const std::function<void(CGraphic&)>& draw)
{
    const SIZE2DI size{800, 600};
    auto surface = boost::make_shared<CSurfaceRenderTarget>();
    surface->Create(size, PIXELFORMAT_R8G8B8);
    CSurfaceRenderTarget depth;
    depth.Create(size, PIXELFORMAT_D16);
    graphic.SetRenderTargetSurface(*surface);
    graphic.SetDepthStencil(depth);
    graphic.ClearColor(COLOR_R8G8B8{128, 0, 0}); // blue 128, green 0, red 0
    graphic.ClearZ(1.0f);
    draw(graphic);
    // Resetting has to wait until the drawing is done and come before the return, which destroys
    // the local depth surface.
    graphic.ResetRenderTarget();
    graphic.ResetDepthStencil();
    return surface;
}
