#pragma once
// Mixes every playing voice into the output format: each source rate is resampled to the output rate,
// scaled by its gain, summed in 32 bits and clipped to 16 bits.

#include "platform/dsound/Voice.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform::dsound
{

class Mixer
{
public:
    // outputChannels is 1 or 2; the output is always 16-bit signed.
    Mixer(int outputRate, int outputChannels);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int GetOutputRate() const { return m_OutputRate; }
    int GetOutputChannels() const { return m_OutputChannels; }

    // Guards every voice and the list; held by the buffers while they change a voice.
    std::mutex& GetLock() { return m_Lock; }

    // Under the lock: start or stop mixing a voice (no effect when it already is or is not listed).
    void AddLocked(Voice& voice);
    void RemoveLocked(Voice& voice);

    // Mixes frames of output into out (interleaved, output channels). Takes the lock.
    void Mix(std::int16_t* out, std::size_t frames);

    // Output frames mixed since the mixer was made.
    std::uint64_t GetRenderedFrames() const { return m_Rendered.load(std::memory_order_acquire); }

private:
    void MixVoice(Voice& voice, std::int32_t* acc, std::size_t frames);

    const int m_OutputRate;
    const int m_OutputChannels;
    std::mutex m_Lock;
    std::vector<Voice*> m_Voices;
    std::vector<std::int32_t> m_Accumulator;
    std::atomic<std::uint64_t> m_Rendered{0};
};

} // namespace platform::dsound
