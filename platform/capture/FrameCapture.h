#pragma once
// The frame capture of the headless test mode: the presented picture written as a PNG file at chosen
// frames. Switched on by the environment (VEXA_CAPTURE_FRAMES=<n>[,<n>...], VEXA_CAPTURE_DIR=<folder>,
// default the working folder) or, in tests, by SetCaptureOptions. Files are named "frame%05d.png" by
// the number of the presented frame, counting from 0: in the test mode every game pass is presented, so
// frame N is game pass N, the frame an input script's line "N ..." acts on.

#include "platform/d3d9/Surface.h"

#include <set>
#include <string>

namespace platform::capture
{

struct CaptureOptions
{
    std::set<int> frames;
    std::string directory = ".";
};

// The options of this process: read from the environment on first use unless set before.
const CaptureOptions& GetCaptureOptions();
void SetCaptureOptions(const CaptureOptions& options);

// Writes the surface's colours (alpha dropped) as an 8-bit RGB PNG; false when the file cannot be
// written or the format is not a colour format the device presents.
bool WriteSurfacePng(platform::d3d9::Surface& surface, const std::string& path);

// Counts presented frames and writes the chosen ones; GetFrameCount is the number presented so far.
class FrameCapture
{
public:
    void OnPresent(platform::d3d9::Surface& frontBuffer);
    int GetFrameCount() const { return m_Frame; }

private:
    int m_Frame = 0;
};

} // namespace platform::capture
