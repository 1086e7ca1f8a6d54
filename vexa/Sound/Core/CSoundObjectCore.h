#pragma once
// The game thread's handle of one buffer of the sound core, held by shared pointer. Its operations
// post sound messages; without a record (none was free) every one of them does nothing. When the
// last shared pointer goes, the buffer is deleted.

#include "vexa/Sound/Core/CSoundCore.h"
#include "vexa/Template/GlobalPointer.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <vector>

namespace Vexa
{

class CSoundObjectCore : public GlobalPointer<CSoundCore>
{
public:
    CSoundObjectCore() = default;
    ~CSoundObjectCore();
    CSoundObjectCore(const CSoundObjectCore&) = delete;
    CSoundObjectCore& operator=(const CSoundObjectCore&) = delete;

    void LoadPCMStatic(const boost::shared_ptr<std::vector<unsigned char>>& data, const PCMFORMAT& format);
    void LoadPCMStream(const boost::shared_ptr<ISoundDecoder>& decoder);
    void LoadPCMStaticClone(const CSoundObjectCore& source);
    void DeleteBuffer();

    // Play sets the record's playing flag and Stop clears it, before they post.
    void Play();
    void Stop();
    void SetPosition(int milliseconds);
    void SetLoopPosition(int milliseconds);
    void SetVolume(int volume, int milliseconds);
    void SetPlayCount(int count);

    bool HasBuffer() const { return Record(); }
    bool IsPlaying() const;
    int GetPosition() const;

private:
    // A record to use: allocated, and the core that owns it still exists.
    bool Record() const;
    // Deletes any buffer held, then allocates a record; false when none is free.
    bool Allocate();
    // A record of the message type for this handle's buffer, to fill in and post.
    template <class T> boost::shared_ptr<T> Message() const
    {
        auto message = boost::make_shared<T>();
        message->id = m_Info->id;
        return message;
    }
    void Post(const boost::shared_ptr<SoundMessage::Base>& message);

    CSoundCore::BUFFERINFO* m_Info = nullptr;
    // The core the record belongs to.
    unsigned int m_Generation = 0;
};

} // namespace Vexa
