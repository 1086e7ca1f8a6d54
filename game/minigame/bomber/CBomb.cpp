/*
 * Flies, bursts and removes the bombs of the bomber game. CBombManager owns the list and the
 * shared pictures and sound; its Update adds carpet columns, then gives every bomb one frame. A
 * bomb bursts by its own movement or, if thrown, through IsHit, and either way sets its frame
 * count to 0, from which the manager times the sound, the trace line and the removal.
 */
#include "game/minigame/bomber/CBomb.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/DrawSSA.h"

#include <algorithm>
#include <boost/make_shared.hpp>

using namespace Vexa;

namespace
{
constexpr float THROW_GRAVITY = 9.8f;
constexpr float THROW_VY_SCALE = 0.125f;
constexpr float QUARTER_TURN = 1.5707964f;
constexpr float CARPET_DROP = 525.0f;
constexpr int CARPET_COLUMN_FRAMES = 30;
constexpr int CARPET_PAUSE = 53;

RECT2DF Moved(float dx, float dy, float w, float h, float x, float y)
{
    return RECT2DF{x + dx, y + dy, w, h};
}
} // namespace

int LoopLength(CSpriteSSA& animation)
{
    return std::max(1, animation.GetLength());
}

bool IsOverlapped(const RECT2DF& a, const RECT2DF& b)
{
    // The comparisons are strict, so boxes that only touch count as overlapped: 40 wide at x 0
    // meets one starting at x 40.
    return !(a.x + a.w < b.x || a.x > b.x + b.w || a.y + a.h < b.y || a.y > b.y + b.h);
}

void CBomb::Draw(CGraphic& graphic)
{
    if (m_State == BOMBSTATE_BURST)
    {
        auto* ex = dynamic_cast<CGraphicEx*>(&graphic);
        if (ex && m_pBurst && m_pSheet && m_pBurst->GetInfo())
        {
            CSpriteSSA::PARTSTATELIST parts;
            // Starts the animation over when the burst is set to last longer than it.
            m_pBurst->GetPartsAtTime(m_FrameCount % LoopLength(*m_pBurst), parts, false);
            DrawSSA(POINT2DF{m_X, m_Y}, *ex, *m_pSheet, parts, 255);
        }
    }
    else if (m_pSheet)
    {
        // The picture's centre is 22 above m_Y, which puts the lower edge of the upright picture
        // at m_Y.
        graphic.DrawTextureRotated(*m_pSheet, POINT2DF{m_X, m_Y - 22}, RECT2DI{193, 230, 42, 45},
                                   POINT2DF{22, 23}, 255, m_Angle, VECTOR3DF{0, 0, 1});
    }
    OnDraw(graphic);
}

void CBomb::GetPosition(int& x, int& y)
{
    x = static_cast<int>(m_X);
    y = static_cast<int>(m_Y);
}

// Gives the point on the ground below the bomb, not its height in the bounce; IsHit uses the same
// point.
void CBombThrow::GetPosition(int& x, int& y)
{
    x = static_cast<int>(m_X);
    y = static_cast<int>(m_GroundY);
}

void CBombThrow::Initialize()
{
    // Taken from the starting height, so m_Y has to be set before Initialize.
    m_GroundY = m_Y + 47;
    m_Vx = 10;
    m_Vy = 0;
    m_Energy = 60;
}

void CBombThrow::Update()
{
    if (m_State == BOMBSTATE_FLY)
    {
        m_X = m_X + m_Vx;
        m_Y = m_Y + m_Vy * THROW_VY_SCALE;
        // From rest the fall adds up to about 44 after nine updates and 55 after ten, so the bomb
        // first passes the ground line, 47 lower, on the tenth, 100 pixels further on.
        if (m_Y > m_GroundY)
        {
            m_Energy = m_Energy - 6;
            m_Vy = -m_Energy;
        }
        else
        {
            m_Vy = m_Vy + THROW_GRAVITY;
        }
        // An energy of exactly 0 still bounces: the eleventh bounce bursts.
        if (m_Energy < 0)
        {
            m_State = BOMBSTATE_BURST;
            m_FrameCount = 0;
        }
    }
    // A frozen bomb goes on turning where it stands, as the manager still counts its frames.
    if ((m_State == BOMBSTATE_FLY || m_State == BOMBSTATE_FROZEN) && m_FrameCount % 10 == 0)
        m_Angle = m_Angle - QUARTER_TURN;
}

bool CBombThrow::IsHit(const RECT2DF& r)
{
    // The box grows once the bomb has burst, and more to the right after a direct hit.
    const RECT2DF box = m_State != BOMBSTATE_BURST ? Moved(-20, -20, 40, 40, m_X, m_GroundY)
                        : m_DirectHit              ? Moved(-40, -30, 100, 60, m_X, m_GroundY)
                                                   : Moved(-30, -30, 60, 60, m_X, m_GroundY);
    if (!IsOverlapped(box, r))
        return false;
    // The test itself sets off a flying or frozen bomb, so calling it is not a mere query; later
    // calls then use the larger box.
    if (m_State != BOMBSTATE_BURST)
    {
        m_DirectHit = 1;
        m_State = BOMBSTATE_BURST;
        m_FrameCount = 0;
    }
    return true;
}

void CBombCarpet::Initialize()
{
    m_TargetY = m_Y + CARPET_DROP;
    m_Vx = 0;
    m_Vy = 10;
}

