/*
 * Brings soldiers in beyond the right edge, walks them left and removes those a bomb hits or the
 * first that gets through. While running, Update advances the clock, lets the chosen schedule add
 * soldiers for that tick, then moves and tests the whole list, so a new soldier takes its first
 * step on the tick it appears. When not running there is no clock, spawning or hit test. Reset has
 * to come before Start for the schedule to begin at tick 0.
 */
#include "game/minigame/bomber/CSoldier.h"

#include "game/minigame/bomber/CBomb.h"

#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CGraphicEx.h"
#include "vexa/Graphic/DrawSSA.h"

#include <boost/make_shared.hpp>

using namespace Vexa;

namespace
{
// Compared with the left edge of the hit box, not with m_X. Both kinds start with that edge at
// 815, so at speed 1.5 either gets through on its 444th tick: 815 - 666 = 149.
constexpr float BREAKTHROUGH_X = 150.0f;
constexpr int LANE_SHIFT = 5;

float Speed(int perMille)
{
    return static_cast<float>(perMille / 1000.0);
}
} // namespace

void CSoldier::Draw(CGraphic& graphic)
{
    auto* ex = dynamic_cast<CGraphicEx*>(&graphic);
    if (ex && m_pWalk && m_pSheet && m_pWalk->GetInfo())
    {
        CSpriteSSA::PARTSTATELIST parts;
        // The frame count also rises for a stopped soldier, so it keeps marching on the spot.
        m_pWalk->GetPartsAtTime(m_FrameCount % LoopLength(*m_pWalk), parts, false);
        DrawSSA(POINT2DF{m_X, m_Y}, *ex, *m_pSheet, parts, 255);
    }
    OnDraw(graphic);
}

void CSoldier::GetPosition(int& x, int& y)
{
    x = static_cast<int>(m_X);
    y = static_cast<int>(m_Y);
}

// A normal soldier starting in lane 0 at (900, 260) covers x 815 to 925 and y 240 to 280.
RECT2DF CSoldier::GetBox() const
{
    return RECT2DF{m_X + static_cast<float>(m_HitBox.x), m_Y + static_cast<float>(m_HitBox.y),
                   static_cast<float>(m_HitBox.w), static_cast<float>(m_HitBox.h)};
}

void CSoldierNormal::Initialize()
{
    m_X = 900;
    m_Y = LaneY(m_Lane);
    m_HitBox = RECT2DI{-85, -20, 110, 40};
}

void CSoldierNormal::Update()
{
    m_X = m_X - m_Speed;
}

void CSoldierCross::Initialize()
{
    // The outer lanes have one neighbour, so only the inner ones draw a direction at random.
    if (m_Lane == 0)
        m_TargetLane = 1;
    else if (m_Lane == 4)
        m_TargetLane = 3;
    else
        m_TargetLane = (GetRandom32() & 1) ? m_Lane - 1 : m_Lane + 1;
    m_X = 870;
    m_Y = LaneY(m_Lane);
    m_HitBox = RECT2DI{-55, -15, 120, 30};
    m_Wait = WAIT;
}

void CSoldierCross::Update()
{
    // The march to the left goes on during both the wait and the shift.
    m_X = m_X - m_Speed;
    if (m_Wait > 0)
    {
        --m_Wait;
        return;
    }
    const float target = LaneY(m_TargetLane);
    // m_Lane changes only on arrival, so the direction stays the same through the whole shift.
    const bool down = m_Lane < m_TargetLane;
    bool arrived;
    if (down)
    {
        m_Y += LANE_SHIFT;
        arrived = m_Y >= target;
    }
    else
    {
        m_Y -= LANE_SHIFT;
        arrived = m_Y <= target;
    }
    if (!arrived)
        return;
    // Lanes are 62 apart and a step is 5, so the 13th step overshoots to 65; setting the exact
    // line keeps that error from adding up.
    m_Y = target;
    m_Lane = m_TargetLane;
    // The soldier keeps its direction until an outer lane turns it back: from 3 it goes to 4, then
    // 3, 2 and on up to 0.
    if (down)
        m_TargetLane = m_TargetLane < 4 ? m_TargetLane + 1 : m_TargetLane - 1;
    else
        m_TargetLane = m_TargetLane > 0 ? m_TargetLane - 1 : m_TargetLane + 1;
    m_Wait = WAIT;
}

void CSoldierManager::Initialize(bool schedule1)
{
    m_Sheet.LoadFile(String::FromASCII("mini\\bomber\\Parts02.png"));
    m_NormalWalk.LoadFile(String::FromASCII("mini\\bomber\\SoldierWalk01.ssa"));
    m_CrossWalk.LoadFile(String::FromASCII("mini\\bomber\\SoldierWalk02.ssa"));
    Reset(schedule1);
}

void CSoldierManager::Reset(bool schedule1)
{
    m_Schedule1 = schedule1 ? 1 : 0;
    m_Soldiers.clear();
    m_Running = 0;
    m_Clock = -1;
    m_LastLane = -1;
}

bool CSoldierManager::IsLoading()
{
    return m_Sheet.IsLoading() || m_NormalWalk.IsLoading() || m_CrossWalk.IsLoading();
}

void CSoldierManager::Add(const boost::shared_ptr<CSoldier>& soldier, CSpriteSSA& walk, int lane, float speed)
{
    // Sheet and walk belong to the manager, so a soldier must not be drawn after the manager is
    // gone.
    soldier->m_pSheet = &m_Sheet;
    soldier->m_pWalk = &walk;
    soldier->m_Lane = lane;
    soldier->m_Speed = speed;
    soldier->m_State = SOLDIERSTATE_WALK;
    soldier->m_FrameCount = 0;
    // Comes after the lane is set, because Initialize takes the height, and for a cross soldier
    // the target lane, from it.
    soldier->Initialize();
    m_Soldiers.push_back(soldier);
}

