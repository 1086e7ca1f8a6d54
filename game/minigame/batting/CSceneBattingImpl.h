#pragma once
// The Batting game: a pitcher on the left throws one ball program a pitch, the batter on the right
// swings once a pitch at the left click, and the click's timing against the ball's crossing of the
// batter's line (x 674) decides between a miss and a hit of one to four bases. Ten runs clear the game,
// ten misses fail it.

#include "game/minigame/batting/CBall.h"

#include "vexa/Graphic/CSpriteSSA.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

class IGameApp;
class CSceneMinigameBase;

namespace Vexa
{
class CGraphic;
}

enum BATTINGSTATE : int
{
    BATTINGSTATE_IDLE = 0,   // before play and after the end
    BATTINGSTATE_WAIT = 1,   // 60 frames before the pitcher moves
    BATTINGSTATE_PITCH = 2,  // the pitch is on
    BATTINGSTATE_RESULT = 3, // 60 frames after the ball has left, then the count
};

class CPitcher
{
public:
    void Load();
    bool IsLoading();
    void Draw(Vexa::CGraphic& graphic, IGameApp* app);

    Vexa::CTextureFile m_Sheet;
    Vexa::CSpriteSSA m_Animation;
    int m_Frame = 0;
    unsigned char m_Running = 0;
};

class CBatter
{
public:
    static constexpr int STANCE_WAIT = 0, STANCE_READY = 1, STANCE_SWING = 2;

    void Load();
    bool IsLoading();
    void Draw(Vexa::CGraphic& graphic, IGameApp* app);

    Vexa::CTextureFile m_Sheet;
    Vexa::CSpriteSSA m_Animation;
    int m_Stance = STANCE_WAIT;
    int m_SwingFrame = 0;
};

class CSceneBattingImpl
{
public:
    static constexpr int BATTER_LINE = 674;
    static constexpr int CHANCES = 10;

    // The grade of a swing from the ball's last two x positions: 4 to 1 bases, 0 a miss.
    static int JudgeSwing(float previousX, float x);

    // Requests every picture, animation and sound, the music, then as ResetPlay.
    void Initialize(int mode);
    // The play's numbers at their start and the first pitch prepared, idle until Start.
    void ResetPlay(int mode);
    // Prepares a pitch and starts the music.
    void Start();
    // One frame; leftPushed: the left button went down this frame.
    void Update(bool leftPushed);
    void Draw(Vexa::CGraphic& graphic);
    bool IsLoading();

    // A new pitch: the waiting state, the figures at rest, the ball's program by mode and score.
    void PreparePitch();
    // The bases and the score (or the chances) after the pitch's grade.
    void CountPitch();

    IGameApp* m_pApp = nullptr;
    CSceneMinigameBase* m_pScene = nullptr;
    int m_GameState = BATTINGSTATE_IDLE;
    int m_StateFrame = 0;
    int m_Grade = 0;
    int m_Mode = 0;
    int m_Score = 0;
    int m_Chances = CHANCES;
    unsigned char m_BatterRunning = 0;
    unsigned char m_First = 0, m_Second = 0, m_Third = 0;
    unsigned char m_Result = 0;
    int m_Countdown = 0;
    Vexa::CTextureFile m_Background;
    Vexa::CTextureFile m_Sheet;
    CPitcher m_Pitcher;
    CBatter m_Batter;
    CBall m_Ball;
    Vexa::CSoundObject m_PitchSound;
    Vexa::CSoundObject m_MissSound;
    Vexa::CSoundObject m_HitSounds[4];

private:
    void AddPitchSteps();
    void Trace(const char* word, std::initializer_list<int> numbers = {}) const;
};
