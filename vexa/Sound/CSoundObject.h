#pragma once
// One playable sound: an effect, a voice, a looping ambience or a music stream. Loaded from a file as
// a static sound (decoded once, shared by every object naming the file) or as a stream; the load runs
// on the storage thread and until it has finished every playing operation does nothing. Playing goes
// to the sound core as messages. The object is in the front end's live set for its whole life.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Sound/CSoundFileStatic.h"
#include "vexa/Sound/CSoundFileStream.h"
#include "vexa/Sound/SOUNDTYPE.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class CSoundObject
{
public:
    CSoundObject();
    // Loads the other object's file, type and kind; volume, loop and play state are not copied.
    CSoundObject(const CSoundObject& other);
    CSoundObject& operator=(const CSoundObject& other);
    ~CSoundObject();

    void Load(SOUNDTYPE type, const mstring& fileName, bool stream);
    // True while the file is still loading; the first false answer applies the effective volume.
    bool IsLoading();

    // count times; -1 endlessly; 0 plays nothing.
    void Play(int count);
    // Stops, keeping the position.
    void Stop();
    // Counted: the first Pause stops, the matching Resume plays on what was playing then.
    void Pause();
    void Resume();
    void SetVolume(int volume, int milliseconds);
    void UpdateVolume(int milliseconds);
    int GetEffectiveVolume() const;
    // Where a looping stream continues at its end.
    void SetLoopPosition(int milliseconds);
    bool IsPlaying();
    int GetPosition();

    // For the front end: the loading test without applying the volume, and the applied flag.
    bool IsFileLoading();
    bool IsVolumeApplied() const { return m_VolumeApplied; }
    void SetVolumeApplied() { m_VolumeApplied = true; }

    SOUNDTYPE GetType() const { return m_Type; }
    int GetVolume() const { return m_Volume; }
    int GetPauseCount() const { return m_PauseCount; }
    bool HasFile() const { return m_HasFile; }
    bool IsStream() const { return m_IsStream; }
    // Played endlessly (Play(-1)) and not stopped since.
    bool IsLooping() const { return m_Looping; }
    mstring GetFileName() const;
    const CSoundFileStatic& GetStaticPart() const { return m_Static; }

private:
    // Lets go of the file; a buffer that outlives this object (the file's master buffer) is stopped.
    void CloseFile();
    // The handle of the part in use, when loaded; null otherwise.
    CSoundObjectCore* Handle();
    bool IsMuted() const;

    CSoundFileStatic m_Static;
    CSoundFileStream m_Stream;
    bool m_IsStream = false;
    bool m_Looping = false;
    bool m_HasFile = false;
    bool m_VolumeApplied = false;
    bool m_Playing = false;
    bool m_PlayingAtPause = false;
    int m_Volume = 10000;
    SOUNDTYPE m_Type = SOUNDTYPE_SE;
    int m_PauseCount = 0;
};

} // namespace Vexa
