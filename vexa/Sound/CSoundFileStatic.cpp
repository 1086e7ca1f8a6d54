/*
 * Gives each holder of a static sound file its own handle. OnLoad builds the buffer from the
 * decoded result and records it as master, and OnAttach clones that master for a later holder or a
 * copy.
 */
#include "vexa/Sound/CSoundFileStatic.h"

#include "vexa/Storage/DefaultFunction/SoundFileLoader/SoundFileLoader.h"

namespace Vexa
{

CSoundFileStatic::CSoundFileStatic(const CSoundFileStatic& other) : StorageObjectTemplate(other)
{
    // Sharing the other part's handle would delete its buffer when either of them lets go.
    if (m_State == STATE_LOADED)
        OnAttach(GetInfo());
}

CSoundFileStatic& CSoundFileStatic::operator=(const CSoundFileStatic& other)
{
    if (this != &other)
        StorageObjectTemplate::operator=(other);
    return *this;
}

CSoundFileStatic::~CSoundFileStatic()
{
    // Releasing here matters: once the base destructor runs, a virtual call no longer reaches this
    // class's OnRelease.
    try
    {
        Release();
    }
    catch (...)
    {
    }
}

void CSoundFileStatic::OnRelease(const mstring&)
{
    if (m_Handle)
        m_Handle->DeleteBuffer();
    m_Handle.reset();
}

void CSoundFileStatic::OnAttach(STATICPCMINFO& info)
{
    m_Handle.reset(new CSoundObjectCore);
    if (info.master)
        m_Handle->LoadPCMStaticClone(*info.master);
}

void CSoundFileStatic::OnLoad(const boost::shared_ptr<StorageFunction::IReturnParam>& result,
                              STATICPCMINFO& info)
{
    m_Handle.reset(new CSoundObjectCore);
    // The cast gives null for a missing result or another type. The handle then gets no PCM data
    // but still becomes the master.
    if (const auto* sound = dynamic_cast<const LoadSoundStaticReturn*>(result.get()))
    {
        info.samplesPerSecond = sound->samplesPerSecond;
        info.bitsPerSample = sound->bitsPerSample;
        info.channels = sound->channels;
        m_Handle->LoadPCMStatic(sound->data,
                                PCMFORMAT{sound->channels, sound->samplesPerSecond, sound->bitsPerSample});
    }
    info.master = m_Handle;
}

} // namespace Vexa