void CBombCarpet::Update()
{
    if (m_State != BOMBSTATE_FLY)
        return;
    m_X = m_X + m_Vx;
    m_Y = m_Y + m_Vy;
    // At 10 a frame the drop of 525 takes 53 updates; the last one would reach 530 and is set back
    // to the target.
    if (m_Y >= m_TargetY)
    {
        m_State = BOMBSTATE_BURST;
        m_Y = m_TargetY;
        m_FrameCount = 0;
    }
}

bool CBombCarpet::IsHit(const RECT2DF& r)
{
    // A carpet bomb harms nothing while it falls or is frozen.
    return m_State == BOMBSTATE_BURST && IsOverlapped(Moved(-40, -30, 80, 60, m_X, m_Y), r);
}

void CBombManager::Initialize()
{
    m_Sheet.LoadFile(String::FromASCII("mini\\bomber\\Parts01.png"));
    m_ThrowBurst.LoadFile(String::FromASCII("mini\\bomber\\BombBurst01.ssa"));
    m_CarpetBurst.LoadFile(String::FromASCII("mini\\bomber\\BombBurst02.ssa"));
    m_Sound.Load(SOUNDTYPE_SE, String::FromASCII("se\\mini\\bomber\\se0414600.wav"), false);
    m_Sound.SetVolume(10000, 0);
    Reset();
}

void CBombManager::Reset()
{
    m_Bombs.clear();
    m_CarpetRun = 0;
    m_CarpetCounter = 0;
}

bool CBombManager::IsLoading()
{
    return m_Sheet.IsLoading() || m_ThrowBurst.IsLoading() || m_CarpetBurst.IsLoading() ||
           m_Sound.IsLoading();
}

void CBombManager::Add(const boost::shared_ptr<CBomb>& bomb, CSpriteSSA& burst)
{
    // These point into the manager, so it must stay in place for as long as its bombs live.
    bomb->m_pSheet = &m_Sheet;
    bomb->m_pBurst = &burst;
    bomb->m_pSound = &m_Sound;
    bomb->m_Angle = 0;
    bomb->m_DirectHit = 0;
    bomb->m_State = BOMBSTATE_FLY;
    bomb->m_FrameCount = 0;
    // Needs the bomb's position, which the callers set before Add.
    bomb->Initialize();
    m_Bombs.push_back(bomb);
}

void CBombManager::AddThrow(int x, int y)
{
    auto bomb = boost::make_shared<CBombThrow>();
    bomb->m_X = static_cast<float>(x);
    bomb->m_Y = static_cast<float>(y);
    Add(bomb, m_ThrowBurst);
}

void CBombManager::AddCarpetColumn(int x)
{
    // Five bombs, from y -265 to -17. They burst together, at y 260 to 508.
    for (int y = -265; y < 45; y += 62)
    {
        auto bomb = boost::make_shared<CBombCarpet>();
        bomb->m_X = static_cast<float>(x);
        bomb->m_Y = static_cast<float>(y);
        Add(bomb, m_CarpetBurst);
    }
}

void CBombManager::StartCarpet()
{
    // Leaves the counter alone: a pause still running is counted to its end before the first
    // column, and a run broken off by Freeze goes on where it stopped.
    m_CarpetRun = 1;
}

void CBombManager::Freeze()
{
    m_CarpetRun = 0;
    // Bursts under way are left to finish. Frozen carpet bombs stay in the list until Reset.
    for (const auto& bomb : m_Bombs)
        if (bomb->m_State == BOMBSTATE_FLY)
            bomb->m_State = BOMBSTATE_FROZEN;
}

int CBombManager::BurstLength(const CBomb& bomb)
{
    // The burst animation's address tells the two kinds apart.
    const bool thrown = bomb.m_pBurst == &m_ThrowBurst;
    const int given = thrown ? m_ThrowBurstLength : m_CarpetBurstLength;
    if (given > 0)
        return given;
    return LoopLength(thrown ? m_ThrowBurst : m_CarpetBurst);
}

void CBombManager::Update()
{
    if (m_CarpetRun)
    {
        ++m_CarpetCounter;
        // Columns come at counts 1, 31, 61, 91 and 121, at x 250, 370, 490, 610 and 730; the fifth
        // ends the run. A negative count never leaves a remainder of 1, so nothing falls during
        // the pause.
        if (m_CarpetCounter % CARPET_COLUMN_FRAMES == 1)
        {
            const int column = m_CarpetCounter / CARPET_COLUMN_FRAMES;
            AddCarpetColumn(column * 120 + 250);
            if (column >= 4)
            {
                m_CarpetRun = 0;
                m_CarpetCounter = -CARPET_PAUSE;
            }
        }
    }
    else if (m_CarpetCounter < 0)
    {
        ++m_CarpetCounter;
    }
    for (auto it = m_Bombs.begin(); it != m_Bombs.end();)
    {
        CBomb& bomb = **it;
        ++bomb.m_FrameCount;
        // The count is 1 on just one update of a burst, so the sound and the trace line come once.
        // This relies on counting before the test and on the 0 set when the burst began.
        if (bomb.m_State == BOMBSTATE_BURST && bomb.m_FrameCount == 1)
        {
            if (bomb.m_pSound)
                bomb.m_pSound->Play(1);
            if (m_Trace)
                m_Trace("burst", {static_cast<int>(bomb.m_X), static_cast<int>(bomb.m_Y)});
        }
        bomb.Update();
        // A burst that began in this call has count 0 and stays, since the length is at least 1;
        // it is therefore heard before it is removed.
        if (bomb.m_State == BOMBSTATE_BURST && bomb.m_FrameCount >= BurstLength(bomb))
            it = m_Bombs.erase(it);
        else
            ++it;
    }
}
