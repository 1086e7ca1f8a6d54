#pragma once
// A sink without a device; the mix is consumed and dropped. In real time a thread of its own consumes
// it, so play cursors and buffer ends advance as they would on a sound card. Stepped, nothing is mixed
// until Advance says how much time has passed: the test mode's virtual clock then paces the sound
// as it paces the frames.

#include "platform/dsound/AudioOutput.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace platform::dsound
{

class Mixer;

class NullOutput : public AudioOutput
{
public:
    enum class Pacing
    {
        RealTime,
        Stepped,
    };

    NullOutput(std::shared_ptr<Mixer> mixer, Pacing pacing);
    ~NullOutput() override;

    OutputKind GetKind() const override
    {
        return m_Pacing == Pacing::Stepped ? OutputKind::SteppedNull : OutputKind::Null;
    }
    std::string GetDriverName() const override { return "null"; }
    std::string GetDeviceName() const override { return "Null sound output"; }
    int GetPeriodFrames() const override;

    // Stepped only: mixes the output frames of the given further milliseconds. The time is summed
    // before it is turned into frames, so no frame is lost to rounding however it is split.
    void Advance(std::uint32_t milliseconds);

private:
    void Run();

    std::shared_ptr<Mixer> m_Mixer;
    const Pacing m_Pacing;
    std::atomic<bool> m_Exit{false};
    std::thread m_Thread;
    std::uint64_t m_SteppedMilliseconds = 0;
    std::uint64_t m_SteppedFrames = 0;
    std::vector<std::int16_t> m_Scratch;
};

} // namespace platform::dsound
