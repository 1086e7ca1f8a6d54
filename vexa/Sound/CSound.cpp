/*
 * Holds the volume and mute settings and pushes changes to the registered sound objects. Each
 * setter stores its value and calls UpdateVolume, which has the objects work out their effective
 * volume from these settings. Sound objects find this front end through the global pointer.
 */
#include "vexa/Sound/CSound.h"

#include "vexa/Auxiliary/ThreadCheck.h"
#include "vexa/Sound/CSoundObject.h"

#include <algorithm>

namespace Vexa
{

CSound::CSound()
{
    GlobalPointer<CSound>::SetGlobalPointer(this);
}

CSound::~CSound()
{
    // Objects destroyed after this find a null pointer and skip Erase. The set does not own its
    // objects, so clearing it deletes none.
    if (GlobalPointer<CSound>::GetGlobalPointer() == this)
        GlobalPointer<CSound>::SetGlobalPointer(nullptr);
    m_Objects.clear();
}

int CSound::Clamp(int volume)
{
    return std::clamp(volume, 0, VOLUME_MAX);
}

const CSound::TYPEVOLUME* CSound::Type(SOUNDTYPE type) const
{
    const int index = static_cast<int>(type);
    // An invalid type gives null: setters then change no entry, and getters return 0 or false.
    return index >= 0 && index < SOUNDTYPE_COUNT ? &m_Types[index] : nullptr;
}

CSound::TYPEVOLUME* CSound::Type(SOUNDTYPE type)
{
    return const_cast<TYPEVOLUME*>(static_cast<const CSound*>(this)->Type(type));
}

void CSound::SetMasterVolume(int volume)
{
    m_MasterVolume = Clamp(volume);
    UpdateVolume();
}

void CSound::SetVolume(SOUNDTYPE type, int volume)
{
    if (TYPEVOLUME* t = Type(type))
        t->volume = Clamp(volume);
    UpdateVolume();
}

void CSound::SetMasterMute(bool mute)
{
    m_MasterMute = mute;
    UpdateVolume();
}

void CSound::SetMute(SOUNDTYPE type, bool mute)
{
    if (TYPEVOLUME* t = Type(type))
        t->mute = mute;
    UpdateVolume();
}

int CSound::GetVolume(SOUNDTYPE type) const
{
    const TYPEVOLUME* t = Type(type);
    return t ? t->volume : 0;
}

bool CSound::IsMute(SOUNDTYPE type) const
{
    const TYPEVOLUME* t = Type(type);
    return t ? t->mute : false;
}

void CSound::UpdateVolume()
{
    VEXA_EXPECT_THREAD(Game);
    for (CSoundObject* object : m_Objects)
    {
        if (object->IsFileLoading())
            continue;
        // The first update after loading sets the level without a fade, so the sound does not
        // slide in from another volume.
        if (!object->IsVolumeApplied())
        {
            object->UpdateVolume(0);
            object->SetVolumeApplied();
        }
        object->UpdateVolume(20);
    }
}

void CSound::PauseAll()
{
    VEXA_EXPECT_THREAD(Game);
    // Pauses are counted per object: one already paused by its owner goes to 2 here and back to 1
    // in ResumeAll, so it stays paused.
    for (CSoundObject* object : m_Objects)
        object->Pause();
}

void CSound::ResumeAll()
{
    VEXA_EXPECT_THREAD(Game);
    for (CSoundObject* object : m_Objects)
    {
        object->UpdateVolume(0);
        object->Resume();
    }
}

mstring CSound::GetDriverInfo()
{
    CSoundCore* core = GlobalPointer<CSoundCore>::GetGlobalPointer();
    return core ? core->GetDriverInfo() : mstring();
}

} // namespace Vexa
