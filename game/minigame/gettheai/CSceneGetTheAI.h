#pragma once
// GetTheAI (scene 11): a dodging game on a road seen from above that scrolls downward. The hero moves
// left while the left button is held and right while the right one is; the heroine walks ahead and
// throws volleys through the cannons of her schedule. A hit costs a life; surviving sixty seconds until
// the last thrown object has left clears the game, losing the last life fails it.

#include "game/minigame/CSceneMinigameBase.h"
#include "game/minigame/IDrawObject.h"
#include "game/minigame/gettheai/Houdai.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CSpriteSSA.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/shared_ptr.hpp>
#include <list>
#include <vector>

class IGameApp;
class CSceneGetTheAI;

enum GETTHEAISTATE : int
{
    GETTHEAISTATE_WALKIN = 0,
    GETTHEAISTATE_PLAY = 1,
    GETTHEAISTATE_TIMEUP = 2,
    GETTHEAISTATE_DOWN = 3,
    GETTHEAISTATE_FAILED = 4,
    GETTHEAISTATE_SURVIVED = 5,
};

class CHero : public IDrawObject
{
public:
    static constexpr int WALKING_IN = 0, CONTROLLED = 1, HIT = 2, DOWN = 3, CLEARED = 4;

    void Initialize();
    bool IsLoading();
    void Draw(Vexa::CGraphic& graphic) override;
    void GetPosition(int& x, int& y) override;

    Vexa::CTextureFile m_Sheet;
    Vexa::CSpriteSSA m_Walk;
    Vexa::CSpriteSSA m_Dead;
    int m_X = 400;
    int m_Line = 580;
    Vexa::CLinearCounter<int> m_DrawnY{1180, 580, 150, 0};
    int m_Speed = 4;
    int m_AnimationFrame = 0;
    int m_DamageCountdown = 0;
    int m_State = WALKING_IN;
};

class CAi : public IDrawObject
{
public:
    static constexpr int WALKING_IN = 0, THROWING = 1, FALLEN = 2;

    void Initialize(bool mode1, TAMALIST* bullets, CHero* hero);
    bool IsLoading();
    void Update();
    void Draw(Vexa::CGraphic& graphic) override;
    void GetPosition(int& x, int& y) override;

    void AddCannon(const boost::shared_ptr<IHoudai>& cannon);
    // The cannons of the throw frame t, by the rows of the band holding t in their order.
    void ScheduleCannonsMode0(int t);
    void ScheduleCannonsMode1(int t);

    Vexa::CTextureFile m_Sheet;
    Vexa::CSpriteSSA m_Walk, m_Walk2, m_Down;
    int m_ThrowFrame = 0;
    int m_AnimationFrame = 0;
    Vexa::CLinearCounter<int> m_X{400, 400, 0, 0};
    Vexa::CLinearCounter<int> m_Y{800, 100, 180, 0};
    TAMALIST* m_pBullets = nullptr;
    CHero* m_pHero = nullptr;
    std::list<boost::shared_ptr<IHoudai>> m_Cannons;
    int m_State = WALKING_IN;
    bool m_IsFiring = false;
    bool m_IsMode1 = false;
    Vexa::CSoundObject m_Voice;
    // The scene whose trace the cannons go to; none in a bare test.
    const CSceneMinigameBase* m_pTrace = nullptr;

private:
    void Add(int houdaiClass, const boost::shared_ptr<IHoudai>& cannon);
    void MoveTo(int x);
};

class CLifeDisplay
{
public:
    static constexpr int PLACES = 10;
    void Draw(Vexa::CGraphic& graphic);
    // The places drawn: the lives left, then the blinking one; never more than the display's ten.
    std::vector<int> Places() const;

    Vexa::CTextureFile m_Sheet;
    int m_Lives = 3;
    int m_BlinkCountdown = 0;
};

class CSceneGetTheAIImpl
{
public:
    static constexpr int MUSIC_TRACK = 150;

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input);
    void Start();
    void Update();
    void Draw(Vexa::CGraphic& graphic);
    bool IsLoading();
    // Depth order: the heroine, the hero and the bullets in list order, stably by the y of their position.
    std::vector<IDrawObject*> DrawOrder();

    IGameApp* m_pApp = nullptr;
    CSceneGetTheAI* m_pScene = nullptr;
    int m_State = GETTHEAISTATE_WALKIN;
    int m_StateFrame = -1;
    Vexa::CTextureFile m_Background;
    Vexa::CTextureFile m_Sheet;
    int m_Distance = 0;
    Vexa::CLinearCounter<int> m_ScrollSpeed{10, 0, 60, 0};
    Vexa::CLinearCounter<int> m_Time{60, 0, 3600, 0};
    Vexa::CSoundObject m_HitSound;
    Vexa::CSoundObject m_ShotSounds[5];
    CHero m_Hero;
    CAi m_Ai;
    CLifeDisplay m_Life;
    TAMALIST m_Bullets;
    bool m_IsScrolling = true;
    bool m_Result = false;
    int m_Mode = 0;
    // The buttons held this frame, read from the application's mouse at the start of each update.
    bool m_LeftHeld = false, m_RightHeld = false;

private:
    void SetState(int state);
    void ControlHero();
    void StopMusic();
};

class CSceneGetTheAI : public CSceneMinigameBase
{
public:
    CSceneGetTheAI();

    void InitializeGame(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void MakeOutput(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void UpdateGame() override;
    void DrawGame(Vexa::CGraphic& graphic) override;
    void StartGame() override;
    Vexa::mstring GetExplanationFileName() override;
    bool IsGameLoading() override;

    boost::shared_ptr<CSceneGetTheAIImpl> m_pImpl;
};
