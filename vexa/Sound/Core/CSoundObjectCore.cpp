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
    m_Generation = core ? core->GetGeneration() : 0;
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
    const int sourceId = source.Record() ? source.m_Info->id : -1;
    Post(new SoundMessage::LoadPCMStaticClone(m_Info->id, sourceId));
}

void CSoundObjectCore::DeleteBuffer()
{
    // Without the core its table is gone too: only forget the record.
    if (Record())
        Post(new SoundMessage::DeleteBuffer(m_Info->id));
    m_Info = nullptr;
}

void CSoundObjectCore::Play()
{
    if (!Record())
        return;
    m_Info->playing.store(true, std::memory_order_release);
    Post(new SoundMessage::Play(m_Info->id));
}

void CSoundObjectCore::Stop()
{
    if (!Record())
        return;
    m_Info->playing.store(false, std::memory_order_release);
    Post(new SoundMessage::Stop(m_Info->id));
}

void CSoundObjectCore::SetPosition(int milliseconds)
{
    if (Record())
        Post(new SoundMessage::SetPosition(m_Info->id, milliseconds));
}

void CSoundObjectCore::SetLoopPosition(int milliseconds)
{
    if (Record())
        Post(new SoundMessage::SetLoopPosition(m_Info->id, milliseconds));
}

void CSoundObjectCore::SetVolume(int volume, int milliseconds)
{
    if (Record())
        Post(new SoundMessage::SetVolume(m_Info->id, volume, milliseconds));
}

void CSoundObjectCore::SetPlayCount(int count)
{
    if (Record())
        Post(new SoundMessage::SetPlayCount(m_Info->id, count));
}

bool CSoundObjectCore::IsPlaying() const
{
    return Record() && m_Info->playing.load(std::memory_order_acquire);
}

int CSoundObjectCore::GetPosition() const
{
    return Record() ? m_Info->position.load(std::memory_order_acquire) : 0;
}

bool CSoundObjectCore::Record() const
{
    const CSoundCore* core = GetGlobalPointer();
    return m_Info && core && core->GetGeneration() == m_Generation;
}

} // namespace Vexa
