#pragma once
// The drawables of the layer that show a toon-shaded model with its outline and an SSA sprite animation.

#include "game/adv/layer/ILayerDraw.h"
#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CModelFile.h"
#include "vexa/Graphic/CSpriteSSA.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Graphic/LIGHTINFO.h"

#include <cstdint>
#include <memory>

class CLayerDrawModel : public ILayerDraw
{
public:
    CLayerDrawModel() = default;

    // Starts loading the model and its shade picture; the outline becomes opaque white of width 2.
    void LoadFiles(const Vexa::mstring& modelFile, const Vexa::mstring& shadowFile);

    void Update() override {}
    // Through the tone drawing at the layer's position, scale and rotation with the colour's alpha; the
    // erase is not used.
    bool Draw(CLayerErase& erase, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int flag) override;
    // "modelfileName", "shadowfileName", "linecolorr", "linecolorg", "linecolorb", "linecolora", "linebold".
    void Load(Vexa::CXMLReader& reader) override;
    void Save(Vexa::CXMLWriter& writer) override;
    // The model or the shade picture still loading.
    bool IsLoading() override;

    // The tone record of a draw: the line colour's channels / 255, the light direction from the angles.
    Vexa::LIGHTINFO MakeLight(const LAYERDRAWINFO& info) const;
    std::uint32_t GetLineColor() const { return m_LineColor; }
    int GetLineBold() const { return m_LineBold; }

private:
    // Made anew by every LoadFiles (a model file object is not emptied otherwise).
    std::unique_ptr<Vexa::CModelFile> m_Model = std::make_unique<Vexa::CModelFile>();
    Vexa::CTextureFile m_Shadow;
    Vexa::mstring m_ModelName;
    int m_LineBold = 0;
    std::uint32_t m_LineColor = 0;
};

class CLayerDrawSprite : public ILayerDraw
{
public:
    CLayerDrawSprite() = default;
    // Starts loading the picture and the animation, ticks 0.
    CLayerDrawSprite(const Vexa::mstring& pictureFile, const Vexa::mstring& ssaFile, bool loop);

    // Ticks run to the animation's length and stay there, or start again at 0 when looping.
    void Update() override;
    // At (x, y, 0) with the layer's scale, rotation and alpha (times the alpha erase); the last tick shows
    // the last frame.
    bool Draw(CLayerErase& erase, const LAYERDRAWINFO& info, Vexa::CGraphic& graphic, int flag) override;
    // "imagename", "ssaname", "frame", "isloop".
    void Load(Vexa::CXMLReader& reader) override;
    void Save(Vexa::CXMLWriter& writer) override;
    bool IsLoading() override;

    // The animation's length in ticks (a negative one counts as 0), valid once loaded.
    int GetLength();
    // The frame the current ticks show, held to the animation's end frame.
    int CurrentFrame();
    int GetTicks() const { return m_Ticks; }
    bool IsLoop() const { return m_Loop != 0; }

private:
    Vexa::CTextureFile m_Picture;
    Vexa::CSpriteSSA m_Animation;
    int m_Ticks = 0;
    std::uint8_t m_Loop = 0;
};
