#pragma once
// The moving objects of the shooting gallery: the gunmen, who slide out to one of seven positions, aim
// and fire, the list that spawns them in waves whose size, open positions and kind mix follow the
// remaining time, and the shots that grow toward the player and hit when they reach full size.

#include "vexa/Auxiliary/Geometry.h"
#include "vexa/Graphic/CSpriteSSA.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/shared_ptr.hpp>
#include <list>

namespace Vexa
{
class CGraphic;
class CGraphicEx;
} // namespace Vexa

class CSceneMinigameBase;

enum HITMANSTATE : int
{
    HITMANSTATE_STILL = 0,
    HITMANSTATE_ENTER = 1,
    HITMANSTATE_AIM = 2,
    HITMANSTATE_FIRE = 3,
    HITMANSTATE_HIT = 4,
};

enum BULLETSTATE : int
{
    BULLETSTATE_FLY = 0,
    BULLETSTATE_HIT = 1,
};

namespace shooter
{
constexpr int POSITIONS = 7;
constexpr int KINDS = 4;
// Depth bands of the positions, drawn between the layers: 5 and 6 behind layer 1, 2 to 4 behind layer
// 2, 0 and 1 behind the nearest layer.
constexpr int BAND_FARTHEST = 0, BAND_MIDDLE = 1, BAND_NEAREST = 2;
int BandOf(int position);

struct POSITIONINFO
{
    float startX, startY, endX, endY;
    float scale;
    bool tall;            // the tall picture row, else the short one
    Vexa::RECT2DI hitBox; // relative to the truncated position
};
const POSITIONINFO& Position(int position);

// An animation's length in ticks; lengths below 1 (or no file) count as 1.
int AnimationLength(Vexa::CSpriteSSA& sprite);
} // namespace shooter

class CBullet
{
public:
    void Update();
    void Draw(Vexa::CGraphic& graphic, Vexa::CGraphicEx& ex);

    int m_State = BULLETSTATE_FLY;
    Vexa::CTexture* m_pEffectSheet = nullptr;
    Vexa::CSpriteSSA* m_pSpin = nullptr;
    float m_X = 0, m_Y = 0;
    float m_Scale = 0.2f;
    int m_Alpha = 255;
    int m_FrameCount = 0;
    bool m_IsArrived = false;
    bool m_IsGone = false;
};

class CBulletManager
{
public:
    void Initialize();
    bool IsLoading();
    void Add(float x, float y);
    // The first shot that has arrived and was not taken yet; false when there is none.
    bool TakeArrived();
    void Update();
    void Draw(Vexa::CGraphic& graphic, Vexa::CGraphicEx& ex);

    std::list<boost::shared_ptr<CBullet>> m_Bullets;
    Vexa::CTextureFile m_EffectSheet;
    Vexa::CSpriteSSA m_Spin;
};

class CHitman
{
public:
    struct RESOURCES
    {
        Vexa::CTexture* body = nullptr;
        Vexa::CTexture* effect = nullptr;
        Vexa::CSpriteSSA* hit = nullptr;
        Vexa::CSpriteSSA* fire = nullptr;
        Vexa::CSoundObject* shotSound = nullptr;
    };

    void Initialize(int position, int kind, int look, const RESOURCES& resources);
    void Update(CBulletManager& shots, const CSceneMinigameBase* trace = nullptr);
    void Draw(Vexa::CGraphic& graphic, Vexa::CGraphicEx& ex);
    // Only while aiming or firing: the point inside its position's box (left and top edges inclusive,
    // right and bottom exclusive) hits it.
    bool IsShot(int x, int y);

    int m_State = HITMANSTATE_STILL;
    RESOURCES m_Resources;
    Vexa::RECT2DI m_Source;
    Vexa::POINT2DF m_Centre;
    float m_X = 0, m_Y = 0;
    float m_VX = 0, m_VY = 0;
    Vexa::POINT2DF m_Muzzle;
    Vexa::POINT2DF m_HitPoint;
    int m_Position = 0;
    int m_Kind = 0;
    int m_Look = 0;
    bool m_IsGone = false;
    int m_FrameCount = 0;
    float m_Scale = 1.0f;
    float m_Angle = 0.0f;
    int m_Countdown = 0;
};

class CHitmanManager
{
public:
    void Initialize(bool schedule1);
    bool IsLoading();
    void Start() { m_Running = 1; }
    void Stop() { m_Running = 0; }
    void Update(int seconds, CBulletManager& shots);
    bool Shoot(int x, int y);
    void Freeze();
    bool IsPositionUsed(int position) const;
    void Draw(Vexa::CGraphic& graphic, Vexa::CGraphicEx& ex, int band);
    void Add(int position, int kind);
    // One wave: the settings of the schedule's row for the remaining seconds, then the spawns.
    void RunWave(int seconds);

    int m_Running = 0;
    std::list<boost::shared_ptr<CHitman>> m_Hitmen;
    Vexa::CTextureFile m_Body[2];
    Vexa::CTextureFile m_EffectSheet;
    Vexa::CSpriteSSA m_HitAnimation;
    Vexa::CSpriteSSA m_FireAnimation;
    Vexa::CSoundObject m_ShotSound;
    bool m_Schedule1 = false;
    int m_WaveCountdown = 0;
    int m_WaveSize = 3;
    int m_OpenPositions = 2;
    int m_Weights[shooter::KINDS] = {40, 30, 20, 0};
    // The scene whose trace the waves, spawns and hits go to; none in a bare test.
    const CSceneMinigameBase* m_pTrace = nullptr;

private:
    void ApplySchedule0(int seconds);
    void ApplySchedule1(int seconds);
    int FreePositions() const;
    int DrawKind();
};
