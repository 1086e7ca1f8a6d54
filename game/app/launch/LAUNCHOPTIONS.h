#pragma once
// The options the launch dialog works on, filled from the settings record before it opens and copied back
// afterwards.

struct LAUNCHOPTIONS
{
    bool softwareVertexProcessing = false;
    bool vsync = false;
    bool texture16 = false; // no control: always stored off by a start
    bool supportReport = false;
    bool keepAspect = false;
    bool pixelFix = false; // no control: always stored off by a start
    int screenMode = 0;    // 0 full screen (speed), 1 full screen (quality), 2 window
};
