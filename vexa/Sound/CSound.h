#pragma once
// The game thread's sound front end: the master volume and mute, a volume and a mute per sound type,
// and the set of every live sound object, so that a change reaches every sound that exists and the
// whole game can be paused when its window loses the focus. It plays nothing itself.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Sound/Core/CSoundCore.h"
#include "vexa/Sound/SOUNDTYPE.h"
#include "vexa/Template/GlobalPointer.h"

#include <set>

namespace Vexa
{

class CSoundObject;

class CSound : public GlobalPointer<CSound>, public GlobalPointer<CSoundCore>
{
public:
    // Volumes are 0..10000 on a linear scale.
    static constexpr int VOLUME_MAX = 10000;

    CSound();
    virtual ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    void SetMasterVolume(int volume);
    void SetVolume(SOUNDTYPE type, int volume);
    void SetMasterMute(bool mute);
    void SetMute(SOUNDTYPE type, bool mute);
    // Re-applies the effective volume of every live object with a 20 ms fade.
    void UpdateVolume();
    void PauseAll();
    void ResumeAll();
    // The sound card driver's report as the sound core last stored it.
    mstring GetDriverInfo();

    int GetMasterVolume() const { return m_MasterVolume; }
    bool IsMasterMute() const { return m_MasterMute; }
    int GetVolume(SOUNDTYPE type) const;
    bool IsMute(SOUNDTYPE type) const;

    // Sound objects register themselves for their whole life.
    void Insert(CSoundObject* object) { m_Objects.insert(object); }
    void Erase(CSoundObject* object) { m_Objects.erase(object); }

private:
    struct TYPEVOLUME
    {
        int volume = 5000;
        bool mute = false;
    };

    static int Clamp(int volume);
    TYPEVOLUME* Type(SOUNDTYPE type);
    const TYPEVOLUME* Type(SOUNDTYPE type) const;

    int m_MasterVolume = 5000;
    bool m_MasterMute = false;
    std::set<CSoundObject*> m_Objects;
    TYPEVOLUME m_Types[SOUNDTYPE_COUNT];
};

} // namespace Vexa