void CSoldierManager::AddNormal(int lane, float speed)
{
    Add(boost::make_shared<CSoldierNormal>(), m_NormalWalk, lane, speed);
}

void CSoldierManager::AddCross(int lane, float speed)
{
    Add(boost::make_shared<CSoldierCross>(), m_CrossWalk, lane, speed);
}

void CSoldierManager::Spawn(bool cross, int lane, int speedPerMille)
{
    if (cross)
        AddCross(lane, Speed(speedPerMille));
    else
        AddNormal(lane, Speed(speedPerMille));
    if (m_Trace)
        m_Trace("spawn", {cross ? 1 : 0, lane, speedPerMille});
}

// Draws again until the lane differs from the last one given out; after Reset that is -1, so any
// lane passes.
int CSoldierManager::NewLane()
{
    int lane;
    do
        lane = static_cast<int>(GetRandom32() % 5);
    while (lane == m_LastLane);
    m_LastLane = lane;
    return lane;
}

void CSoldierManager::Schedule0(int c)
{
    if (c < 900)
    {
        if (c % 110 == 0)
            Spawn(false, NewLane(), 1400);
        return;
    }
    if (c < 2100)
    {
        // The first tick that fits is 970. Every third spawn is a cross soldier: 970, then 1210,
        // with normal ones at 1050 and 1130 between them.
        if (c % 80 == 10)
        {
            // Lane and speed are drawn in separate statements because C++ leaves the order of
            // evaluating arguments open, which would make the random sequence vary.
            const int lane = NewLane();
            const int speed = GetRandomRange(1600, 1400);
            Spawn(c % 240 == 10, lane, speed);
        }
        return;
    }
    if (c % 150 == 40)
    {
        const int first = NewLane();
        Spawn(false, first, GetRandomRange(1600, 1300));
        int second;
        if (first == 0)
            second = 1;
        else if (first == 4)
            second = 3;
        else
            do
                second = GetRandomRange(first + 2, first - 1);
            while (second == first);
        Spawn(false, second, GetRandomRange(1600, 1400));
    }
    // Never falls on the same tick as the pair above, since 160 leaves 10 when divided by 150.
    if (c % 300 == 160)
        Spawn(true, static_cast<int>(GetRandom32() % 5), 1500);
}

void CSoldierManager::Schedule1(int c)
{
    if (c < 600)
    {
        if (c % 90 == 0)
        {
            const int lane = NewLane();
            const bool cross = GetRandom32() % 3 == 2;
            Spawn(cross, lane, GetRandomRange(1600, 1400));
        }
        return;
    }
    if (c < 1800)
    {
        // Four full waves fit, starting at 640, 960, 1280 and 1600. Each opens in the middle lane
        // and widens to the outer ones, and two cross soldiers in different lanes follow.
        switch (c % 320)
        {
        case 0:
            Spawn(false, 2, 1400);
            break;
        case 50:
            Spawn(false, 1, 1400);
            Spawn(false, 3, 1400);
            break;
        case 100:
            Spawn(false, 0, 1400);
            Spawn(false, 4, 1400);
            break;
        case 170:
            for (int i = 0; i < 2; ++i)
            {
                const int lane = NewLane();
                Spawn(true, lane, GetRandomRange(1500, 1300));
            }
            break;
        default:
            break;
        }
        return;
    }
    if (c % 60 == 50)
    {
        const int lane = NewLane();
        const bool cross = (GetRandom32() & 1) == 0;
        Spawn(cross, lane, GetRandomRange(1800, 1600));
    }
}

bool CSoldierManager::IsHitByBombs(const RECT2DF& box, CBombManager& bombs)
{
    // IsHit can burst the bomb it is asked about, so stopping early leaves the later bombs flying
    // for other soldiers.
    for (const auto& bomb : bombs.m_Bombs)
        if (bomb->IsHit(box))
            return true;
    return false;
}

void CSoldierManager::Update(CBombManager& bombs)
{
    if (!m_Running)
    {
        // Soldiers not yet told to stop still walk here, but bombs no longer kill them.
        for (const auto& soldier : m_Soldiers)
        {
            ++soldier->m_FrameCount;
            if (soldier->m_State == SOLDIERSTATE_WALK)
                soldier->Update();
        }
        return;
    }
    ++m_Clock;
    if (m_Schedule1)
        Schedule1(m_Clock);
    else
        Schedule0(m_Clock);
    for (auto it = m_Soldiers.begin(); it != m_Soldiers.end();)
    {
        CSoldier& soldier = **it;
        ++soldier.m_FrameCount;
        if (soldier.m_State == SOLDIERSTATE_WALK)
            soldier.Update();
        if (IsHitByBombs(soldier.GetBox(), bombs))
        {
            if (m_Trace)
                m_Trace("kill", {});
            it = m_Soldiers.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

bool CSoldierManager::IsBreakthrough()
{
    for (auto it = m_Soldiers.begin(); it != m_Soldiers.end(); ++it)
        if ((*it)->m_X + static_cast<float>((*it)->m_HitBox.x) < BREAKTHROUGH_X)
        {
            // Erasing makes the iterator invalid, so the loop has to be left at once; a second
            // soldier past the line stays in the list.
            m_Soldiers.erase(it);
            m_Running = 0;
            return true;
        }
    return false;
}

void CSoldierManager::Stop()
{
    for (const auto& soldier : m_Soldiers)
        soldier->m_State = SOLDIERSTATE_STOP;
    m_Running = 0;
}
