#pragma once
// Where the mixed sound goes: an SDL2 audio device, a null sink that consumes it in real time or as
// a stepped clock says, or a test sink that mixes only when asked.

#include <cstdint>
#include <string>

namespace platform::dsound
{

enum class OutputKind
{
    Sdl,
    Null,
    // The null sink without its thread: it mixes the time it is told has passed (the test mode).
    SteppedNull,
    Test,
};

class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    virtual OutputKind GetKind() const = 0;
    // The name of the audio back end ("pulseaudio", "null", ...) and of the device.
    virtual std::string GetDriverName() const = 0;
    virtual std::string GetDeviceName() const = 0;
    // Frames per device period.
    virtual int GetPeriodFrames() const = 0;
};

} // namespace platform::dsound
