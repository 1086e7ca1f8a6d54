/*
 * Carries out the script's music and sound-effect commands. Music goes to the shared player, which
 * may be absent, while the engine keeps its own note of track and volume beside it. Sound effects
 * live in named slots that come into being on first use, so loading, playing and fading meet
 * through the slot's name. While the engine skips text, fade times shrink so that sound keeps up
 * with the script. No command here waits: each returns for the script to go on at once.
 */
#include "game/adv/command/AdvCommands.h"

#include "game/adv/script/CAdventureEngine.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Sound/CBGMPlayer.h"

namespace AdvCommands
{

namespace
{
// Passed to CWarning together with the line number, so that a warning tells where it was raised.
const char* const SOURCE = ".\\adv\\command\\SoundCommands";

// The slot's name is the first argument, expanded like other script text; it is indexed without a
// check and has to be present.
Vexa::mstring Slot(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    return engine.ExpandText(task, command.args[0]);
}

// A track is playable if its number lies within the list and its entry names a file. The range
// tests come first because they guard the index, and an entry with an empty file name counts as a
// gap.
bool IsListedTrack(const Vexa::CBGMPlayer& player, int track)
{
    const auto& tracks = player.GetTrackList();
    return track >= 0 && static_cast<std::size_t>(track) < tracks.size() &&
           !tracks[static_cast<std::size_t>(track)].fileName.empty();
}

// A time while the engine skips: none.
int Time(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command, std::size_t i)
{
    // While skipping, the argument is not even evaluated.
    return engine.IsSkipping() ? 0 : ArgInt(engine, task, command, i);
}

// Shared by the two fades, which differ only in the target volume. A slot without a file is left
// as it is; asking for an unknown name still creates an empty slot.
void FadeSE(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command, int volume)
{
    const int ms = Time(engine, task, command, 1);
    Vexa::CSoundObject& sound = engine.GetSE(Slot(engine, task, command)).sound;
    if (sound.HasFile())
        sound.SetVolume(volume, ms);
}
} // namespace

int BgmPlay(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const int track = ArgInt(engine, task, command, 0);
    // With only the track given, play starts at loop point 0 and loops. A third argument loops
    // only if it is exactly 1.
    const int loopPoint = command.args.size() >= 2 ? ArgInt(engine, task, command, 1) : 0;
    const bool loop = command.args.size() >= 3 ? ArgInt(engine, task, command, 2) == 1 : true;
    // Without a player nothing is noted either: m_BGMTrack keeps its value and the callback is not
    // called.
    if (!engine.m_BGMPlayer)
        return COMMAND_CONTINUE;
    if (!IsListedTrack(*engine.m_BGMPlayer, track))
    {
        // Nothing that cannot be played is remembered, heard or saved.
        Vexa::CWarning(SOURCE, __LINE__)
            << "BgmPlay of track " << track << ", which the track list does not hold";
        engine.m_BGMPlayer->Stop();
        engine.m_BGMTrack = -1;
        return COMMAND_CONTINUE;
    }
    engine.m_BGMPlayer->Load(track);
    engine.m_BGMPlayer->Play(loopPoint, loop);
    // Noted after the start, and before the callback, so that a listener already finds the new
    // track in m_BGMTrack.
    engine.m_BGMTrack = track;
    if (engine.m_OnBGMPlay)
        engine.m_OnBGMPlay(track);
    return COMMAND_CONTINUE;
}

int BgmStop(CAdventureEngine& engine, CScriptTask&, const CScriptCommand&)
{
    if (engine.m_BGMPlayer)
        engine.m_BGMPlayer->Stop();
    engine.m_BGMTrack = -1;
    return COMMAND_CONTINUE;
}

int BgmFade(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // When skipping, the music still fades over a short 100 ms instead of 0, so it does not break
    // off at once. The script's own time is then not read.
    const int ms = engine.IsSkipping() ? 100 : ArgInt(engine, task, command, 0);
    if (engine.m_BGMPlayer)
        engine.m_BGMPlayer->FadeOut(ms);
    // The track counts as gone from the start of the fade, although it can still be heard until
    // the fade ends.
    engine.m_BGMTrack = -1;
    return COMMAND_CONTINUE;
}

int BgmVolume(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    const int volume = ArgInt(engine, task, command, 0);
    const int ms = command.args.size() >= 2 ? Time(engine, task, command, 1) : 0;
    if (engine.m_BGMPlayer)
        engine.m_BGMPlayer->SetVolume(PercentToVolume(volume), ms);
    // The percentage is kept as the script gave it, not the converted volume, and it is kept
    // without a player too.
    engine.m_BGMVolume = volume;
    return COMMAND_CONTINUE;
}

int SELoad(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    engine.LoadSE(Slot(engine, task, command), ArgInt(engine, task, command, 1));
    return COMMAND_CONTINUE;
}

int SEStream(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    CAdventureEngine::SESLOT& slot = engine.GetSE(Slot(engine, task, command));
    slot.number = ArgInt(engine, task, command, 1);
    // The last argument is true here and false in CAdventureEngine::LoadSE; that is the only
    // difference between the two ways to fill a slot.
    slot.sound.Load(Vexa::SOUNDTYPE_SE, engine.GetSoundName(slot.number), true);
    return COMMAND_CONTINUE;
}

int SEPlay(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // A positive count plays that many times and is dropped while skipping; 0 or less loops
    // without end.
    engine.PlaySE(Slot(engine, task, command), ArgInt(engine, task, command, 1));
    return COMMAND_CONTINUE;
}

int SEStop(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    engine.GetSE(Slot(engine, task, command)).sound.Stop();
    return COMMAND_CONTINUE;
}

int SEFadeIn(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // 10000 is also the upper limit that the resume step in Update allows for a slot's volume.
    FadeSE(engine, task, command, 10000);
    return COMMAND_CONTINUE;
}

int SEFadeOut(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    FadeSE(engine, task, command, 0);
    return COMMAND_CONTINUE;
}

int SEVolume(CAdventureEngine& engine, CScriptTask& task, const CScriptCommand& command)
{
    // Here the script gives a percentage, unlike the fades with their fixed targets, so it has to
    // be converted before it reaches the sound.
    const int volume = PercentToVolume(ArgInt(engine, task, command, 1));
    const int ms = Time(engine, task, command, 2);
    engine.GetSE(Slot(engine, task, command)).sound.SetVolume(volume, ms);
    return COMMAND_CONTINUE;
}

} // namespace AdvCommands
