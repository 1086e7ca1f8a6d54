// The layer operations the script commands call: property moves that turn into jumps while the engine
// skips, the background mask, the screen snapshot and the scene fade.

#include "game/adv/layer/LayerDrawPictures.h"
#include "game/adv/script/CAdventureEngine.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/PixelFormat.h"

#include <boost/make_shared.hpp>

namespace
{
// Frames or, while the engine skips, none: the move ends at once.
int MoveFrames(const CAdventureEngine& engine, int frames)
{
    // Skipping is asked about once per call and the count is fixed from then on: a 30 frame move
    // is handed over as 30, or as 0 while skipping, and skipping that begins later is not looked
    // at here.
    return engine.IsSkipping() ? 0 : frames;
}
} // namespace

// The result of FindOrCreate is used without a null check, here and in the commands below, so it
// has to yield a layer for a name not used before as well.
void CAdventureEngine::MoveLayerXY(const Vexa::mstring& name, int x, int y, int frames)
{
    const int n = MoveFrames(*this, frames);
    m_Layers.FindOrCreate(name)->SetPosition(x, y, n);
}

void CAdventureEngine::MoveLayerX(const Vexa::mstring& name, int x, int frames)
{
    const int n = MoveFrames(*this, frames);
    // The single axis commands go through the float scroll setters and name only their own axis,
    // while MoveLayerXY sets both coordinates in one call.
    m_Layers.FindOrCreate(name)->ScrollX(static_cast<float>(x), n);
}

void CAdventureEngine::MoveLayerY(const Vexa::mstring& name, int y, int frames)
{
    const int n = MoveFrames(*this, frames);
    m_Layers.FindOrCreate(name)->ScrollY(static_cast<float>(y), n);
}

void CAdventureEngine::MoveLayerZ(const Vexa::mstring& name, int z, int frames)
{
    const int n = MoveFrames(*this, frames);
    m_Layers.FindOrCreate(name)->ScrollZ(static_cast<float>(z), n);
}

void CAdventureEngine::ScaleLayerWH(const Vexa::mstring& name, int w, int h, int frames)
{
    const int n = MoveFrames(*this, frames);
    m_Layers.FindOrCreate(name)->Scale(w, h, n);
}

void CAdventureEngine::ScaleLayerW(const Vexa::mstring& name, int w, int frames)
{
    const int n = MoveFrames(*this, frames);
    m_Layers.FindOrCreate(name)->ScaleW(w, n);
}

void CAdventureEngine::ScaleLayerH(const Vexa::mstring& name, int h, int frames)
{
    const int n = MoveFrames(*this, frames);
    m_Layers.FindOrCreate(name)->ScaleH(h, n);
}

void CAdventureEngine::ScaleLayerD(const Vexa::mstring& name, int d, int frames)
{
    const int n = MoveFrames(*this, frames);
    m_Layers.FindOrCreate(name)->ScaleD(d, n);
}

void CAdventureEngine::ColorLayerR(const Vexa::mstring& name, int percent, int frames)
{
    const int n = MoveFrames(*this, frames);
    m_Layers.FindOrCreate(name)->SetColorR(percent, n);
}

void CAdventureEngine::ColorLayerG(const Vexa::mstring& name, int percent, int frames)
{
    const int n = MoveFrames(*this, frames);
    m_Layers.FindOrCreate(name)->SetColorG(percent, n);
}

void CAdventureEngine::ColorLayerB(const Vexa::mstring& name, int percent, int frames)
{
    const int n = MoveFrames(*this, frames);
    m_Layers.FindOrCreate(name)->SetColorB(percent, n);
}

// The percentage is handed on as the script gave it, as in the colour commands: no clamping and no
// conversion to another scale happens here.
void CAdventureEngine::AlphaLayer(const Vexa::mstring& name, int percent, int frames)
{
    const int n = MoveFrames(*this, frames);
    m_Layers.FindOrCreate(name)->SetAlpha(percent, n);
}

void CAdventureEngine::RotateLayer(const Vexa::mstring& name, float ax, float ay, float az, float degrees,
                                   int frames)
{
    const int n = MoveFrames(*this, frames);
    m_Layers.FindOrCreate(name)->Rotate(ax, ay, az, degrees, n);
}

void CAdventureEngine::SetBGMask(const Vexa::mstring& name, int picture)
{
    // The lookup comes before the type test, so the command reaches FindOrCreate even when the
    // layer turns out not to be a background.
    const boost::shared_ptr<CScriptLayer> layer = m_Layers.FindOrCreate(name);
    if (layer->GetType() != LAYERTYPE_BG)
        return;
    // The layer type and the class of the drawable are tested separately, because the cast also
    // gives null when the layer holds no drawable.
    CLayerDrawBG* background = dynamic_cast<CLayerDrawBG*>(layer->GetDrawable().get());
    if (!background)
        return;
    // The number -1 is never passed to GetImageInfo; it hands the background a default-constructed
    // name instead.
    background->SetMask(picture == -1 ? Vexa::mstring() : GetImageInfo(picture).fileName);
}

void CAdventureEngine::SnapShot(const Vexa::mstring& name, int flag)
{
    const boost::shared_ptr<CScriptLayer> layer = m_Layers.FindOrCreate(name);
    // The texture is held by a shared pointer because the layer receives it below and it has to
    // outlive this call.
    auto texture = boost::make_shared<Vexa::CTextureRenderTarget>();
    texture->Create(Vexa::SIZE2DI{m_ScreenWidth, m_ScreenHeight});
    if (m_Graphic)
    {
        // The depth surface is needed only while drawing. It lives to the end of this block, so it
        // must be unbound by ResetDepthStencil before the block closes.
        Vexa::CSurfaceRenderTarget depth;
        depth.Create(texture->GetSize(), Vexa::PIXELFORMAT_D16);
        m_Graphic->SetRenderTargetTexture(*texture);
        m_Graphic->SetDepthStencil(depth);
        m_Graphic->ClearColor(Vexa::COLOR_R8G8B8{0, 0, 0});
        m_Graphic->ClearZ(1.0f);
        // The layers are drawn before the snapshot is given to the named layer, so that layer
        // still has its earlier content while the picture is made.
        DrawLayers(flag);
        m_Graphic->ResetRenderTarget();
        m_Graphic->ResetDepthStencil();
    }
    const Vexa::SIZE2DI size = texture->GetSize();
    layer->CreateSnapShot(texture);
    // Offset and position get the same halves: a snapshot of 800 by 600 uses 400 and 300 for both.
    // An odd size rounds down equally in the two calls.
    layer->SetOffset(size.w / 2, size.h / 2);
    layer->SetPosition(size.w / 2, size.h / 2, 0);
}

void CAdventureEngine::SceneFade(int frames)
{
    // While skipping no fade is prepared, and m_SceneFade keeps whatever it held.
    if (IsSkipping())
        return;
    auto fade = boost::make_shared<SCENEFADEINFO>();
    fade->layers = m_Layers;
    fade->texture.Create(Vexa::SIZE2DI{m_ScreenWidth, m_ScreenHeight});
    fade->depth.Create(fade->texture.GetSize(), Vexa::PIXELFORMAT_D16);
    fade->alpha = Vexa::CLinearCounter<int>{255, 0, frames, 0};
    // The member is set last, so a fade becomes visible to the engine only with its layers,
    // surfaces and counter filled in.
    m_SceneFade = fade;
}
