#pragma once
// A vertical or horizontal slider: a knob travelling along a bar; dragging it, clicking the bar or the
// arrow keys change the value, and every change sends SLIDERCHANGE.

#include "vexa/GUI/IGUISlider.h"

namespace Vexa
{

class CGUISliderVH : public IGUISlider
{
public:
    enum DIRECTION
    {
        DIRECTION_VERTICAL = 0,
        DIRECTION_HORIZONTAL = 1
    };

    // Copies the listener's bar offset and length (a length below 1 counts as 1).
    void SetListener(const boost::shared_ptr<Listener>& listener);
    void SetDirection(int direction) { m_Direction = direction; }
    void SetMinimum(int minimum) { m_Minimum = minimum; }
    // The value runs from the minimum to minimum + range; a range below 1 counts as 1.
    void SetRange(int range) { m_Range = range < 1 ? 1 : range; }
    // Stores a starting value directly, without notification.
    void InitValue(int value) { m_Value = value; }
    // Clamps, stores and notifies when the value changed.
    void SetValue(int value);
    // The value at a point relative to the slider, snapped to the nearest step.
    int CalcValue(const POINT2DI& point) const;

    int GetValue() const { return m_Value; }
    int GetMinimum() const { return m_Minimum; }
    int GetRange() const { return m_Range; }
    int GetDirection() const { return m_Direction; }
    bool IsDragging() const { return m_Drag != 0; }
    // The knob's offset from the slider's position.
    POINT2DI GetKnobOffset() const;

    void UpdateFrame() override;
    void Draw(const POINT2DI& screenPosition, CGraphic& graphic) override;
    bool IsCollision(const POINT2DI& point) override;
    void OnMouseIn(const POINT2DI& point) override;
    void OnMouseOut(const POINT2DI& point) override;
    void OnMouseDown(const POINT2DI& point) override;
    void OnMouseUp(const POINT2DI& point) override;
    void OnMouseMove(const POINT2DI& point) override;
    void OnKeyUp(int) override {}
    void OnKeyDown(int vk) override;

private:
    bool OnKnob(const POINT2DI& point) const;

    int m_Minimum = 0;
    int m_Range = 1;
    int m_Value = 0;
    int m_BarOffset = 0;
    int m_BarLength = 1;
    int m_Drag = 0;
    int m_Direction = DIRECTION_VERTICAL;
};

} // namespace Vexa
