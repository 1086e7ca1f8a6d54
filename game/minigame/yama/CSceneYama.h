#pragma once
// Yama: a track-dodging game on a mountain slope in an orthographic 3D view. The player climbs on one of
// three tracks and changes track with the left and right buttons; toon-shaded boulders roll down the
// tracks, more, faster and closer as the climb goes on. A boulder that touches the player fails the game;
// 60 seconds of climbing clear it.

#include "game/adv/layer/CSceneCamera.h"
#include "game/minigame/CSceneMinigameBase.h"
#include "game/minigame/MinigameSceneOf.h"
#include "game/minigame/yama/YamaRules.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CModelFile.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/shared_ptr.hpp>

class IGameApp;

enum YAMASTATE : int
{
    YAMASTATE_BEFORE = 0, // nothing moves, no boulders
    YAMASTATE_CLIMB = 1,  // hit -> 2, time up -> 3
    YAMASTATE_HIT = 2,    // shaking 20 frames, still; failed on frame 60
    YAMASTATE_CLEAR = 3,
    YAMASTATE_FALLEN = 4, // boulders roll on, the fall picture rises
};

class CSceneYamaImpl
{
public:
    struct SLOPE
    {
        Vexa::CTextureFile sheet;
        int scroll = 0;
        unsigned char scrolling = 0;
    };
    struct FALLPICTURE
    {
        int x = 0, y = 0, z = 0;
        Vexa::CLinearCounter<int> alpha;
        int counter = 0;
    };

    virtual ~CSceneYamaImpl() = default;
    virtual bool IsLoading();

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input);
    // The state as Initialize leaves it, without touching any resource.
    void Reset(int mode);
    void MakeOutput(boost::shared_ptr<Vexa::ISceneOutput>& output);
    void Update();
    // One update with this frame's new presses of the left and right buttons given.
    void Step(bool leftPushed, bool rightPushed);
    void Draw(Vexa::CGraphic& graphic);
    void StartGame();
    Vexa::mstring GetExplanationFileName();

    IGameApp* m_pApp = nullptr;
    CSceneMinigameBase* m_pScene = nullptr;

    int m_State = YAMASTATE_BEFORE;
    int m_StateFrame = 0;
    unsigned char m_Result = 0;
    Vexa::CTextureFile m_Parts;
    Vexa::CModelFile m_Boulder;
    CSceneCamera m_Camera;
    SLOPE m_Slope;
    YamaRules::BOULDERLIST m_Boulders;
    Vexa::CTextureFile m_ToonRamp;
    Vexa::CLinearCounter<float> m_PlayerX;
    Vexa::CLinearCounter<float> m_PlayerY;
    Vexa::CLinearCounter<int> m_WalkFrame;
    int m_WalkLap = 0;
    int m_Track = 1;
    Vexa::CLinearCounter<int> m_Remaining;
    FALLPICTURE m_Fall;
    int m_LastTrack = -1;
    int m_Mode = 0;
    Vexa::CSoundObject m_MoveSound;
    Vexa::CSoundObject m_HitSound;
    Vexa::CSoundObject m_FallSound;

private:
    void Climb(bool leftPushed, bool rightPushed);
    void DrawDepthOrdered(Vexa::CGraphic& graphic, bool withPlayer);
    void DrawBoulder(Vexa::CGraphic& graphic, YamaRules::BOULDER& boulder);
    void StopMusic();
    void Trace(const char* word, std::initializer_list<int> numbers = {}) const;
};

class CSceneYama : public CSceneMinigameOf<CSceneYamaImpl>
{
};
