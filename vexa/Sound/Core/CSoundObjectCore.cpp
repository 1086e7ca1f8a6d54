/*
 * Turns calls on a handle into messages naming its record, and sends them through the global sound
 * core. Allocate reserves the record and notes which core it came from; Record checks that before
 * m_Info is followed. Messages take effect in posting order, so a load comes first and
 * SetPlayCount before Play. Playing and position are read directly from the record, without the
 * queue.
 */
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
    // The old record is freed only after its fade on the sound thread, so the new sound normally
    // gets a different one.
    DeleteBuffer();
    CSoundCore* core = GetGlobalPointer();
    m_Info = core ? core->AllocBuffer() : nullptr;
    m_Generation = core ? core->GetGeneration() : 0;
    return m_Info != nullptr;
}

void CSoundObjectCore::Post(const boost::shared_ptr<SoundMessage::Base>& message)
{
    if (CSoundCore* core = GetGlobalPointer())
        core->Post(message);
}

void CSoundObjectCore::LoadPCMStatic(const boost::shared_ptr<std::vector<unsigned char>>& data,
                                     const PCMFORMAT& format)
{
    if (!Allocate())
        return;
    auto message = Message<SoundMessage::LoadPCMStatic>();
    message->data = data;
    message->format = format;
    Post(message);
}

void CSoundObjectCore::LoadPCMStream(const boost::shared_ptr<ISoundDecoder>& decoder)
{
    if (!Allocate())
        return;
    auto message = Message<SoundMessage::LoadPCMStream>();
    message->decoder = decoder;
    Post(message);
}

void CSoundObjectCore::LoadPCMStaticClone(const CSoundObjectCore& source)
{
    if (!Allocate())
        return;
    auto message = Message<SoundMessage::LoadPCMStaticClone>();
    // Only the id travels: the sound thread looks up the source's buffer when it executes the
    // message.
    message->sourceId = source.Record() ? source.m_Info->id : -1;
    Post(message);
}

void CSoundObjectCore::DeleteBuffer()
{
    // Without the core its table is gone too: only forget the record.
    if (Record())
        Post(Message<SoundMessage::DeleteBuffer>());
    // Forgotten at once, so a second call cannot delete a record that has meanwhile gone to
    // another handle.
    m_Info = nullptr;
}

void CSoundObjectCore::Play()
{
    if (!Record())
        return;
    // Set before posting, so IsPlaying is true at once and the sound thread's later clearing, when
    // nothing can play, is not overwritten.
    m_Info->playing.store(true, std::memory_order_release);
    Post(Message<SoundMessage::Play>());
}

void CSoundObjectCore::Stop()
{
    if (!Record())
        return;
    m_Info->playing.store(false, std::memory_order_release);
    Post(Message<SoundMessage::Stop>());
}

void CSoundObjectCore::SetPosition(int milliseconds)
{
    if (!Record())
        return;
    auto message = Message<SoundMessage::SetPosition>();
    message->position = milliseconds;
    Post(message);
}

void CSoundObjectCore::SetLoopPosition(int milliseconds)
{
    if (!Record())
        return;
    auto message = Message<SoundMessage::SetLoopPosition>();
    message->position = milliseconds;
    Post(message);
}

void CSoundObjectCore::SetVolume(int volume, int milliseconds)
{
    if (!Record())
        return;
    auto message = Message<SoundMessage::SetVolume>();
    message->volume = volume;
    message->duration = milliseconds;
    Post(message);
}

void CSoundObjectCore::SetPlayCount(int count)
{
    if (!Record())
        return;
    auto message = Message<SoundMessage::SetPlayCount>();
    message->count = count;
    Post(message);
}

bool CSoundObjectCore::IsPlaying() const
{
    return Record() && m_Info->playing.load(std::memory_order_acquire);
}

int CSoundObjectCore::GetPosition() const
{
    return Record() ? m_Info->position.load(std::memory_order_acquire) : 0;
}

// After a core has been replaced, m_Info points into a table that is gone; comparing generations
// detects this without following the pointer.
bool CSoundObjectCore::Record() const
{
    const CSoundCore* core = GetGlobalPointer();
    return m_Info && core && core->GetGeneration() == m_Generation;
}

} // namespace Vexa
