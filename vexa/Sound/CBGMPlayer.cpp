/*
 * Turns music requests into queued messages and carries them out in order on a CSoundObject. The
 * request methods push messages, and some also set the track number or the clock at once, before
 * anything has sounded; Update later runs Execute from the front of the queue. A load puts its
 * sound in m_Pending, and the next play moves it to m_Current, so a load alone leaves the old
 * music untouched.
 */
#include "vexa/Sound/CBGMPlayer.h"

#include "vexa/Auxiliary/CDataFileParser.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/ThreadCheck.h"

#include <algorithm>

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Sound\\CBGMPlayer";
}

// Execute chooses its static_cast by the type value alone, so each message struct must pass its
// own tag to IMessage; a wrong tag would make Execute read fields that are not there.
struct CBGMPlayer::CMessageLoad : IMessage
{
    explicit CMessageLoad(const mstring& fileName) : IMessage(MESSAGETYPE_LOAD), fileName(fileName) {}
    mstring fileName;
};

struct CBGMPlayer::CMessagePlay : IMessage
{
    CMessagePlay(int fadeIn, bool loop, int loopPosition)
        : IMessage(MESSAGETYPE_PLAY), fadeIn(fadeIn), loop(loop), loopPosition(loopPosition)
    {
    }
    int fadeIn;
    bool loop;
    int loopPosition;
};

struct CBGMPlayer::CMessageSetVolume : IMessage
{
    CMessageSetVolume(int volume, int time, bool keep)
        : IMessage(MESSAGETYPE_SETVOLUME), volume(volume), time(time), keep(keep)
    {
    }
    int volume;
    int time;
    bool keep;
};

void CBGMPlayer::Initialize(const mstring& path)
{
    m_Tracks.clear();
    CDataFileParser parser;
    parser.Load(path);
    while (const boost::shared_ptr<CDataTag> tag = parser.GetNextTag())
    {
        const int track = tag->GetInt(0);
        if (track < 0 || track > MAX_TRACK)
        {
            CWarning(SOURCE, __LINE__) << "BGM track number out of range: " << track;
            continue;
        }
        // Track numbers index the vector directly, so gaps become entries without a file name,
        // which Track reports as null. A list of tracks 0 and 3 gives size 4 with 1 and 2 unknown.
        // A number listed twice keeps the later line.
        if (static_cast<int>(m_Tracks.size()) <= track)
            m_Tracks.resize(static_cast<std::size_t>(track) + 1);
        BGMINFO& info = m_Tracks[static_cast<std::size_t>(track)];
        info.value = tag->GetInt(1);
        info.loopPosition = std::max(0, tag->GetInt(2));
        info.fileName = tag->GetString(3, mstring());
    }
    m_CurrentTrack = -1;
    m_Volume = 10000;
    m_Position = 0;
}

// The result points into m_Tracks and is valid only until Initialize rebuilds the list.
const CBGMPlayer::BGMINFO* CBGMPlayer::Track(int track) const
{
    if (track >= 0 && track < static_cast<int>(m_Tracks.size()) &&
        !m_Tracks[static_cast<std::size_t>(track)].fileName.empty())
        return &m_Tracks[static_cast<std::size_t>(track)];
    return nullptr;
}

void CBGMPlayer::Load(int track)
{
    const BGMINFO* info = Track(track);
    if (!info)
        CWarning(SOURCE, __LINE__) << "unknown BGM track: " << track;
    // An unknown track still queues a load, with an empty name. The next play then switches to an
    // object without a file, which stays silent, instead of starting the previous music again.
    m_Queue.push_back(boost::shared_ptr<IMessage>(new CMessageLoad(info ? info->fileName : mstring())));
    m_CurrentTrack = track;
    m_Position = 0;
}

void CBGMPlayer::Play(int loopSelector, bool loop)
{
    // After FadeOut the current track is -1, so a play without a new load finds no entry and loops
    // from 0.
    const BGMINFO* info = loopSelector == -1 ? Track(m_CurrentTrack) : nullptr;
    const int loopPosition = info ? info->loopPosition : 0;
    m_Queue.push_back(boost::shared_ptr<IMessage>(new CMessagePlay(0, loop, loopPosition)));
    m_Position = loopPosition;
}

