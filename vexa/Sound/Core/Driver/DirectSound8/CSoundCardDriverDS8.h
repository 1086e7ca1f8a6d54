#pragma once
// The sound card driver on the software mixer of the platform layer, with the behaviour of the
// DirectSound 8 driver: a primary format, a looping silence buffer, static, duplicated and stream
// buffers. A device that cannot be opened leaves a warning line and the null sink, so the sound thread
// and every position keep running without sound.

#include "platform/dsound/AudioOutput.h"
#include "platform/dsound/SoundDevice.h"
#include "vexa/Sound/Core/Driver/ISoundCardDriver.h"

#include <memory>

namespace Vexa
{

class CSoundCardDriverDS8 : public ISoundCardDriver
{
public:
    // The device opens in Initialize, on the sound thread.
    explicit CSoundCardDriverDS8(platform::dsound::OutputKind output = platform::dsound::OutputKind::Sdl);
    ~CSoundCardDriverDS8() override;

    void Initialize(const PCMFORMAT& format) override;
    // The sound thread's last step: frees what the audio back end kept for that thread.
    void Finalize() override;
    mstring GetDriverInfo() override;
    void Advance(int milliseconds) override;
    boost::shared_ptr<ISoundBuffer> CreatePCMStaticBuffer(const std::vector<unsigned char>& data,
                                                          const PCMFORMAT& format) override;
    boost::shared_ptr<ISoundBuffer>
    DuplicatePCMStaticBuffer(const boost::shared_ptr<ISoundBuffer>& source) override;
    boost::shared_ptr<ISoundBuffer>
    CreatePCMStreamBuffer(const boost::shared_ptr<ISoundDecoder>& decoder) override;

    // The mixer, for the test sink.
    platform::dsound::SoundDevice& GetDevice() { return *m_Device; }

private:
    platform::dsound::OutputKind m_Output;
    std::unique_ptr<platform::dsound::SoundDevice> m_Device;
    std::shared_ptr<platform::dsound::SoundBuffer> m_Silence;
};

} // namespace Vexa
