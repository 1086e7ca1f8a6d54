#pragma once
// The game thread's mouse: samples the driver once per frame, maps the position from the window's
// client area (source rectangle) to the virtual screen (destination rectangle), and keeps per-frame
// button states.

#include "vexa/Input/BUTTONSTATE.h"
#include "vexa/Input/IMouseDriver.h"

#include <boost/shared_ptr.hpp>
#include <vector>

namespace Vexa
{

class CMouse
{
public:
    CMouse() = default;
    virtual ~CMouse();
    CMouse(const CMouse&) = delete;
    CMouse& operator=(const CMouse&) = delete;

    void Initialize(const boost::shared_ptr<IMouseDriver>& driver);
    void UpdateFrame();

    int GetX() const { return At(m_Positions, 0); }
    int GetY() const { return At(m_Positions, 1); }
    int GetDeltaX() const { return At(m_Positions, 0) - At(m_PreviousPositions, 0); }
    int GetDeltaY() const { return At(m_Positions, 1) - At(m_PreviousPositions, 1); }
    int GetWheelDelta() const { return At(m_Positions, 2) - At(m_PreviousPositions, 2); }
    bool IsLeftPushed() const { return Button(0).heldFrames == 1; }
    bool IsRightPushed() const { return Button(1).heldFrames == 1; }
    bool IsRightDown() const { return Button(1).heldFrames != 0; }
    BUTTONSTATE GetButtonState(int button) const { return Button(button); }
    int GetRawX() const { return m_RawX; }
    int GetRawY() const { return m_RawY; }
    // Whether this frame's client position lies in the source rectangle (left and top inclusive, right
    // and bottom exclusive), i.e. over the window's picture.
    bool IsRawPositionInSourceRect() const;

    void SetSourceRect(int left, int top, int width, int height);
    void SetDestinationRect(int left, int top, int width, int height);
    // The client position that maps to a point of the destination (the picture): the smallest one that
    // gives the point back wherever the source is at least as large as the destination. The point itself
    // while the source has no size.
    void ToClient(int x, int y, int& clientX, int& clientY) const;

private:
    static int At(const std::vector<int>& v, std::size_t i) { return i < v.size() ? v[i] : 0; }
    BUTTONSTATE Button(int i) const
    {
        return i >= 0 && static_cast<std::size_t>(i) < m_Buttons.size()
                   ? m_Buttons[static_cast<std::size_t>(i)]
                   : BUTTONSTATE();
    }

    std::vector<int> m_PreviousPositions;
    std::vector<int> m_Positions;
    std::vector<BUTTONSTATE> m_Buttons;
    boost::shared_ptr<IMouseDriver> m_Driver;
    int m_RawX = 0;
    int m_RawY = 0;
    int m_Source[4] = {0, 0, 800, 600};
    int m_Destination[4] = {0, 0, 800, 600};
};

} // namespace Vexa
