#pragma once
// The fade-out over a scene change: the captured picture of the old screen, drawn over the new scene
// with its alpha falling from 255 to 0 over the given frames; finished on the update after that.

#include "game/app/scene/CScenePimpl.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CTextureRenderTarget.h"

class CSceneFadeOutImpl : public CSceneImplBase
{
public:
    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;

    boost::shared_ptr<Vexa::CTextureRenderTarget> m_Picture;
    Vexa::CLinearCounter<int> m_Alpha;
};

class CSceneFadeOut : public CScenePimpl<CSceneFadeOutImpl>
{
};
