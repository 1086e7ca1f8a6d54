/*
 * Stands in for the mouse and keyboard drivers: a test writes the public fields, and GetState
 * hands out their current values. Reading does not change them, so a key or button stays down
 * until the test releases it or, for keys, ClearState runs.
 */
#pragma once
// Input drivers whose state a test sets directly.

#include "vexa/Input/IKeybordDriver.h"
#include "vexa/Input/IMouseDriver.h"

namespace vexatest
{

class FakeMouseDriver : public Vexa::IMouseDriver
{
public:
    int x = 0, y = 0, wheel = 0;
    bool left = false, right = false;
    void Initialize() override {}
    void Finalize() override {}
    void GetState(std::vector<int>& positions, Vexa::MouseButtonBits& buttons) override
    {
        positions = {x, y, wheel};
        buttons.reset();
        // Bits 0 and 1 are left and right; the third button that GetButtonCount reports stays up.
        buttons.set(0, left);
        buttons.set(1, right);
    }
    int GetPositionCount() override { return 3; }
    int GetButtonCount() override { return 3; }
    void SetCursorVisible(bool) override {}
    bool IsCursorVisible() override { return true; }
};

class FakeKeybordDriver : public Vexa::IKeybordDriver
{
public:
    Vexa::KeyBits keys;
    void Initialize() override {}
    void Finalize() override {}
    void GetState(Vexa::KeyBits& out) override { out = keys; }
    int GetKeyCount() override { return 256; }
    void ClearState() override { keys.reset(); }
};

} // namespace vexatest
