#pragma once
// The shooting gallery (scene 14): gunmen step out between four depth layers, aim and fire; the player
// moves a crosshair with the mouse and shoots them with the left button. Every shot that reaches the
// player costs one of three lives; losing the third fails, surviving the sixty-second timer clears.

#include "game/minigame/CSceneMinigameBase.h"
#include "game/minigame/shooter/ShooterObjects.h"

#include "vexa/Auxiliary/CLinearCounter.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/shared_ptr.hpp>

class IGameApp;

enum SHOOTERPHASE : int
{
    SHOOTERPHASE_IDLE = 0,
    SHOOTERPHASE_PLAY = 1,
    SHOOTERPHASE_FAILED = 2,
    SHOOTERPHASE_CLEARED = 3,
};

class CSceneShooter;

class CSceneShooterImpl
{
public:
    static constexpr int MUSIC_TRACK = 32;
    static constexpr int INVINCIBLE_FRAMES = 120;
    static constexpr int VEIL_FRAMES = 5;

    // What the lives row shows: the icons of the lives left, the lost life's icon blinking at its old
    // place (-1: not shown) and the red veil of the first frames after a hit.
    struct LIFEVIEW
    {
        int icons = 0;
        int blinkPlace = -1;
        bool veil = false;
    };
    static LIFEVIEW LifeView(int lives, int invincibility);

    void Initialize(const boost::shared_ptr<Vexa::ISceneInput>& input);
    void Start();
    void Update();
    void Draw(Vexa::CGraphic& graphic);
    bool IsLoading();

    IGameApp* m_pApp = nullptr;
    CSceneShooter* m_pScene = nullptr;
    int m_Phase = SHOOTERPHASE_IDLE;
    bool m_IsCleared = false;
    int m_Mode = 0;
    Vexa::CLinearCounter<int> m_Timer;
    Vexa::CTextureFile m_Layers[4];
    Vexa::CTextureFile m_Sheet;
    Vexa::CSoundObject m_Gunshot;
    int m_CrosshairX = 0, m_CrosshairY = 0;
    int m_Lives = 3;
    int m_Invincibility = 0;
    CHitmanManager m_Hitmen;
    CBulletManager m_Bullets;
};

class CSceneShooter : public CSceneMinigameBase
{
public:
    CSceneShooter();

    void InitializeGame(const boost::shared_ptr<Vexa::ISceneInput>& input) override;
    void MakeOutput(boost::shared_ptr<Vexa::ISceneOutput>& output) override;
    void UpdateGame() override;
    void DrawGame(Vexa::CGraphic& graphic) override;
    void StartGame() override;
    Vexa::mstring GetExplanationFileName() override;
    bool IsGameLoading() override;

    boost::shared_ptr<CSceneShooterImpl> m_pImpl;
};
