#pragma once
// The background music. Tracks are numbers in the list read from "system\BGMDATA.txt". Callers queue
// messages (load, play, stop, pause, resume, volume); Update executes them on the game thread, and a
// play waits by itself until its stream has opened. m_Position is the music clock in milliseconds.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Sound/CSoundObject.h"

#include <boost/shared_ptr.hpp>
#include <deque>
#include <vector>

namespace Vexa
{

class CBGMPlayer
{
public:
    // Track numbers the list accepts: the heard bits the settings record keeps for them.
    static constexpr int MAX_TRACK = 9215;

    struct BGMINFO
    {
        int value = 0;
        // Where the music continues after its end, in milliseconds.
        int loopPosition = 0;
        mstring fileName;
    };

    class IMessage
    {
    public:
        enum MESSAGETYPE
        {
            MESSAGETYPE_LOAD = 0,
            MESSAGETYPE_PLAY = 1,
            MESSAGETYPE_STOP = 2,
            MESSAGETYPE_PAUSE = 3,
            MESSAGETYPE_RESUME = 4,
            MESSAGETYPE_SETVOLUME = 5,
        };
        explicit IMessage(MESSAGETYPE type) : type(type) {}
        virtual ~IMessage() = default;
        MESSAGETYPE type;
    };

    CBGMPlayer() = default;

    // Reads the track list; then no track, volume 10000, position 0.
    void Initialize(const mstring& path);
    void Load(int track);
    // loopSelector -1 loops from the track's listed loop position, anything else from the start.
    void Play(int loopSelector, bool loop);
    void Stop();
    void Pause();
    void Resume();
    void SetVolume(int volume, int milliseconds);
    // Fades to 0 without changing the player volume; no current track afterwards.
    void FadeOut(int milliseconds);
    bool IsPlaying();
    // Executes the queue up to a play whose stream is still opening.
    void Update();

    const std::vector<BGMINFO>& GetTrackList() const { return m_Tracks; }
    int GetCurrentTrack() const { return m_CurrentTrack; }
    int GetPlayerVolume() const { return m_Volume; }

    // The music clock, read directly by the opening movie.
    int m_Position = 0;

private:
    struct CMessageLoad;
    struct CMessagePlay;
    struct CMessageSetVolume;

    // The track's entry, or null (with a warning line) for a number the list does not hold.
    const BGMINFO* Track(int track) const;
    // False when the message must wait for a stream still loading.
    bool Execute(const IMessage& message);

    int m_CurrentTrack = -1;
    int m_Volume = 10000;
    boost::shared_ptr<CSoundObject> m_Current;
    boost::shared_ptr<CSoundObject> m_Pending;
    std::vector<BGMINFO> m_Tracks;
    std::deque<boost::shared_ptr<IMessage>> m_Queue;
};

} // namespace Vexa
