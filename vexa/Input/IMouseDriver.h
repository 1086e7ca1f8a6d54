#pragma once
// The window thread's mouse state: client position and wheel total, and the button bits.

#include <bitset>
#include <vector>

namespace Vexa
{

using MouseButtonBits = std::bitset<3>; // 0 left, 1 right, 2 middle

class IMouseDriver
{
public:
    virtual ~IMouseDriver() = default;
    virtual void Initialize() = 0;
    virtual void Finalize() = 0;
    // positions: x, y (client coordinates, not clamped) and the wheel total.
    virtual void GetState(std::vector<int>& positions, MouseButtonBits& buttons) = 0;
    virtual int GetPositionCount() = 0;
    virtual int GetButtonCount() = 0;
    // Window thread.
    virtual void SetCursorVisible(bool visible) = 0;
    virtual bool IsCursorVisible() = 0;
};

} // namespace Vexa
