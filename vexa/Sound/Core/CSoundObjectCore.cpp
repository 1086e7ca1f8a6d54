#include "vexa/Sound/Core/CSoundObjectCore.h"

namespace Vexa
{

CSoundObjectCore::~CSoundObjectCore()
{
    try
    {
        DeleteBuffer();
    }
    catch (...)
    {
    }
}

bool CSoundObjectCore::Allocate()
{
    DeleteBuffer();
    CSoundCore* core = GetGlobalPointer();
    m_Info = core ? core->AllocBuffer() : nullptr;
    return m_Info != nullptr;
}

void CSoundObjectCore::Post(SoundMessage::Base* message)
{
    boost::shared_ptr<SoundMessage::Base> owned(message);
    if (CSoundCore* core = GetGlobalPointer())
        core->Post(owned);
}

void CSoundObjectCore::LoadPCMStatic(const boost::shared_ptr<std::vector<unsigned char>>& data,
                                     const PCMFORMAT& format)
{
    if (Allocate())
        Post(new SoundMessage::LoadPCMStatic(m_Info->id, data, format));
}

void CSoundObjectCore::LoadPCMStream(const boost::shared_ptr<ISoundDecoder>& decoder)
{
    if (Allocate())
        Post(new SoundMessage::LoadPCMStream(m_Info->id, decoder));
}

void CSoundObjectCore::LoadPCMStaticClone(const CSoundObjectCore& source)
{
    if (!Allocate())
        return;
    const int sourceId = source.m_Info ? source.m_Info->id : -1;
    Post(new SoundMessage::LoadPCMStaticClone(m_Info->id, sourceId));
}

void CSoundObjectCore::DeleteBuffer()
{
    if (!m_Info)
        return;
    Post(new SoundMessage::DeleteBuffer(m_Info->id));
    m_Info = nullptr;
}

void CSoundObjectCore::Play()
{
    if (!m_Info)
        return;
    m_Info->playing.store(true, std::memory_order_release);
    Post(new SoundMessage::Play(m_Info->id));
}

void CSoundObjectCore::Stop()
{
    if (!m_Info)
        return;
    m_Info->playing.store(false, std::memory_order_release);
    Post(new SoundMessage::Stop(m_Info->id));
}

void CSoundObjectCore::SetPosition(int milliseconds)
{
    if (m_Info)
        Post(new SoundMessage::SetPosition(m_Info->id, milliseconds));
}

void CSoundObjectCore::SetLoopPosition(int milliseconds)
{
    if (m_Info)
        Post(new SoundMessage::SetLoopPosition(m_Info->id, milliseconds));
}

void CSoundObjectCore::SetVolume(int volume, int milliseconds)
{
    if (m_Info)
        Post(new SoundMessage::SetVolume(m_Info->id, volume, milliseconds));
}

void CSoundObjectCore::SetPlayCount(int count)
{
    if (m_Info)
        Post(new SoundMessage::SetPlayCount(m_Info->id, count));
}

bool CSoundObjectCore::IsPlaying() const
{
    return m_Info && m_Info->playing.load(std::memory_order_acquire);
}

int CSoundObjectCore::GetPosition() const
{
    return m_Info ? m_Info->position.load(std::memory_order_acquire) : 0;
}

} // namespace Vexa
