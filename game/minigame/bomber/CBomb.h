#pragma once
// The bombs of Bomber: a thrown bomb bounces along the bomber's line to the right and bursts on its
// eleventh bounce or on the first soldier it touches; a carpet bomb falls onto a lane line and bursts
// there. The bomb list keeps them, drops the columns of a carpet run and erases a bomb once its burst has
// run its length.

#include "game/minigame/IDrawObject.h"
#include "game/minigame/bomber/BomberTrace.h"

#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Graphic/CSpriteSSA.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/shared_ptr.hpp>
#include <list>

enum BOMBSTATE : int
{
    BOMBSTATE_FLY = 0,    // flying or falling
    BOMBSTATE_BURST = 1,  // exploding
    BOMBSTATE_FROZEN = 2, // stopped at the end of play
};

// Rectangles overlap unless one lies wholly beside the other; touching edges overlap.
bool IsOverlapped(const Vexa::RECT2DF& a, const Vexa::RECT2DF& b);

class CBomb : public IDrawObject
{
public:
    void Draw(Vexa::CGraphic& graphic) override;
    void GetPosition(int& x, int& y) override;
    virtual void Initialize() = 0;
    virtual void Update() = 0;
    virtual void OnDraw(Vexa::CGraphic&) {}
    // Whether the bomb hurts what lies in the rectangle; a flying thrown bomb bursts on it.
    virtual bool IsHit(const Vexa::RECT2DF& r) = 0;

    int m_State = BOMBSTATE_FLY;
    Vexa::CTexture* m_pSheet = nullptr;
    Vexa::CSpriteSSA* m_pBurst = nullptr;
    Vexa::CSoundObject* m_pSound = nullptr;
    float m_X = 0, m_Y = 0;
    float m_Vx = 0, m_Vy = 0;
    float m_Angle = 0;
    unsigned char m_DirectHit = 0;
    int m_FrameCount = 0;
};

class CBombThrow : public CBomb
{
public:
    void GetPosition(int& x, int& y) override;
    void Initialize() override;
    void Update() override;
    bool IsHit(const Vexa::RECT2DF& r) override;

    float m_Energy = 0;
    float m_GroundY = 0;
};

class CBombCarpet : public CBomb
{
public:
    void Initialize() override;
    void Update() override;
    bool IsHit(const Vexa::RECT2DF& r) override;

    float m_TargetY = 0;
};

class CBombManager
{
public:
    using BOMBLIST = std::list<boost::shared_ptr<CBomb>>;

    // Requests the sheet, the bursts and the sound, then as Reset.
    void Initialize();
    // No bombs, no carpet run.
    void Reset();
    bool IsLoading();
    void AddThrow(int x, int y);
    void AddCarpetColumn(int x);
    void StartCarpet();
    // Ends a carpet run; flying bombs freeze where they are, bursts go on.
    void Freeze();
    void Update();
    // The burst length of a bomb in ticks (at least 1).
    int BurstLength(const CBomb& bomb);

    BOMBLIST m_Bombs;
    Vexa::CTextureFile m_Sheet;
    Vexa::CSpriteSSA m_ThrowBurst;
    Vexa::CSpriteSSA m_CarpetBurst;
    Vexa::CSoundObject m_Sound;
    unsigned char m_CarpetRun = 0;
    int m_CarpetCounter = 0; // 0 idle, rising while a run drops columns, negative in the pause after it
    // Burst lengths used instead of the animations' own when above 0 (the animations not loaded).
    int m_ThrowBurstLength = 0;
    int m_CarpetBurstLength = 0;
    BomberTraceFunction m_Trace;

private:
    void Add(const boost::shared_ptr<CBomb>& bomb, Vexa::CSpriteSSA& burst);
};
