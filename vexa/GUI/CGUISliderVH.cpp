/*
 * Turns presses, drags and arrow keys into a value between the minimum and minimum plus range, and
 * the value back into a knob position. CalcValue and GetKnobOffset are the two directions of that
 * mapping; SetValue clamps and reports what the input produces. A press on knob or bar starts a
 * drag, which lasts until OnMouseUp.
 */
#include "vexa/GUI/CGUISliderVH.h"

namespace Vexa
{

void CGUISliderVH::SetListener(const boost::shared_ptr<Listener>& listener)
{
    m_Listener = listener;
    if (!m_Listener)
        return;
    m_BarOffset = m_Listener->GetBarOffset();
    const int length = m_Listener->GetBarLength();
    // CalcValue divides by the length, so it must never be 0. A null listener leaves the earlier
    // offset and length in place.
    m_BarLength = length < 1 ? 1 : length;
}

void CGUISliderVH::SetValue(int value)
{
    // Minimum plus range may exceed an int, so the clamp works in 64 bits; its result fits an int
    // again.
    const long long top = static_cast<long long>(m_Minimum) + m_Range;
    long long v = value;
    if (v < m_Minimum)
        v = m_Minimum;
    else if (v > top)
        v = top;
    const int old = m_Value;
    m_Value = static_cast<int>(v);
    if (m_Value != old)
        Send(GUIMESSAGE_SLIDERCHANGE);
}

int CGUISliderVH::CalcValue(const POINT2DI& point) const
{
    int q = 0;
    if (m_Direction == DIRECTION_VERTICAL)
        q = point.y;
    else if (m_Direction == DIRECTION_HORIZONTAL)
        q = point.x;
    else
        return m_Minimum;
    // Half a step is added before the division truncates. With length 100, range 10, offset 0 and
    // minimum 0, point 34 gives 10 * 39 / 100 = 3 and point 35 gives 4. Points off the bar can
    // fall outside the range; SetValue clamps them.
    const long long steps = static_cast<long long>(m_Range) *
                            ((m_BarLength / m_Range) / 2 + static_cast<long long>(q) - m_BarOffset) /
                            m_BarLength;
    return static_cast<int>(steps + m_Minimum);
}

POINT2DI CGUISliderVH::GetKnobOffset() const
{
    const int k =
        static_cast<int>(static_cast<long long>(m_BarLength) * (m_Value - m_Minimum) / m_Range) + m_BarOffset;
    return m_Direction == DIRECTION_HORIZONTAL ? POINT2DI{k, 0} : POINT2DI{0, k};
}

bool CGUISliderVH::OnKnob(const POINT2DI& point) const
{
    const POINT2DI k = GetKnobOffset();
    // Callers check the listener first; it must not be null here.
    return m_Listener->IsCollisionButton(POINT2DI{point.x - k.x, point.y - k.y});
}

void CGUISliderVH::UpdateFrame()
{
    if (m_Listener)
        m_Listener->UpdateFrame();
}

void CGUISliderVH::Draw(const POINT2DI& screenPosition, CGraphic& graphic)
{
    if (!m_Listener)
        return;
    const POINT2DI k = GetKnobOffset();
    m_Listener->Draw(screenPosition, POINT2DI{screenPosition.x + k.x, screenPosition.y + k.y}, graphic);
}

bool CGUISliderVH::IsCollision(const POINT2DI& point)
{
    // Accepting every point keeps the manager from reporting a mouse out when a drag leaves the
    // bar.
    if (m_Drag != 0)
        return true;
    if (!m_Listener)
        return false;
    return m_Listener->IsCollisionBar(point) || OnKnob(point);
}

void CGUISliderVH::OnMouseIn(const POINT2DI&)
{
    if (m_Listener)
        m_Listener->OnMouseIn();
}

void CGUISliderVH::OnMouseOut(const POINT2DI&)
{
    if (m_Listener)
        m_Listener->OnMouseOut();
}

void CGUISliderVH::OnMouseDown(const POINT2DI& point)
{
    if (!m_Listener)
        return;
    // The knob is tested before the bar, so grabbing it leaves the value alone until the mouse
    // moves, while a press elsewhere on the bar jumps at once.
    if (OnKnob(point))
    {
        m_Listener->OnButtonDown();
        m_Drag = 1;
    }
    else if (m_Listener->IsCollisionBar(point))
    {
        SetValue(CalcValue(point));
        m_Listener->OnButtonDown();
        m_Drag = 1;
    }
}

void CGUISliderVH::OnMouseUp(const POINT2DI&)
{
    if (m_Drag == 0)
        return;
    if (m_Listener)
        m_Listener->OnButtonUp();
    m_Drag = 0;
}

void CGUISliderVH::OnMouseMove(const POINT2DI& point)
{
    if (m_Drag != 0)
        SetValue(CalcValue(point));
}

void CGUISliderVH::OnKeyDown(int vk)
{
    // Arrow key codes: up and left lower the value, down and right raise it.
    const int less = m_Direction == DIRECTION_VERTICAL ? 38 : 37;
    const int more = m_Direction == DIRECTION_VERTICAL ? 40 : 39;
    if (m_Direction != DIRECTION_VERTICAL && m_Direction != DIRECTION_HORIZONTAL)
        return;
    if (vk == less)
        SetValue(m_Value - 1);
    else if (vk == more)
        SetValue(m_Value + 1);
}

} // namespace Vexa
