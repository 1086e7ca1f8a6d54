#include "vexa/Sound/CSoundObject.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Sound/CSound.h"

#include <algorithm>

namespace Vexa
{

namespace
{
CSound* Front()
{
    return GlobalPointer<CSound>::GetGlobalPointer();
}
} // namespace

CSoundObject::CSoundObject()
{
    if (CSound* sound = Front())
        sound->Insert(this);
}

CSoundObject::CSoundObject(const CSoundObject& other) : CSoundObject()
{
    if (other.m_HasFile)
        Load(other.m_Type, other.GetFileName(), other.m_IsStream);
}

CSoundObject& CSoundObject::operator=(const CSoundObject& other)
{
    if (this == &other)
        return *this;
    CloseFile();
    if (other.m_HasFile)
        Load(other.m_Type, other.GetFileName(), other.m_IsStream);
    return *this;
}

CSoundObject::~CSoundObject()
{
    if (CSound* sound = Front())
        sound->Erase(this);
    try
    {
        CloseFile();
    }
    catch (...)
    {
    }
}

mstring CSoundObject::GetFileName() const
{
    return m_IsStream ? m_Stream.GetFileName() : m_Static.GetFileName();
}

void CSoundObject::CloseFile()
{
    if (!m_HasFile)
        return;
    if (m_IsStream)
        m_Stream.Close();
    else
    {
        // The file's master buffer stays with the file's cache entry while other objects use it:
        // stop it, or a looping sound would play on with no owner.
        const boost::shared_ptr<CSoundObjectCore>& handle = m_Static.GetHandle();
        if (handle && handle.use_count() > 1)
            handle->Stop();
        m_Static.Release();
    }
    m_HasFile = false;
    m_Playing = false;
    m_Looping = false;
    m_PauseCount = 0;
}

void CSoundObject::Load(SOUNDTYPE type, const mstring& fileName, bool stream)
{
    CloseFile();
    if (stream)
        m_Stream.Open(fileName);
    else
        m_Static.LoadFile(fileName);
    m_Type = type;
    m_IsStream = stream;
    m_HasFile = true;
    m_Volume = 10000;
    m_Looping = false;
    m_VolumeApplied = false;
    m_Playing = false;
    m_PauseCount = 0;
}

bool CSoundObject::IsFileLoading()
{
    if (!m_HasFile)
        return false;
    if (m_IsStream)
        return m_Stream.IsLoading();
    try
    {
        return m_Static.IsLoading();
    }
    catch (const CException&)
    {
        // The storage thread has written the failure to the warning log; the sound stays silent.
        return false;
    }
}

bool CSoundObject::IsLoading()
{
    const bool loading = IsFileLoading();
    if (m_HasFile && !loading && !m_VolumeApplied)
    {
        m_VolumeApplied = true;
        UpdateVolume(0);
    }
    return loading;
}

CSoundObjectCore* CSoundObject::Handle()
{
    if (!m_HasFile || IsLoading())
        return nullptr;
    return m_IsStream ? m_Stream.GetHandle().get() : m_Static.GetHandle().get();
}

void CSoundObject::Play(int count)
{
    CSoundObjectCore* handle = Handle();
    // Play(0) would set a playing flag that nothing clears: it posts nothing.
    if (!handle || count == 0)
        return;
    handle->SetPlayCount(count);
    handle->SetPosition(0);
    handle->SetVolume(GetEffectiveVolume(), 0);
    handle->Play();
    m_Playing = true;
    m_Looping = count == -1;
}

void CSoundObject::Stop()
{
    CSoundObjectCore* handle = Handle();
    if (!handle)
        return;
    handle->Stop();
    m_Looping = false;
    m_Playing = false;
    m_PauseCount = 0;
}

void CSoundObject::Pause()
{
    CSoundObjectCore* handle = Handle();
    if (!handle)
        return;
    if (m_PauseCount == 0)
    {
        // Only a sound that is heard now plays on at the matching Resume; one that ended stays quiet.
        m_PlayingAtPause = m_Playing && handle->IsPlaying();
        handle->Stop();
    }
    ++m_PauseCount;
}

void CSoundObject::Resume()
{
    CSoundObjectCore* handle = Handle();
    // Resume without a pause does nothing: a count below 0 would let the next Pause post no Stop. A
    // sound that was not playing counts down too, or the next Pause would find the count above 0 and
    // leave the sound playing that was started meanwhile.
    if (!handle || m_PauseCount == 0)
        return;
    if (--m_PauseCount == 0 && m_PlayingAtPause)
        handle->Play();
}

void CSoundObject::SetVolume(int volume, int milliseconds)
{
    if (!m_HasFile)
        return;
    m_Volume = std::clamp(volume, 0, 10000);
    UpdateVolume(milliseconds);
}

bool CSoundObject::IsMuted() const
{
    const CSound* sound = Front();
    return sound && (sound->IsMute(m_Type) || sound->IsMasterMute());
}

void CSoundObject::UpdateVolume(int milliseconds)
{
    if (!m_HasFile || IsFileLoading())
        return;
    CSoundObjectCore* handle = m_IsStream ? m_Stream.GetHandle().get() : m_Static.GetHandle().get();
    if (!handle)
        return;
    if (IsMuted())
        handle->SetVolume(0, 0);
    else
        handle->SetVolume(GetEffectiveVolume(), milliseconds);
}

int CSoundObject::GetEffectiveVolume() const
{
    const CSound* sound = Front();
    if (!sound)
        return m_Volume;
    if (IsMuted())
        return 0;
    return sound->GetVolume(m_Type) * m_Volume / 10000 * sound->GetMasterVolume() / 10000;
}

void CSoundObject::SetLoopPosition(int milliseconds)
{
    if (CSoundObjectCore* handle = Handle())
        handle->SetLoopPosition(milliseconds);
}

bool CSoundObject::IsPlaying()
{
    CSoundObjectCore* handle = Handle();
    return handle && handle->IsPlaying();
}

int CSoundObject::GetPosition()
{
    CSoundObjectCore* handle = Handle();
    return handle ? handle->GetPosition() : 0;
}

} // namespace Vexa
