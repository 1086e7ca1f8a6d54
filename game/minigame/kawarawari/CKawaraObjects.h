#pragma once
// The three objects of the tile-breaking game: the jumper's one-shot animation, a falling stack of roof
// tiles that breaks into spinning halves and dust, and the striking hand whose upper edge is the hit
// line. All positions are in the scene camera's world space.

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CModelFile.h"
#include "vexa/Graphic/CSpriteSSA.h"
#include "vexa/Graphic/CTextureFile.h"

#include <vector>

namespace Vexa
{
class CGraphic;
}

class CJumpMan
{
public:
    void Load();
    bool IsLoading();
    void Draw(Vexa::CGraphic& graphic);
    // The animation's length has been played (false while it has not loaded).
    bool IsFinished();

    Vexa::CTextureFile m_Sheet;
    Vexa::CSpriteSSA m_Animation;
    int m_Frame = 0;
    unsigned char m_IsPlaying = 0;
};

// One flying half or dust cloud of a broken stack.
struct KAWARAPIECE
{
    int model = 0;
    float x = 0, y = 0, z = 0;    // offset from the stack's anchor
    float dx = 0, dy = 0, dz = 0; // unit direction of flight
    float speed = 0;
    Vexa::CLinearCounter<float> spin; // angle within the current turn
    int turns = 0;
};

class CKawaraStack
{
public:
    static constexpr int PIECES = 4;

    // Requests the nine models and the ramp; the stack starts its fall.
    void Load();
    bool IsLoading();
    void Update();
    // Struck: four halves and four dust clouds with random speeds, spins and directions.
    void Break();
    void Draw(Vexa::CGraphic& graphic);

    int GetY() const { return m_Y.GetValue(); }
    bool IsBroken() const { return m_IsBroken != 0; }
    // Struck, its fall over and its pieces faded to the last of the fade's steps or beyond.
    bool IsDone() const;

    Vexa::CModelFile m_Whole;
    Vexa::CTextureFile m_Shading;
    Vexa::CLinearCounter<int> m_Y;
    unsigned char m_IsBroken = 0;
    Vexa::CModelFile m_HalfModels[PIECES];
    Vexa::CModelFile m_DustModels[PIECES];
    std::vector<KAWARAPIECE> m_Halves;
    std::vector<KAWARAPIECE> m_Dust;
    Vexa::CLinearCounter<int> m_Fade;
    int m_FramesSinceBreak = 0;
};

class CKawaraStriker
{
public:
    enum : int
    {
        SWING_READY = 0,
        SWING_SWELLING = 1,
        SWING_HOLDING = 2,
        SWING_SHRINKING = 3,
    };

    void Load();
    bool IsLoading();
    // At the start of every try: at rest, rising from below.
    void Reset();
    // Only in the ready state.
    void Swing();
    void Update();
    int GetSwingState() const { return m_SwingState; }
    // The hand's height less its scaled half height (less a margin), truncated toward zero.
    int GetHitLine() const;
    void Draw(Vexa::CGraphic& graphic);

    Vexa::CLinearCounter<float> m_Y;
    Vexa::CTextureFile m_Sheet;
    int m_SwingState = SWING_READY;
    Vexa::CLinearCounter<float> m_Scale{1.0f, 1.0f, 0, 0};
    int m_Count = 0;
};
