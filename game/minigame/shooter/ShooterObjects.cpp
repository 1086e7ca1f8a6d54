/*
 * Moves, hit-tests and draws the gunmen and their shots, and decides when new gunmen appear.
 * CHitmanManager counts down to a wave, lets a schedule set its size, open positions and kind
 * weights, and fills free positions. A CHitman walks to its firing point, then aims and fires in
 * turn until IsShot makes it fall. Firing adds a CBullet to CBulletManager, which grows it to full
 * size, holds its arrival for TakeArrived and fades it out. Gunmen and shots borrow raw pointers
 * to their managers' pictures and animations, so the managers must outlive them and stay in place.
 */
#include "game/minigame/shooter/ShooterObjects.h"

#include "game/minigame/CSceneMinigameBase.h"

#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/DrawSSA.h"

#include <algorithm>
#include <cmath>

using namespace Vexa;

namespace shooter
{
namespace
{
// Start point, firing point, scale, picture row and hit box of each position.
const POSITIONINFO POSITIONS_TABLE[POSITIONS] = {
    {20, 530, 145, 530, 1.0f, true, {-40, -340, 100, 230}},
    {825, 500, 685, 550, 1.0f, false, {-55, -285, 100, 180}},
    {150, 553, 265, 480, 0.75f, true, {-40, -260, 80, 180}},
    {692, 462, 600, 505, 0.75f, false, {-40, -215, 70, 110}},
    {421, 632, 421, 505, 0.75f, false, {-40, -215, 80, 100}},
    {407, 379, 345, 397, 0.5f, false, {-30, -145, 55, 68}},
    {430, 365, 502, 400, 0.5f, true, {-30, -170, 60, 120}},
};
constexpr int RISING_POSITION = 4;
// Position 4 moves straight up, so its picture starts with only the top 100 rows and is uncovered
// as it rises.
constexpr int RISING_START_HEIGHT = 100;
constexpr int SHORT_ROW_HEIGHT = 340;
// Frames of aiming before the first shot, by kind; after that REAIM_TIME applies to all kinds
// alike.
constexpr int AIM_TIME[KINDS] = {180, 150, 120, 70};
constexpr int REAIM_TIME = 120;
// Counted within the fire state. The fire animation must last at least 5 ticks, or the state ends
// before its shot is added.
constexpr int FIRE_FRAME = 5;
constexpr float SPEED = 7.0f;
constexpr float TIP_STEP = 0.13962634f; // 8 degrees
// Ten steps make 80 degrees and eleven make 88, so the eleventh ends the fall.
constexpr float TIP_END = 1.4835298f;   // 85 degrees
// Muzzle offsets from the firing point by row (tall, short) and look, before the scale.
constexpr POINT2DF MUZZLE[2][2] = {{{-30, -250}, {-19, -254}}, {{-38, -197}, {-22, -192}}};
constexpr int WAVE_INTERVAL = 180;

const char* const BODY_FILES[2] = {"mini\\shooting\\Parts02.png", "mini\\shooting\\Parts03.png"};
const char* const EFFECT_FILE = "mini\\shooting\\Parts01.png";
const char* const HIT_FILE = "mini\\shooting\\HitmanDamage.ssa";
const char* const FIRE_FILE = "mini\\shooting\\HitmanFire.ssa";
const char* const SPIN_FILE = "mini\\shooting\\BulletRotate.ssa";
const char* const SHOT_SOUND_FILE = "se\\mini\\shooting\\se3208300.WAV";

constexpr float SHOT_START_SCALE = 0.2f;
constexpr float SHOT_GROWTH = 0.05f;
constexpr int SHOT_FADE_FRAME = 40;
// An alpha of 255 takes 32 steps of 8 to reach zero or less. The first step falls on the 40th
// update after arrival, so the shot is gone on the 71st.
constexpr int SHOT_FADE_STEP = 8;
constexpr RECT2DI SHOT_SPOT = {750, 160, 220, 220};

// The sign of the speed tells which side of the target lies past it. Zero speed goes with a value
// already on the target and gives false.
bool Beyond(float value, float target, float speed)
{
    return speed < 0 ? value < target : value > target;
}
} // namespace

int BandOf(int position)
{
    if (position >= 5)
        return BAND_FARTHEST;
    if (position >= 2)
        return BAND_MIDDLE;
    return BAND_NEAREST;
}

const POSITIONINFO& Position(int position)
{
    return POSITIONS_TABLE[std::clamp(position, 0, POSITIONS - 1)];
}

int AnimationLength(CSpriteSSA& sprite)
{
    return std::max(1, sprite.GetLength());
}
} // namespace shooter

