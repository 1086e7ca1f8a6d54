/*
 * Runs the mixer on the caller's demand: 100 stereo frames come back as 200 interleaved samples.
 */
#include "platform/dsound/TestOutput.h"

#include "platform/dsound/Mixer.h"

namespace platform::dsound
{

std::vector<std::int16_t> TestOutput::Render(std::size_t frames)
{
    std::vector<std::int16_t> out(frames * static_cast<std::size_t>(m_Mixer->GetOutputChannels()));
    m_Mixer->Mix(out.data(), frames);
    return out;
}

} // namespace platform::dsound
