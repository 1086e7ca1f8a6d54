#pragma once
// The loading indicator: an animation that slides in from below the bottom left corner while a scene
// loads (the field map starts and stops it) and slides out again.

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CSpriteSSA.h"
#include "vexa/Graphic/CTextureFile.h"

namespace Vexa
{
class CGraphicEx;
}

class CNowLoading
{
public:
    enum STATE
    {
        STATE_HIDDEN = 0,
        STATE_SLIDING_IN = 1,
        STATE_SHOWN = 2,
        STATE_SLIDING_OUT = 3,
    };

    // Starts loading the picture and the two animations; hidden, offset 300.
    void Load();
    bool IsLoading();
    // Slides in over 36 frames; the animation is chosen by the random generator.
    void Start();
    // Slides out over 36 frames, then hidden.
    void Stop();
    void Finish() { Stop(); }
    // Once every update frame.
    void Update();
    // Last of the frame; nothing while hidden or loading.
    void Draw(Vexa::CGraphicEx& graphic);

    int m_State = STATE_HIDDEN;
    Vexa::CTextureFile m_Picture;
    Vexa::CSpriteSSA m_Animation[2];
    Vexa::CLinearCounter<int> m_Offset{300, 300, 0, 0};
    int m_AnimationIndex = 0;
    int m_FrameCount = 0;
};