using namespace shooter;

// ---- shots

void CBullet::Update()
{
    ++m_FrameCount;
    if (m_State == BULLETSTATE_FLY)
    {
        m_Scale += SHOT_GROWTH;
        if (m_Scale >= 1.0f)
        {
            m_Scale = 1.0f;
            m_IsArrived = true;
            m_State = BULLETSTATE_HIT;
            m_FrameCount = 0;
        }
    }
    else if (m_State == BULLETSTATE_HIT && m_FrameCount >= SHOT_FADE_FRAME)
    {
        m_Alpha -= SHOT_FADE_STEP;
        if (m_Alpha <= 0)
            m_IsGone = true;
    }
}

void CBullet::Draw(CGraphic& graphic, CGraphicEx& ex)
{
    if (m_State == BULLETSTATE_FLY)
    {
        if (!m_pSpin || !m_pEffectSheet || !m_pSpin->GetInfo())
            return;
        CSpriteSSA::PARTSTATELIST parts;
        m_pSpin->GetPartsAtTime(m_FrameCount % AnimationLength(*m_pSpin), parts, false);
        DrawSSAScale(POINT2DF{m_Scale, m_Scale}, POINT2DF{m_X, m_Y}, *m_pEffectSheet, ex, parts, 255);
    }
    else if (m_pEffectSheet)
    {
        graphic.DrawTexture(*m_pEffectSheet, POINT2DF{m_X, m_Y}, SHOT_SPOT, POINT2DF{110, 110},
                            static_cast<std::uint8_t>(std::clamp(m_Alpha, 0, 255)));
    }
}

void CBulletManager::Initialize()
{
    m_Bullets.clear();
    m_EffectSheet.LoadFile(String::FromASCII(EFFECT_FILE));
    m_Spin.LoadFile(String::FromASCII(SPIN_FILE));
}

bool CBulletManager::IsLoading()
{
    return m_EffectSheet.IsLoading() || m_Spin.IsLoading();
}

void CBulletManager::Add(float x, float y)
{
    auto bullet = boost::shared_ptr<CBullet>(new CBullet);
    bullet->m_pEffectSheet = &m_EffectSheet;
    bullet->m_pSpin = &m_Spin;
    bullet->m_X = x;
    bullet->m_Y = y;
    bullet->m_Scale = SHOT_START_SCALE;
    m_Bullets.push_back(bullet);
}

// Only one flag is cleared a call, so shots landing together are handed out over several calls,
// oldest first.
bool CBulletManager::TakeArrived()
{
    for (const auto& bullet : m_Bullets)
        if (bullet->m_IsArrived)
        {
            bullet->m_IsArrived = false;
            return true;
        }
    return false;
}

void CBulletManager::Update()
{
    for (auto it = m_Bullets.begin(); it != m_Bullets.end();)
    {
        (*it)->Update();
        if ((*it)->m_IsGone)
            it = m_Bullets.erase(it);
        else
            ++it;
    }
}

void CBulletManager::Draw(CGraphic& graphic, CGraphicEx& ex)
{
    for (const auto& bullet : m_Bullets)
        bullet->Draw(graphic, ex);
}

// ---- gunmen

void CHitman::Initialize(int position, int kind, int look, const RESOURCES& resources)
{
    const POSITIONINFO& info = Position(position);
    m_Resources = resources;
    m_Position = position;
    m_Kind = std::clamp(kind, 0, KINDS - 1);
    m_Look = look & 1;
    m_X = info.startX;
    m_Y = info.startY;
    // The way is scaled to 7 pixels a frame. Position 1 goes 140 left and 50 down, a length of
    // about 148.7, which gives speeds of about -6.6 and 2.4 and a walk of 22 frames.
    const float dx = info.endX - info.startX, dy = info.endY - info.startY;
    const float length = std::sqrt(dx * dx + dy * dy);
    m_VX = length > 0 ? dx / length * SPEED : 0;
    m_VY = length > 0 ? dy / length * SPEED : 0;
    m_Scale = info.scale;
    if (info.tall)
    {
        m_Source = RECT2DI{200 * m_Kind, 0, 200, 400};
        m_Centre = POINT2DF{100, 370};
    }
    else
    {
        m_Source = RECT2DI{200 * m_Kind, 500, 200, SHORT_ROW_HEIGHT};
        m_Centre = POINT2DF{100, 310};
    }
    if (position == RISING_POSITION)
        m_Source.h = RISING_START_HEIGHT;
    const POINT2DF offset = MUZZLE[info.tall ? 0 : 1][m_Look];
    // Taken from the firing point, not the start, because shots leave only from there. Position 5
    // with look 0 has the offset -38, -197 at scale 0.5, which puts the muzzle at 326, 298.5.
    m_Muzzle = POINT2DF{info.endX + offset.x * m_Scale, info.endY + offset.y * m_Scale};
    m_Countdown = AIM_TIME[m_Kind];
    m_Angle = 0;
    m_IsGone = false;
    m_State = HITMANSTATE_ENTER;
    m_FrameCount = 0;
}

