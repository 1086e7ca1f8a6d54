/*
 * Consumes the mix without a device, turning elapsed time into a number of frames to mix and
 * discard. With real-time pacing Run does this on its own thread against a steady clock; with
 * stepped pacing the caller does it through Advance. Both work from the total time so far and mix
 * only what is still due.
 */
#include "platform/dsound/NullOutput.h"

#include "platform/dsound/Mixer.h"

#include <chrono>

namespace platform::dsound
{

namespace
{
constexpr int PERIOD_MS = 5;
}

NullOutput::NullOutput(std::shared_ptr<Mixer> mixer, Pacing pacing)
    : m_Mixer(std::move(mixer)), m_Pacing(pacing)
{
    if (m_Pacing == Pacing::RealTime)
        m_Thread = std::thread([this] { Run(); });
}

NullOutput::~NullOutput()
{
    // The flag must be set before the join, or Run would never return. Run notices it after its
    // current mix and sleep.
    m_Exit.store(true, std::memory_order_release);
    if (m_Thread.joinable())
        m_Thread.join();
}

int NullOutput::GetPeriodFrames() const
{
    return m_Mixer->GetOutputRate() * PERIOD_MS / 1000;
}

void NullOutput::Advance(std::uint32_t milliseconds)
{
    // In real time the thread already consumes the mix; advancing here too would play the sound
    // too fast.
    if (m_Pacing != Pacing::Stepped)
        return;
    m_SteppedMilliseconds += milliseconds;
    // At 44100 Hz one millisecond is 44.1 frames: the first call of 1 ms mixes 44, and ten such
    // calls mix 441 altogether.
    const std::uint64_t due =
        m_SteppedMilliseconds * static_cast<std::uint64_t>(m_Mixer->GetOutputRate()) / 1000u;
    if (due <= m_SteppedFrames)
        return;
    const std::size_t frames = static_cast<std::size_t>(due - m_SteppedFrames);
    m_Scratch.resize(frames * static_cast<std::size_t>(m_Mixer->GetOutputChannels()));
    m_Mixer->Mix(m_Scratch.data(), frames);
    m_SteppedFrames = due;
}

void NullOutput::Run()
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const std::uint64_t rate = static_cast<std::uint64_t>(m_Mixer->GetOutputRate());
    std::vector<std::int16_t> scratch;
    std::uint64_t done = 0;
    while (!m_Exit.load(std::memory_order_acquire))
    {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        // Measured from the start, not from the last pass, so a sleep that overruns is made up by
        // a larger mix next time.
        const std::uint64_t due = static_cast<std::uint64_t>(elapsed) * rate / 1000000u;
        if (due > done)
        {
            const std::size_t frames = static_cast<std::size_t>(due - done);
            scratch.resize(frames * static_cast<std::size_t>(m_Mixer->GetOutputChannels()));
            m_Mixer->Mix(scratch.data(), frames);
            done = due;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(PERIOD_MS));
    }
}

} // namespace platform::dsound
