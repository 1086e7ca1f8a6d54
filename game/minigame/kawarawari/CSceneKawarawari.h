#pragma once
// The tile-breaking mini-game: three tries of a power gauge stopped by a click, a jump, a dive, and a
// breaking phase in which stacks of tiles rise toward the hand and are struck with the left button or
// Enter. The gauge sets the hit window; ten breaks without a stack passing the hand clear the game.

#include "game/adv/layer/CSceneCamera.h"
#include "game/minigame/CSceneMinigameBase.h"
#include "game/minigame/kawarawari/CKawaraObjects.h"

#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/shared_ptr.hpp>
#include <list>

class IGameApp;
class CSceneKawarawari;

enum KAWARAWARISTATE : int
{
    KAWARAWARISTATE_READY = 0,
    KAWARAWARISTATE_GAUGE = 1,
    KAWARAWARISTATE_JUMP = 2,
    KAWARAWARISTATE_DIVE = 3,
    KAWARAWARISTATE_BREAK = 4,
    KAWARAWARISTATE_MISS = 5,
    KAWARAWARISTATE_CLEAR = 6,
};

class CSceneKawarawariImpl
{
public:
    static constexpr int MUSIC_TRACK = 36;
    static constexpr int STACKS_TO_CLEAR = 10;

    // The hit window in pixels for gauge value v.
    static int HitWindow(int mode, int v);
    // The grade of a hit at a distance from the hit line: 2, 1 or 0.
    static int GradeOf(int distance);

    void Initialize(int mode);
    void StartGame();
    bool IsLoading();
    // One frame with this frame's input: the left button and Enter went down.
    void Update(bool leftPushed, bool enterPushed);
    void Draw(Vexa::CGraphic& graphic);

    void StartTry();
    // A copy of the preload stack, which is as a freshly loaded one: its files are cached.
    CKawaraStack MakeStack() const;

    IGameApp* m_pApp = nullptr;
    CSceneKawarawari* m_pScene = nullptr;
    int m_Grade = 0;
    int m_GradeCountdown = 0;
    int m_State = KAWARAWARISTATE_READY;
    int m_StateFrame = 0;
    unsigned char m_Result = 0;
    Vexa::CTextureFile m_FirstBackground;
    Vexa::CTextureFile m_FallingBackground;
    Vexa::CTextureFile m_DivePicture;
    Vexa::CTextureFile m_DisplaySheet;
    Vexa::CTextureFile m_GradeSheet;
    Vexa::CLinearCounter<int> m_Gauge;
    CSceneCamera m_Camera;
    Vexa::CSoundObject m_GaugeSound;
    Vexa::CSoundObject m_JumpSound;
    Vexa::CSoundObject m_FallingSound;
    Vexa::CSoundObject m_MissSound;
    Vexa::CSoundObject m_BreakSound;
    CJumpMan m_JumpMan;
    std::list<CKawaraStack> m_Stacks;
    CKawaraStriker m_Striker;
    CKawaraStack m_Preload;
    int m_ShakeCountdown = 0;
    int m_FrozenFrame = 0;
    int m_Tries = 3;
    int m_Broken = 0;
    int m_Mode = 0;
    int m_SpawnCountdown = 0;

private:
    void SetState(int state);
    void UpdateBreaking(bool strike);
    void ChooseSpawnInterval();
    void DrawFalling(Vexa::CGraphic& graphic, int offset);
    void DrawDisplay(Vexa::CGraphic& graphic);
    void Trace(const char* word, std::initializer_list<int> numbers = {}) const;
    void SetCleared();
    void SetFailed();
    void PlayMusic();
    void StopMusic();
};

class CSceneKawarawari : public CSceneMinigameBase
{
public:
    CSceneKawarawari();

    void InitializeGame(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void MakeOutput(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void UpdateGame() override;
    void DrawGame(Vexa::CGraphic& graphic) override;
    void StartGame() override;
    Vexa::mstring GetExplanationFileName() override;
    bool IsGameLoading() override;

    CSceneKawarawariImpl& Impl() { return *m_pImpl; }

private:
    boost::shared_ptr<CSceneKawarawariImpl> m_pImpl;
};