void CHitman::Update(CBulletManager& shots, const CSceneMinigameBase* trace)
{
    ++m_FrameCount;
    switch (m_State)
    {
    case HITMANSTATE_ENTER:
    {
        const POSITIONINFO& info = Position(m_Position);
        m_X += m_VX;
        m_Y += m_VY;
        // m_VY is -7 here, so the height gains 7 rows a frame. After 19 frames it is 233, and
        // arrival sets the full 340.
        if (m_Position == RISING_POSITION)
            m_Source.h -= static_cast<int>(m_VY); // the frame's rise
        // Each axis stops on its own and is snapped to the firing point. Zero speed marks an axis
        // as done, including one with no way to go, such as y at position 0.
        if (Beyond(m_X, info.endX, m_VX))
        {
            m_X = info.endX;
            m_VX = 0;
        }
        if (Beyond(m_Y, info.endY, m_VY))
        {
            m_Y = info.endY;
            m_VY = 0;
        }
        if (m_VX == 0 && m_VY == 0)
        {
            if (m_Position == RISING_POSITION)
                m_Source.h = SHORT_ROW_HEIGHT;
            m_State = HITMANSTATE_AIM;
            m_FrameCount = 0;
        }
        break;
    }
    case HITMANSTATE_AIM:
        if (--m_Countdown <= 0)
        {
            m_State = HITMANSTATE_FIRE;
            m_FrameCount = 0;
        }
        break;
    case HITMANSTATE_FIRE:
        // Tested before the end of the animation, so one of exactly 5 ticks still fires. The
        // equality keeps it to one shot a round.
        if (m_FrameCount == FIRE_FRAME)
        {
            if (m_Resources.shotSound)
                m_Resources.shotSound->Play(1);
            shots.Add(m_Muzzle.x, m_Muzzle.y);
            if (trace)
                trace->Trace("fire", {m_Position});
        }
        if (m_FrameCount >= (m_Resources.fire ? AnimationLength(*m_Resources.fire) : 1))
        {
            m_Countdown = REAIM_TIME;
            m_State = HITMANSTATE_AIM;
            m_FrameCount = 0;
        }
        break;
    case HITMANSTATE_HIT:
        if (m_FrameCount >= (m_Resources.hit ? AnimationLength(*m_Resources.hit) : 1))
        {
            m_Angle += TIP_STEP;
            if (m_Angle >= TIP_END)
            {
                m_IsGone = true;
                m_State = HITMANSTATE_STILL;
                m_FrameCount = 0;
            }
        }
        break;
    default:
        break;
    }
}

void CHitman::Draw(CGraphic& graphic, CGraphicEx& ex)
{
    if (m_Resources.body)
        graphic.DrawTextureScaledRotated(*m_Resources.body, POINT2DF{m_X, m_Y}, m_Source, m_Centre, 255,
                                         SIZE2DF{m_Scale, m_Scale}, m_Angle, VECTOR3DF{1, 0, 0});
    if (!m_Resources.effect)
        return;
    CSpriteSSA::PARTSTATELIST parts;
    if (m_State == HITMANSTATE_FIRE && m_Resources.fire && m_Resources.fire->GetInfo())
    {
        // The fire state ends at the animation's length, so the count needs no check here. The hit
        // state runs on past it while the body tips, so the effect below is cut off there.
        m_Resources.fire->GetPartsAtTime(m_FrameCount, parts, false);
        DrawSSAScale(POINT2DF{m_Scale, m_Scale}, m_Muzzle, *m_Resources.effect, ex, parts, 255);
    }
    else if (m_State == HITMANSTATE_HIT && m_Resources.hit && m_Resources.hit->GetInfo() &&
             m_FrameCount < AnimationLength(*m_Resources.hit))
    {
        m_Resources.hit->GetPartsAtTime(m_FrameCount, parts, false);
        DrawSSAScale(POINT2DF{m_Scale, m_Scale}, m_HitPoint, *m_Resources.effect, ex, parts, 255);
    }
}

