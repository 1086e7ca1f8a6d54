#pragma once
// HammerThrow: a timing game in a 3D side view. A click starts the thrower's spin, a second click (after
// 15 frames) stops it and starts the aiming swing, a third releases the hammer, which flies under gravity
// while the camera follows it. A throw beyond the target distance clears the game; three throws that end
// short (or as a foul, spinning too long) fail it.

#include "game/minigame/CSceneMinigameBase.h"
#include "game/minigame/MinigameSceneOf.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CCamera.h"
#include "vexa/Graphic/CSpriteSSA.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/shared_ptr.hpp>
#include <list>

class IGameApp;

enum HAMMERSTATE : int
{
    HAMMERSTATE_BEFORE = 0, // the thrower stands until play begins
    HAMMERSTATE_READY = 1,  // click -> spin
    HAMMERSTATE_SPIN = 2,   // click after 15 frames -> aim; 90 frames without one -> foul
    HAMMERSTATE_AIM = 3,    // click -> flight
    HAMMERSTATE_FLIGHT = 4, // hammer below the ground -> landed
    HAMMERSTATE_LANDED = 5,
    HAMMERSTATE_FOUL = 6,
};

class CSceneHammerThrowImpl
{
public:
    static constexpr int CLEAR_DISTANCE = 12050, CLEAR_DISTANCE_HARD = 13050;
    static constexpr int SPIN_STEPS = 90, CLICK_DELAY = 15, END_WAIT = 120, FLIGHT_STILL = 5,
                         FLIGHT_SOUND_FRAME = 20, MAX_CLOUDS = 8;

    struct CLOUD
    {
        float x, y, z;
        int kind;
    };

    virtual ~CSceneHammerThrowImpl() = default;

    // The game object's operations, called by the scene in this order of slots.
    virtual void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input);
    virtual void MakeOutput(boost::shared_ptr<Vexa::ISceneOutput>& output);
    virtual void Update();
    virtual void Draw(Vexa::CGraphic& graphic);
    virtual void StartGame();
    virtual Vexa::mstring GetExplanationFileName();
    virtual bool IsLoading();

    // The state as Initialize leaves it, without touching any resource: a prepared first throw, standing.
    void Reset(int mode);
    // One update with the left button's push of this frame given.
    void Step(bool leftPushed);
    // Whether this frame's input counts as the click of the current state.
    bool IsClick(bool leftPushed) const;
    // The eye of the view the state shows: it follows the hammer in flight and after landing, never left
    // of or below the start view.
    Vexa::VECTOR3DF ViewEye() const;

    IGameApp* m_pApp = nullptr;
    CSceneMinigameBase* m_pScene = nullptr;

    int m_State = HAMMERSTATE_BEFORE;
    int m_StateFrame = 0;
    unsigned char m_Result = 0;
    int m_ThrowsUsed = 0;
    int m_SecondFrame = 0;
    Vexa::CLinearCounter<float> m_Power;
    Vexa::CLinearCounter<float> m_Angle;
    int m_AngleLap = 0;
    int m_Distance = 0;
    int m_Target = CLEAR_DISTANCE;
    unsigned char m_Ended = 0;
    float m_VelocityX = 0, m_VelocityY = 0;
    float m_HammerX = 0, m_HammerY = 0;
    Vexa::VECTOR3DF m_StartEye{400, 150, -519.6152f};
    Vexa::VECTOR3DF m_StartTarget{400, 150, 0};
    std::list<CLOUD> m_Clouds;
    Vexa::CLinearCounter<float> m_FoulBanner;
    Vexa::CTextureFile m_Ground;
    Vexa::CTextureFile m_Parts1;
    Vexa::CTextureFile m_Parts2;
    Vexa::CCamera m_Camera;
    Vexa::CSpriteSSA m_SpinAnimation;
    Vexa::CSpriteSSA m_ThrowAnimation;
    Vexa::CSoundObject m_SpinSound;
    Vexa::CSoundObject m_ReleaseSound;
    Vexa::CSoundObject m_SpareSound;
    Vexa::CSoundObject m_FlightSound;
    Vexa::CSoundObject m_LandingSound;
    Vexa::CSoundObject m_FoulSound;
    int m_Mode = 0;

private:
    void PrepareThrow();
    void UpdateScenery();
    void SetView();
    void EndWith(bool cleared);
    void Trace(const char* word, std::initializer_list<int> numbers = {}) const;
};

class CSceneHammerThrow : public CSceneMinigameOf<CSceneHammerThrowImpl>
{
};
