/*
 * Moves the pitched ball and runs its program of steps. Throw puts the ball in flight and starts
 * the front step; from then on each Update lets that step change the speed, angle, scale or place,
 * then moves the ball by the result. Hit drops the program for a fixed flight. Steps have to be
 * added after Reset, which empties the program, and before Throw, which starts the first one.
 */
#include "game/minigame/batting/CBall.h"

#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"

#include <boost/make_shared.hpp>
#include <cmath>

using namespace Vexa;

namespace
{
constexpr RECT2DI BALL_AREA{143, 252, 26, 26};
constexpr POINT2DF BALL_CENTRE{13, 13};

// Hit flights of grades 1 to 4: speed and angle toward the upper left.
constexpr float HIT_SPEED[5] = {0, 20.0f, 25.0f, 30.0f, 40.0f};
// In degrees 140, 150, 170 and 160: the cosine is negative and the sine positive, so the ball goes
// left and up. Hit returns before it would read index 0.
constexpr float HIT_ANGLE[5] = {0, 2.4434609f, 2.6179938f, 2.9670596f, 2.7925267f};

CLinearCounter<float> Change(float from, float to, int frames)
{
    CLinearCounter<float> c;
    c.start = from;
    c.end = to;
    c.step = frames;
    c.nowstep = 0;
    return c;
}
} // namespace

void CBall::IExec::Draw(CGraphic& graphic, CTexture& sheet, const BALLINFO& info)
{
    graphic.DrawTextureScaled(sheet, POINT2DF{info.x, info.y}, BALL_AREA, BALL_CENTRE, 255,
                              SIZE2DF{info.scale, info.scale});
}

// The starting value is taken when the step's turn comes, not when it is queued, so it goes on
// from what the step before left.
void CBallSpeed::Start(CBall::BALLINFO& info)
{
    m_Change = Change(info.speed, m_Target, m_Frames);
}

void CBallSpeed::Update(CBall::BALLINFO& info)
{
    ++m_Change.nowstep;
    info.speed = m_Change.GetValue();
}

void CBallRotate::Start(CBall::BALLINFO& info)
{
    m_Change = Change(info.angle, m_Target, m_Frames);
}

void CBallRotate::Update(CBall::BALLINFO& info)
{
    ++m_Change.nowstep;
    info.angle = m_Change.GetValue();
}

void CBallScale::Start(CBall::BALLINFO& info)
{
    m_Change = Change(info.scale, m_Target, m_Frames);
}

void CBallScale::Update(CBall::BALLINFO& info)
{
    ++m_Change.nowstep;
    info.scale = m_Change.GetValue();
}

// With 3 frames the first two updates hold the speed at 0 and the third gives the saved speed
// back, so the ball stands for two frames.
void CBallStop::Update(CBall::BALLINFO& info)
{
    // A stop of no frames at all gives the speed straight back, as a stop of one frame does; holding
    // the ball at speed 0 would leave it in front of the pitcher for good.
    --m_Frames;
    info.speed = m_Frames <= 0 ? m_SavedSpeed : 0.0f;
}

void CBall::AddSpeed(float target, int frames)
{
    m_Program.push_back(boost::make_shared<CBallSpeed>(target, frames));
}

void CBall::AddRotate(float target, int frames)
{
    m_Program.push_back(boost::make_shared<CBallRotate>(target, frames));
}

void CBall::AddScale(float target)
{
    m_Program.push_back(boost::make_shared<CBallScale>(target));
}

void CBall::AddStop(int frames)
{
    m_Program.push_back(boost::make_shared<CBallStop>(frames));
}

void CBall::AddNoting(int frames)
{
    m_Program.push_back(boost::make_shared<CBallNoting>(frames));
}

void CBall::AddWarp(float dx, float dy)
{
    m_Program.push_back(boost::make_shared<CBallWarp>(dx, dy));
}

void CBall::Load()
{
    m_Sheet.LoadFile(String::FromASCII("mini\\batting\\Parts01.png"));
    Reset();
}

void CBall::Reset()
{
    m_Info = BALLINFO{};
    m_Program.clear();
    m_PreviousX = m_Info.x;
    m_InFlight = 0;
}

void CBall::Throw(const POINT2DI& point)
{
    m_Info.x = static_cast<float>(point.x);
    m_Info.y = static_cast<float>(point.y);
    m_InFlight = 1;
    if (!m_Program.empty())
        m_Program.front()->Start(m_Info);
}

void CBall::Update()
{
    if (!m_InFlight)
        return;
    if (!m_Program.empty())
    {
        m_Program.front()->Update(m_Info);
        if (m_Program.front()->IsFinished())
        {
            // The next step only starts here; its first Update comes a frame later.
            m_Program.pop_front();
            if (!m_Program.empty())
                m_Program.front()->Start(m_Info);
        }
    }
    // Taken after the step has acted, so a warp's jump does not count as travel when a swing is
    // judged between the previous and the present x.
    m_PreviousX = m_Info.x;
    m_Info.x += std::cos(m_Info.angle) * m_Info.speed;
    m_Info.y += -std::sin(m_Info.angle) * m_Info.speed;
}

void CBall::Draw(CGraphic& graphic)
{
    if (!m_InFlight)
        return;
    if (m_Program.empty())
        graphic.DrawTextureScaled(m_Sheet, POINT2DF{m_Info.x, m_Info.y}, BALL_AREA, BALL_CENTRE, 255,
                                  SIZE2DF{m_Info.scale, m_Info.scale});
    else
        m_Program.front()->Draw(graphic, m_Sheet, m_Info);
}

void CBall::Hit(int grade)
{
    // A step left in the queue would overwrite the flight's speed or angle on the next frame.
    m_Program.clear();
    if (grade < 1 || grade > 4)
        return;
    m_Info.speed = HIT_SPEED[grade];
    m_Info.angle = HIT_ANGLE[grade];
}