bool CHitman::IsShot(int x, int y)
{
    if (m_State != HITMANSTATE_AIM && m_State != HITMANSTATE_FIRE)
        return false;
    const RECT2DI& box = Position(m_Position).hitBox;
    // The box is in screen pixels and is not multiplied by m_Scale. At position 0, standing at
    // 145, 530, it covers x 105 to 204 and y 190 to 419.
    const int left = static_cast<int>(m_X) + box.x, top = static_cast<int>(m_Y) + box.y;
    if (x < left || x >= left + box.w || y < top || y >= top + box.h)
        return false;
    // Leaving the aim or fire state lets further clicks pass through and cancels a shot that was
    // not yet added.
    m_State = HITMANSTATE_HIT;
    m_HitPoint = POINT2DF{static_cast<float>(x), static_cast<float>(y)};
    m_FrameCount = 0;
    return true;
}

// ---- the list of gunmen and its waves

void CHitmanManager::Initialize(bool schedule1)
{
    m_Hitmen.clear();
    m_Body[0].LoadFile(String::FromASCII(BODY_FILES[0]));
    m_Body[1].LoadFile(String::FromASCII(BODY_FILES[1]));
    m_EffectSheet.LoadFile(String::FromASCII(EFFECT_FILE));
    m_HitAnimation.LoadFile(String::FromASCII(HIT_FILE));
    m_FireAnimation.LoadFile(String::FromASCII(FIRE_FILE));
    m_ShotSound.Load(SOUNDTYPE_SE, String::FromASCII(SHOT_SOUND_FILE), false);
    m_Schedule1 = schedule1;
    m_Running = 0;
    m_WaveCountdown = 0;
    m_WaveSize = 3;
    m_OpenPositions = 2;
    // The schedule rows change just some of these values and keep the rest, so the starting values
    // belong to the first rows.
    m_Weights[0] = 40;
    m_Weights[1] = 30;
    m_Weights[2] = 20;
    m_Weights[3] = 0;
}

bool CHitmanManager::IsLoading()
{
    return m_Body[0].IsLoading() || m_Body[1].IsLoading() || m_EffectSheet.IsLoading() ||
           m_HitAnimation.IsLoading() || m_FireAnimation.IsLoading() || m_ShotSound.IsLoading();
}

void CHitmanManager::Update(int seconds, CBulletManager& shots)
{
    if (m_Running)
    {
        if (m_WaveCountdown > 0)
            --m_WaveCountdown;
        // A countdown of -1 is neither lowered nor equal to 0, so it ends the waves for good.
        if (m_WaveCountdown == 0)
            RunWave(seconds);
    }
    for (auto it = m_Hitmen.begin(); it != m_Hitmen.end();)
    {
        (*it)->Update(shots, m_pTrace);
        if ((*it)->m_IsGone)
            it = m_Hitmen.erase(it);
        else
            ++it;
    }
}

void CHitmanManager::ApplySchedule0(int s)
{
    if (s > 50)
    {
        m_WaveSize = 1;
        m_OpenPositions = 2;
    }
    else if (s > 40)
    {
        m_WaveSize = 2;
        m_OpenPositions = 5;
        m_Weights[0] = 20;
        m_Weights[1] = 40;
        m_Weights[2] = 30;
    }
    else if (s > 30)
    {
        m_WaveSize = 3;
        m_Weights[0] = 30;
        m_Weights[1] = 20;
        m_Weights[2] = 30;
        m_Weights[3] = 20;
    }
    else if (s > 10)
    {
        // Size 3 and the weights 30, 20, 30, 20 carry over from the row before. Waves come 180
        // frames apart in this schedule, about 3 seconds, so no row is jumped.
        m_OpenPositions = 7;
    }
    else if (s > 2)
    {
        m_Weights[0] = 20;
        m_Weights[1] = 30;
        m_Weights[3] = 10;
        m_WaveSize = 4;
    }
    else
    {
        // This call still spawns its wave, which is the last one.
        m_WaveCountdown = -1;
    }
}

