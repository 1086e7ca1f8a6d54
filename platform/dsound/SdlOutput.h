#pragma once
// The SDL2 audio device: SDL's audio thread pulls periods of 512 frames from the mixer.

#include "platform/dsound/AudioOutput.h"

#include <cstdint>
#include <memory>

namespace platform::dsound
{

class Mixer;

class SdlOutput : public AudioOutput
{
public:
    // Opens the default device in the mixer's format and starts it; null with the reason in error
    // when SDL has no usable device.
    static std::unique_ptr<SdlOutput> Open(std::shared_ptr<Mixer> mixer, std::string& error);
    ~SdlOutput() override;
    // Frees what SDL keeps for the calling thread (its error text); the last step of a thread that
    // opened a device, since SDL does not free it for threads it did not create.
    static void ReleaseThreadState();

    OutputKind GetKind() const override { return OutputKind::Sdl; }
    std::string GetDriverName() const override { return m_DriverName; }
    std::string GetDeviceName() const override { return m_DeviceName; }
    int GetPeriodFrames() const override { return m_PeriodFrames; }

private:
    SdlOutput() = default;
    static void Callback(void* user, std::uint8_t* stream, int length);

    std::shared_ptr<Mixer> m_Mixer;
    std::uint32_t m_Device = 0;
    int m_PeriodFrames = 0;
    std::string m_DriverName;
    std::string m_DeviceName;
};

} // namespace platform::dsound
