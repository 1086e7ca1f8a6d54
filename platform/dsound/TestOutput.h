#pragma once
// A sink for tests: nothing is mixed until Render asks for a number of frames.

#include "platform/dsound/AudioOutput.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::dsound
{

class Mixer;

class TestOutput : public AudioOutput
{
public:
    explicit TestOutput(std::shared_ptr<Mixer> mixer) : m_Mixer(std::move(mixer)) {}

    OutputKind GetKind() const override { return OutputKind::Test; }
    std::string GetDriverName() const override { return "test"; }
    std::string GetDeviceName() const override { return "Test sound output"; }
    int GetPeriodFrames() const override { return 0; }

    // Mixes frames now; interleaved in the output's channels.
    std::vector<std::int16_t> Render(std::size_t frames);

private:
    std::shared_ptr<Mixer> m_Mixer;
};

} // namespace platform::dsound