void CHitmanManager::ApplySchedule1(int s)
{
    if (s > 50)
    {
        m_WaveSize = 2;
        m_OpenPositions = 5;
    }
    else if (s > 40)
    {
        m_WaveSize = 3;
        m_OpenPositions = 7;
        m_Weights[0] = 20;
        m_Weights[2] = 40;
    }
    else if (s > 20)
    {
        m_WaveCountdown = GetRandomRange(160, 100);
        m_Weights[3] = 20;
        m_Weights[1] = 20;
        m_Weights[2] = 30;
    }
    else if (s > 4)
    {
        m_WaveCountdown = GetRandomRange(180, 120);
        m_WaveSize = 4;
        m_Weights[0] = 10;
    }
    else if (s > 2)
    {
        m_WaveSize = 7;
        // Replaces the interval with 0, so a wave runs on every update and a position that falls
        // free is refilled at once until 2 seconds are left.
        m_WaveCountdown = 0;
    }
    else
    {
        m_WaveCountdown = -1;
    }
}

int CHitmanManager::FreePositions() const
{
    int free = 0;
    for (int p = 0; p < std::min(m_OpenPositions, POSITIONS); ++p)
        if (!IsPositionUsed(p))
            ++free;
    return free;
}

int CHitmanManager::DrawKind()
{
    const int r = GetRandomRange(3000, 1000);
    const int sum = m_Weights[0] + m_Weights[1] + m_Weights[2] + m_Weights[3];
    if (sum <= 0)
        return 0; // a table without weight has only the first kind
    // With the weights 40, 30, 20, 0 the sum is 90; r = 1234 leaves 64, which is past 40 but below
    // 70 and gives kind 1. A zero weight adds nothing to the bound, so its kind is not drawn.
    const int v = r % sum;
    int bound = 0;
    for (int kind = 0; kind < KINDS - 1; ++kind)
    {
        bound += m_Weights[kind];
        if (v < bound)
            return kind;
    }
    return KINDS - 1;
}

void CHitmanManager::RunWave(int seconds)
{
    // Set before the schedule is applied, because its rows may replace it.
    m_WaveCountdown = WAVE_INTERVAL;
    if (m_Schedule1)
        ApplySchedule1(seconds);
    else
        ApplySchedule0(seconds);
    if (m_pTrace)
        m_pTrace->Trace("wave", {seconds, m_WaveSize, m_OpenPositions});
    // Only the open positions that are really free can be filled, so the redraw below always ends.
    const int open = std::min(m_OpenPositions, POSITIONS);
    const int n = std::min(FreePositions(), m_WaveSize);
    for (int i = 0; i < n; ++i)
    {
        int position = 0;
        do
            position = open > 0 ? static_cast<int>(GetRandom32() % static_cast<unsigned int>(open)) : 0;
        while (IsPositionUsed(position));
        Add(position, DrawKind());
    }
}

void CHitmanManager::Add(int position, int kind)
{
    const int look = static_cast<int>(GetRandom32() & 1u);
    CHitman::RESOURCES resources;
    resources.body = &m_Body[look];
    resources.effect = &m_EffectSheet;
    resources.hit = &m_HitAnimation;
    resources.fire = &m_FireAnimation;
    resources.shotSound = &m_ShotSound;
    auto hitman = boost::shared_ptr<CHitman>(new CHitman);
    hitman->Initialize(position, kind, look, resources);
    m_Hitmen.push_back(hitman);
    if (m_pTrace)
        m_pTrace->Trace("spawn", {position, kind, look});
}

bool CHitmanManager::Shoot(int x, int y)
{
    // List order is spawn order, so where boxes overlap the gunman who came first takes the hit,
    // and a click hits one at most.
    for (const auto& hitman : m_Hitmen)
        if (hitman->IsShot(x, y))
        {
            if (m_pTrace)
                m_pTrace->Trace("shot", {hitman->m_Position});
            return true;
        }
    return false;
}

void CHitmanManager::Freeze()
{
    for (const auto& hitman : m_Hitmen)
    {
        // Still gunmen are drawn but neither move nor fire and cannot be hit. Shots already in the
        // air belong to the other manager and fly on.
        hitman->m_State = HITMANSTATE_STILL;
        hitman->m_FrameCount = 0;
    }
}

// A position stays taken from the spawn until the fallen gunman is erased, whatever its state.
bool CHitmanManager::IsPositionUsed(int position) const
{
    for (const auto& hitman : m_Hitmen)
        if (hitman->m_Position == position)
            return true;
    return false;
}

void CHitmanManager::Draw(CGraphic& graphic, CGraphicEx& ex, int band)
{
    for (const auto& hitman : m_Hitmen)
        if (BandOf(hitman->m_Position) == band)
            hitman->Draw(graphic, ex);
}
