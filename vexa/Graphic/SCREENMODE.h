#pragma once
// The screen mode given to the video driver and carried by screen-change messages.

namespace Vexa
{

struct SCREENMODE
{
    int mode = 2; // 0 full screen 16-bit, 1 full screen 32-bit, 2 window
    int width = 800;
    int height = 600;
    int refreshRate = 60; // full screen only
    bool softwareVertexProcessing = false;
    bool verticalSync = true;
    bool scaled = true;
};

} // namespace Vexa
