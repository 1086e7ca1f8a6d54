/*
 * Renders a scene off screen for the save thumbnail, draws the countdown row and starts the
 * scene's music. The three functions do not call one another and keep no state here: each works on
 * the graphic, texture or application passed in. PlayFieldTrack also writes to the settings
 * record, where it notes the track as heard.
 */
#include "game/field/scene/FieldSceneParts.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/IGameApp.h"

#include "vexa/Graphic/CSurfaceRenderTarget.h"
#include "vexa/Sound/CBGMPlayer.h"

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
    // The depth surface is a local destroyed on return, so the graphic must let go of it first;
    // the colour surface lives on in the returned pointer.
    graphic.ResetRenderTarget();
    graphic.ResetDepthStencil();
    return surface;
}

void DrawCountdownRow(CGraphic& graphic, CTexture& parts, int countdown, int offset, const COUNTDOWNROW& row)
{
    if (countdown <= 0)
        return;
    const float y = static_cast<float>(offset);
    graphic.DrawTexture(parts, POINT2DF{row.labelAt.x, row.labelAt.y + y}, row.label, POINT2DF{0, 0}, 255);
    const int marks = countdown < row.most ? countdown : row.most;
    // With firstX 772 and spacing 45 the marks stand at x 772, 727, 682 and so on.
    for (int k = 0; k < marks; ++k)
        graphic.DrawTexture(parts, POINT2DF{static_cast<float>(row.firstX - row.spacing * k), row.markY + y},
                            row.mark, row.markCentre, 255);
}

void PlayFieldTrack(IGameApp& app, int track)
{
    CBGMPlayer& music = app.GetBGMPlayer();
    if (track < 0 || (music.IsPlaying() && music.GetCurrentTrack() == track))
        return;
    CSystemData& settings = app.GetSystemData();
    // One bit a track: track 10 sets bit 2 of byte 1. A track past the record's end still plays
    // but is not marked.
    const std::size_t byte = static_cast<std::size_t>(track / 8);
    if (byte < sizeof(settings.m_Record.bgmHeard))
        settings.m_Record.bgmHeard[byte] |= static_cast<std::uint8_t>(1u << (track % 8));
    music.Load(track);
    music.Play(-1, true);
}
