#pragma once
// A sink without a device: a thread of its own consumes the mix in real time and drops it, so play
// cursors and buffer ends advance as they would on a sound card.

#include "platform/dsound/AudioOutput.h"

#include <atomic>
#include <memory>
#include <thread>

namespace platform::dsound
{

class Mixer;

class NullOutput : public AudioOutput
{
public:
    explicit NullOutput(std::shared_ptr<Mixer> mixer);
    ~NullOutput() override;

    OutputKind GetKind() const override { return OutputKind::Null; }
    std::string GetDriverName() const override { return "null"; }
    std::string GetDeviceName() const override { return "Null sound output"; }
    int GetPeriodFrames() const override;

private:
    void Run();

    std::shared_ptr<Mixer> m_Mixer;
    std::atomic<bool> m_Exit{false};
    std::thread m_Thread;
};

} // namespace platform::dsound
