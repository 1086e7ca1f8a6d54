#pragma once
// The climbing game (scene 15): the climber scales the front of a building on a grid of six window
// columns while the view rises with him. Holding the left button with the cursor beside him steps him one
// column sideways, with the cursor above or below him one row upward. Any hazard knocks him off, costs
// one of three lives and puts him back where his last move began; reaching the open window at the top
// clears the game, losing the third life fails it.

#include "game/minigame/CSceneMinigameBase.h"
#include "game/minigame/climber/ClimberHazards.h"

#include "vexa/Graphic/CSpriteSSA.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/shared_ptr.hpp>

class IGameApp;

enum CLIMBERPHASE : int
{
    CLIMBERPHASE_IDLE = 0,
    CLIMBERPHASE_PLAY = 1,
    CLIMBERPHASE_FAILED = 2,
    CLIMBERPHASE_CLEARED = 3,
};

enum CLIMBERSTATE : int
{
    CLIMBERSTATE_IDLE = 0,
    CLIMBERSTATE_ENTER = 1,
    CLIMBERSTATE_CLIMB = 2,
    CLIMBERSTATE_TRAVERSE = 3,
    CLIMBERSTATE_FALL = 4,
    CLIMBERSTATE_RESPAWN = 5,
    CLIMBERSTATE_OUT = 6,
    CLIMBERSTATE_GOAL = 7,
};

class CClimber
{
public:
    static constexpr int HITBOX_HEAD = 0, HITBOX_HAND = 1, HITBOX_BODY = 2;
    static constexpr int SIDE_UP = 0, SIDE_LEFT = 1, SIDE_RIGHT = 2;
    static constexpr int CAUSES = 5;

    void Initialize();
    bool IsLoading();
    // One frame with the length of the animation in use.
    void Update(CClimbView& view);
    // One frame with that length given (below 1 counts as 1).
    void Step(CClimbView& view, int length);
    void Draw(Vexa::CGraphic& graphic, const CClimbView& view);
    int GetSide(int cursorX) const;
    void Command(int side);
    Vexa::RECT2DF GetHitBox(int kind) const;
    void KnockOff(int cause);
    // The animation the current state draws and times its moves by.
    Vexa::CSpriteSSA& CurrentAnimation();
    bool IsFalling() const { return m_State == CLIMBERSTATE_FALL; }

    int m_State = CLIMBERSTATE_ENTER;
    Vexa::CTextureFile m_Sheet;
    Vexa::CSpriteSSA m_ClimbLeft, m_ClimbRight;
    Vexa::CSpriteSSA m_TraverseLeft, m_TraverseRight;
    Vexa::CSoundObject m_FallSounds[CAUSES];
    int m_Column = 3;
    float m_X = 440.0f, m_Y = -150.0f; // the feet, in the world
    float m_SavedX = 440.0f, m_SavedY = 100.0f;
    int m_Cause = 0;
    float m_FallX = 0.0f, m_FallY = 0.0f;
    int m_FrameCount = 0;
    int m_Lives = 3;
    int m_Invulnerable = 0;
    bool m_Hand = false; // the left variants and leftward moves
    bool m_AtTop = false;
    int m_Fade = 255;
    // Where the step of the climb-in under way began.
    float m_EnterStepY = -150.0f;
    const CSceneMinigameBase* m_pTrace = nullptr;

private:
    void Traverse(int length);
    // When a sideways move has run its length: the new column, on the grid.
    bool EndTraverse(int length);
};

class CSceneClimber;

class CSceneClimberImpl
{
public:
    static constexpr int MUSIC_TRACK = 37;
    static constexpr int START_COUNTDOWN = 190;
    static constexpr int BLINK_FRAMES = 180;

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input);
    void Start();
    void Update();
    void Draw(Vexa::CGraphic& graphic);
    bool IsLoading();
    // The hazard tests of one frame in their order; the cause of the first hit, or -1.
    int TestHazards();
    // Which extra life icon is drawn blinking this frame.
    static bool IsBlinkShown(int countdown) { return countdown > 0 && (countdown / 5) % 2 == 0; }

    IGameApp* m_pApp = nullptr;
    CSceneClimber* m_pScene = nullptr;
    int m_Phase = CLIMBERPHASE_IDLE;
    int m_Mode = 0;
    bool m_IsCleared = false;
    Vexa::CTextureFile m_Sheet;
    bool m_ArrowShown = false;
    int m_CursorX = 0, m_CursorY = 0;
    int m_CursorSide = 0;
    CClimber m_Climber;
    int m_BlinkCountdown = 0;
    CClimbView m_View;
    CCasementManager m_Windows;
    CWallManager m_Walls;
    CFallManager m_Falls;
    CCloudManager m_Clouds;
    // Off only in tests that walk the climber to the goal untouched.
    bool m_HazardsOn = true;
};

class CSceneClimber : public CSceneMinigameBase
{
public:
    CSceneClimber();

    void InitializeGame(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void MakeOutput(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void UpdateGame() override;
    void DrawGame(Vexa::CGraphic& graphic) override;
    void StartGame() override;
    Vexa::mstring GetExplanationFileName() override;
    bool IsGameLoading() override;

    boost::shared_ptr<CSceneClimberImpl> m_pImpl;
};
