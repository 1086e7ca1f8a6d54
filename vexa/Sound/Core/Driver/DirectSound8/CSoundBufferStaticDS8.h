#pragma once
// A whole sound in one secondary buffer of the mixer; duplicates share its samples.

#include "platform/dsound/SoundBuffer.h"
#include "vexa/Sound/Core/Driver/ISoundBufferPCM.h"

#include <memory>

namespace Vexa
{

class CSoundBufferStaticDS8 : public ISoundBufferPCMStatic
{
public:
    explicit CSoundBufferStaticDS8(std::shared_ptr<platform::dsound::SoundBuffer> buffer);

    void Play() override;
    void Stop() override;
    void SetVolume(int volume) override;
    int GetVolume() override;
    bool IsPlay() override;
    // Switches a running sound to looping at once.
    void SetLoop(bool loop) override;
    void Update(int) override {}

    int GetSamplesPerSecond() override { return m_Format.samplesPerSecond; }
    int GetBitsPerSample() override { return m_Format.bitsPerSample; }
    int GetChannels() override { return m_Format.channels; }
    int GetCurrentSample() override { return 0; }
    unsigned int GetPositionByte() override;
    void SetPositionByte(unsigned int position) override;
    void SetLoopPositionByte(unsigned int) override {}

    const platform::dsound::SoundBuffer& GetBuffer() const { return *m_Buffer; }

private:
    std::shared_ptr<platform::dsound::SoundBuffer> m_Buffer;
    bool m_Loop = false;
    platform::dsound::WaveFormat m_Format;
};

} // namespace Vexa
