#pragma once
// The Bomber game: the bomber walks up and down a column near the left edge, a left click throws a
// bouncing bomb to the right, a right click calls a carpet run; soldiers march in along five lanes. The
// game is cleared when the 60-second timer runs out and failed as soon as a soldier gets through.

#include "game/minigame/bomber/CBomb.h"
#include "game/minigame/bomber/CSoldier.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CSpriteSSA.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <vector>

class IGameApp;
class CSceneMinigameBase;

enum BOMBERPHASE : int
{
    BOMBERPHASE_IDLE = 0, // before the start, and after the outcome went to the frame
    BOMBERPHASE_PLAY = 1,
    BOMBERPHASE_DOWN = 2,   // a soldier got through; the bomber's fall runs
    BOMBERPHASE_TIMEUP = 3, // the timer ran out; the clear goes to the frame on the next frame
};

enum BOMBERSTATE : int
{
    BOMBERSTATE_STAND = 0,
    BOMBERSTATE_WALK = 1,
    BOMBERSTATE_REFILL = 3, // inside a refill point, hidden
    BOMBERSTATE_DOWN = 4,
};

class CBomber
{
public:
    static constexpr int MAX_BOMBS = 5;
    static constexpr int TOP = 260, BOTTOM = 525;

    // Requests the pictures, animations and sounds and the bomb list's, then as Reset.
    void Initialize();
    // Standing at (70, 392) going down, five bombs and three carpet runs, no bombs in play.
    void Reset();
    bool IsLoading();
    void Update();
    // A thrown bomb from the bomber's hand while it walks with bombs left; whether one went.
    bool Throw();
    void ShotDown();
    void Draw(Vexa::CGraphic& graphic);

    int m_State = BOMBERSTATE_STAND;
    Vexa::CTextureFile m_Sheet;
    Vexa::CSpriteSSA m_Walk;
    Vexa::CSpriteSSA m_Dead;
    Vexa::CSoundObject m_HitSound;
    Vexa::CSoundObject m_FallSound;
    int m_X = 70;
    int m_Y = 392;
    int m_Speed = 3; // negative: going up
    int m_FrameCount = 0;
    int m_Bombs = MAX_BOMBS;
    int m_Carpets = 3;
    int m_RefillPoint = 0; // 1 the top point, 2 the bottom one
    CBombManager m_BombList;
};

class CSceneBomberImpl
{
public:
    virtual ~CSceneBomberImpl() = default;

    // Requests everything, loads the music, then as ResetPlay.
    void Initialize(int mode);
    // The play's numbers at their start, idle until Start.
    void ResetPlay(int mode);
    void Start();
    // One frame with the mouse's buttons of this frame.
    void Update(bool leftPushed, bool rightPushed, bool rightDown);
    void Draw(Vexa::CGraphic& graphic);
    virtual bool IsLoading();

    // The seconds shown.
    int GetSeconds() const { return m_Timer.GetValue(); }
    // The soldiers and bombs in the order they are drawn.
    std::vector<IDrawObject*> DepthOrder();

    IGameApp* m_pApp = nullptr;
    CSceneMinigameBase* m_pScene = nullptr;
    int m_Phase = BOMBERPHASE_IDLE;
    unsigned char m_Cleared = 0;
    int m_Mode = 0;
    Vexa::CLinearCounter<int> m_Timer;
    Vexa::CTextureFile m_Background;
    Vexa::CTextureFile m_Sheet1;
    Vexa::CTextureFile m_Sheet2;
    CBomber m_Bomber;
    CSoldierManager m_Soldiers;

private:
    void StopMusic();
    void Trace(const char* word, std::initializer_list<int> numbers = {}) const;
};
