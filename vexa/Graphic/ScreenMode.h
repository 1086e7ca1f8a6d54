#pragma once
// The screen mode the video driver is set up with: the leading part of the game's start-up
// configuration, copied whole.

namespace Vexa
{

struct SCREENMODE
{
    // 0 full screen with a 16-bit back buffer, 1 full screen with a 32-bit back buffer, 2 window.
    int mode;
    int width;
    int height;
    int refreshRate;
    bool softwareVertexProcessing;
    // Full screen only: present on the vertical blank.
    bool verticalSync;
    // Full screen only: keep the desktop's resolution and stretch the virtual screen onto it.
    bool scaled;
};

} // namespace Vexa
