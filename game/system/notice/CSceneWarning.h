#pragma once
// The notice shown first at start-up: a full-screen picture that fades in over 36 frames and stays
// until 180 frames have passed since it appeared; the frames while it loads do not count.

#include "game/app/scene/CScenePimpl.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CTextureFile.h"

class CSceneWarningImpl : public CSceneImplBase
{
public:
    static constexpr int SHOW_FRAMES = 180;

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;

    Vexa::CTextureFile m_Picture;
    int m_FramesLeft = SHOW_FRAMES;
    Vexa::CLinearCounter<int> m_Alpha{0, 255, 36, 0};
};

class CSceneWarning : public CScenePimpl<CSceneWarningImpl>
{
};
