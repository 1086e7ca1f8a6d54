/*
 * Ties a mixer to the output that drains it and hands out buffers on that mixer. Open makes a new
 * mixer and then the output of the requested kind; buffers share ownership of the mixer, so it can
 * outlive the device. Calls meant for a single kind of output find it by a dynamic cast and do
 * nothing for the others.
 */
#include "platform/dsound/SoundDevice.h"

#include "platform/dsound/Mixer.h"
#include "platform/dsound/NullOutput.h"
#include "platform/dsound/SdlOutput.h"
#include "platform/dsound/TestOutput.h"

namespace platform::dsound
{

SoundDevice::SoundDevice() = default;

SoundDevice::~SoundDevice()
{
    Close();
}

bool SoundDevice::Open(const WaveFormat& primary, OutputKind kind, std::string& error)
{
    // The old output goes first, so it has stopped pulling from its mixer before a new one is
    // started.
    Close();
    // Buffers made before keep the old mixer; the engine makes none before the device is open.
    m_Mixer = std::make_shared<Mixer>(primary.samplesPerSecond, primary.channels);
    bool ok = true;
    if (kind == OutputKind::Sdl)
    {
        m_Output = SdlOutput::Open(m_Mixer, error);
        if (!m_Output)
        {
            // Changing kind lets the chain below build the real-time null sink. The device is then
            // open although the result is false, and error keeps the SDL reason.
            ok = false;
            kind = OutputKind::Null;
        }
    }
    if (kind == OutputKind::Test)
        m_Output = std::make_unique<TestOutput>(m_Mixer);
    else if (kind == OutputKind::Null)
        m_Output = std::make_unique<NullOutput>(m_Mixer, NullOutput::Pacing::RealTime);
    else if (kind == OutputKind::SteppedNull)
        m_Output = std::make_unique<NullOutput>(m_Mixer, NullOutput::Pacing::Stepped);
    return ok;
}

void SoundDevice::Close()
{
    // Only the output goes. The mixer stays, so buffers can still be made and the frame count
    // read, but nothing drains the mix until the next Open.
    m_Output.reset();
}

OutputKind SoundDevice::GetOutputKind() const
{
    // A closed device also reports Null; IsOpen tells the two apart.
    return m_Output ? m_Output->GetKind() : OutputKind::Null;
}

std::shared_ptr<SoundBuffer> SoundDevice::CreateBuffer(const WaveFormat& format, std::uint32_t bytes)
{
    if (!m_Mixer || !IsSupported(format))
        return nullptr;
    return std::make_shared<SoundBuffer>(m_Mixer, format, bytes);
}

std::shared_ptr<SoundBuffer> SoundDevice::DuplicateBuffer(const SoundBuffer& source)
{
    if (!m_Mixer)
        return nullptr;
    return std::make_shared<SoundBuffer>(m_Mixer, source);
}

DeviceCaps SoundDevice::GetCaps() const
{
    // Without a mixer or output the corresponding fields keep their defaults of 0.
    DeviceCaps caps;
    if (m_Mixer)
    {
        caps.primaryChannels = m_Mixer->GetOutputChannels();
        caps.primarySampleRate = m_Mixer->GetOutputRate();
    }
    if (m_Output)
        caps.periodFrames = m_Output->GetPeriodFrames();
    return caps;
}

std::vector<DeviceDescription> SoundDevice::GetDevices() const
{
    if (!m_Output)
        return {};
    return {DeviceDescription{m_Output->GetDeviceName(), m_Output->GetDriverName()}};
}

void SoundDevice::ReleaseThreadState()
{
    SdlOutput::ReleaseThreadState();
}

std::vector<std::int16_t> SoundDevice::Render(std::size_t frames)
{
    if (auto* test = dynamic_cast<TestOutput*>(m_Output.get()))
        return test->Render(frames);
    return {};
}

void SoundDevice::Advance(std::uint32_t milliseconds)
{
    // The cast also matches a real-time null sink, which ignores the call itself.
    if (auto* null = dynamic_cast<NullOutput*>(m_Output.get()))
        null->Advance(milliseconds);
}

std::uint64_t SoundDevice::GetRenderedFrames() const
{
    // Starts again from 0 with each Open, because the count belongs to the mixer.
    return m_Mixer ? m_Mixer->GetRenderedFrames() : 0;
}

} // namespace platform::dsound