void CBGMPlayer::Stop()
{
    m_Queue.push_back(boost::shared_ptr<IMessage>(new IMessage(IMessage::MESSAGETYPE_STOP)));
}

void CBGMPlayer::Pause()
{
    m_Queue.push_back(boost::shared_ptr<IMessage>(new IMessage(IMessage::MESSAGETYPE_PAUSE)));
}

void CBGMPlayer::Resume()
{
    m_Queue.push_back(boost::shared_ptr<IMessage>(new IMessage(IMessage::MESSAGETYPE_RESUME)));
}

void CBGMPlayer::SetVolume(int volume, int milliseconds)
{
    m_Queue.push_back(boost::shared_ptr<IMessage>(new CMessageSetVolume(volume, milliseconds, true)));
}

void CBGMPlayer::FadeOut(int milliseconds)
{
    // Because keep is false, m_Volume survives the fade: at 8000 the sound goes to 0, but the next
    // play starts at 8000 again.
    m_Queue.push_back(boost::shared_ptr<IMessage>(new CMessageSetVolume(0, milliseconds, false)));
    m_CurrentTrack = -1;
}

bool CBGMPlayer::IsPlaying()
{
    // The newest queued play, resume or stop decides, since it describes the state once the queue
    // has run: stop then play gives true, play then stop gives false. Only without any of them is
    // the sound itself asked.
    for (auto it = m_Queue.rbegin(); it != m_Queue.rend(); ++it)
    {
        switch ((*it)->type)
        {
        case IMessage::MESSAGETYPE_PLAY:
        case IMessage::MESSAGETYPE_RESUME:
            return true;
        case IMessage::MESSAGETYPE_STOP:
            return false;
        default:
            break;
        }
    }
    return m_Current && m_Current->IsPlaying();
}

bool CBGMPlayer::Execute(const IMessage& message)
{
    switch (message.type)
    {
    case IMessage::MESSAGETYPE_LOAD:
        m_Pending.reset(new CSoundObject);
        if (const mstring& name = static_cast<const CMessageLoad&>(message).fileName; !name.empty())
            m_Pending->Load(SOUNDTYPE_BGM, name, true);
        break;
    case IMessage::MESSAGETYPE_PLAY:
    {
        const auto& play = static_cast<const CMessagePlay&>(message);
        // The swap happens before the loading test, so a play that has to wait finds m_Pending
        // empty on its next try and goes on testing the same m_Current.
        if (m_Pending)
        {
            m_Current = m_Pending;
            m_Pending.reset();
        }
        if (!m_Current)
            break;
        if (m_Current->IsLoading())
            return false;
        if (play.fadeIn > 0)
        {
            m_Current->SetVolume(0, 0);
            m_Current->SetVolume(m_Volume, play.fadeIn);
        }
        else
            m_Current->SetVolume(m_Volume, 0);
        m_Current->SetLoopPosition(play.loopPosition);
        m_Current->Play(play.loop ? -1 : 1);
        break;
    }
    case IMessage::MESSAGETYPE_STOP:
        if (m_Current)
            m_Current->Stop();
        break;
    case IMessage::MESSAGETYPE_PAUSE:
        if (m_Current)
            m_Current->Pause();
        break;
    case IMessage::MESSAGETYPE_RESUME:
        if (m_Current)
            m_Current->Resume();
        break;
    case IMessage::MESSAGETYPE_SETVOLUME:
    {
        const auto& volume = static_cast<const CMessageSetVolume&>(message);
        if (m_Current)
        {
            m_Current->SetVolume(volume.volume, volume.time);
            if (volume.keep)
                m_Volume = volume.volume;
        }
        break;
    }
    }
    return true;
}

void CBGMPlayer::Update()
{
    VEXA_EXPECT_THREAD(Game);
    // A message is removed only after Execute returns true, so a waiting play is tried again at
    // the next Update and those behind it keep their order. The early return also skips the clock,
    // which keeps its earlier value.
    while (!m_Queue.empty())
    {
        if (!Execute(*m_Queue.front()))
            return;
        m_Queue.pop_front();
    }
    if (m_Current && !m_Current->IsLoading())
        m_Position = m_Current->GetPosition();
}

} // namespace Vexa
