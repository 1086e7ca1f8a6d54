#pragma once
// Effect 6: a row of icons slides in over a darkening screen with a sound, the leftmost bursts into
// sixteen falling fragments with another sound, and then icons, label and veil fade out and stay so.
// Drawn flat in screen pixels.

#include "game/adv/layer/CLayerDrawEffect.h"
#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <vector>

struct EFFECTICON
{
    int x = 0, y = 0; // centre in screen pixels
    Vexa::CLinearCounter<int> alpha;
};

struct EFFECTFRAGMENT
{
    float x = 0, y = 0;                 // centre in screen pixels
    float vx = 0, vy = 0;               // pixels a frame
    int sx = 0, sy = 0, sw = 0, sh = 0; // source rectangle in the picture
};

class CLayerDrawEffect006 : public CLayerDrawEffectBase
{
public:
    enum STATE
    {
        STATE_LOADING,
        STATE_SLIDE,
        STATE_WAIT,
        STATE_BURST,
        STATE_FADE,
    };

    // More icons than this would only lie off the screen's left edge (and exhaust memory): a larger count
    // is cut to it.
    static constexpr int MAX_COUNT = 1000;

    // count icons; a count below 1 shows an empty row, which has nothing to burst.
    void Setup(int count);
    void Update() override;
    void Draw(Vexa::CGraphic& graphic) override;
    bool IsLoading() override;

    int GetState() const { return m_State; }
    int GetTimer() const { return m_Timer; }
    int GetCount() const { return m_Count; }
    const std::vector<EFFECTICON>& GetIcons() const { return m_Icons; }
    const std::vector<EFFECTFRAGMENT>& GetFragments() const { return m_Fragments; }
    const Vexa::CLinearCounter<int>& GetLabelAlpha() const { return m_LabelAlpha; }
    const Vexa::CLinearCounter<int>& GetDim() const { return m_Dim; }
    const Vexa::CLinearCounter<int>& GetSlide() const { return m_Slide; }

protected:
    // Plays the sound once.
    virtual void PlaySound(Vexa::CSoundObject& sound);
    Vexa::CSoundObject& GetBreakSound() { return m_BreakSound; }
    Vexa::CSoundObject& GetAppearSound() { return m_AppearSound; }

private:
    void Burst(int x, int y);

    Vexa::CTextureFile m_Picture;
    int m_State = STATE_LOADING;
    std::vector<EFFECTICON> m_Icons;
    std::vector<EFFECTFRAGMENT> m_Fragments;
    int m_Count = 0;
    int m_Timer = 0;
    Vexa::CSoundObject m_BreakSound;
    Vexa::CSoundObject m_AppearSound;
    Vexa::CLinearCounter<int> m_LabelAlpha;
    Vexa::CLinearCounter<int> m_Dim;
    Vexa::CLinearCounter<int> m_Slide;
};
