/*
 * Passes playback operations to one DirectSound buffer, converting volume to attenuation and back.
 * The loop choice is kept in m_Loop because the buffer takes it only as an argument of Play.
 */
#include "vexa/Sound/Core/Driver/DirectSound8/CSoundBufferStaticDS8.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Sound/Core/Driver/DirectSound8/VolumeDS8.h"

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Sound\\Core\\Driver\\DirectSound8\\CSoundBufferStaticDS8";
}

// The format is read through m_Buffer because the parameter has been moved from; this needs
// m_Buffer declared before m_Format, and a buffer that is not null.
CSoundBufferStaticDS8::CSoundBufferStaticDS8(std::shared_ptr<platform::dsound::SoundBuffer> buffer)
    : m_Buffer(std::move(buffer)), m_Format(m_Buffer->GetFormat())
{
}

void CSoundBufferStaticDS8::Play()
{
    m_Buffer->Play(m_Loop);
}

void CSoundBufferStaticDS8::Stop()
{
    m_Buffer->Stop();
}

void CSoundBufferStaticDS8::SetVolume(int volume)
{
    const int attenuation = VolumeToAttenuationDS8(volume);
    if (!m_Buffer->SetVolume(attenuation))
    {
        if (volume == 0)
            throw CException(SOURCE, String::FromASCII("IDirectSoundBuffer::SetVolume(DSBVOLUME_MIN)"), 66);
        throw CException(SOURCE, String::FromASCII("IDirectSoundBuffer::SetVolume()"), 72);
    }
}

int CSoundBufferStaticDS8::GetVolume()
{
    return AttenuationToVolumeDS8(m_Buffer->GetVolume());
}

bool CSoundBufferStaticDS8::IsPlay()
{
    return m_Buffer->IsPlaying();
}

void CSoundBufferStaticDS8::SetLoop(bool loop)
{
    m_Loop = loop;
    // A running buffer learns of looping only through another Play call; switching it off is just
    // noted for the next Play.
    if (loop && m_Buffer->IsPlaying())
        m_Buffer->Play(true);
}

unsigned int CSoundBufferStaticDS8::GetPositionByte()
{
    std::uint32_t play = 0;
    m_Buffer->GetCurrentPosition(&play, nullptr);
    return play;
}

void CSoundBufferStaticDS8::SetPositionByte(unsigned int position)
{
    m_Buffer->SetCurrentPosition(position);
}

} // namespace Vexa
