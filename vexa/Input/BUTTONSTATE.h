#pragma once

namespace Vexa
{

// Per-frame state of a mouse button or a key.
struct BUTTONSTATE
{
    int heldFrames = 0;    // 0 while up; 1 on the first frame down
    bool released = false; // true on the frame it was seen up after being down
};

// The state step, once per frame from the driver's bit.
inline void StepButtonState(BUTTONSTATE& state, bool down)
{
    if (down)
        state.heldFrames += 1;
    else
    {
        state.released = state.heldFrames != 0;
        state.heldFrames = 0;
    }
}

} // namespace Vexa
