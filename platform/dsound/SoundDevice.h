#pragma once
// The software stand-in for the DirectSound 8 object: a mixer in the primary format feeding one
// output, and the factory of secondary buffers.

#include "platform/dsound/AudioOutput.h"
#include "platform/dsound/SoundBuffer.h"
#include "platform/dsound/WaveFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::dsound
{

class Mixer;

// What the capability query reports of the output in use.
struct DeviceCaps
{
    int minSecondarySampleRate = MIN_FREQUENCY;
    int maxSecondarySampleRate = MAX_FREQUENCY;
    int primaryChannels = 0;
    int primarySampleRate = 0;
    int primaryBitsPerSample = 16;
    int periodFrames = 0;
};

struct DeviceDescription
{
    std::string description;
    std::string module;
};

class SoundDevice
{
public:
    SoundDevice();
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Opens the output in the primary format (1 or 2 channels; the mix is 16-bit). When the SDL
    // device cannot be opened the null sink takes its place and false comes back with the reason.
    bool Open(const WaveFormat& primary, OutputKind kind, std::string& error);
    void Close();
    bool IsOpen() const { return m_Output != nullptr; }
    OutputKind GetOutputKind() const;

    // A silent buffer of bytes (whole frames); null when the format is not supported.
    std::shared_ptr<SoundBuffer> CreateBuffer(const WaveFormat& format, std::uint32_t bytes);
    std::shared_ptr<SoundBuffer> DuplicateBuffer(const SoundBuffer& source);

    DeviceCaps GetCaps() const;
    std::vector<DeviceDescription> GetDevices() const;

    // The last call of a thread that opened a device: frees the audio back end's state for that thread.
    static void ReleaseThreadState();

    // Test sink only: mixes frames now (empty for other outputs).
    std::vector<std::int16_t> Render(std::size_t frames);
    // Stepped null sink only: mixes the given further milliseconds now (nothing for other outputs).
    void Advance(std::uint32_t milliseconds);
    // Output frames mixed so far.
    std::uint64_t GetRenderedFrames() const;

private:
    std::shared_ptr<Mixer> m_Mixer;
    std::unique_ptr<AudioOutput> m_Output;
};

} // namespace platform::dsound
