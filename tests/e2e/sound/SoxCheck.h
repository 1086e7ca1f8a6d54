#pragma once
// Reads back what SDL's "disk" audio driver wrote (raw 16-bit stereo 44.1 kHz) with sox.

#include "fixtures/TestSupport.h"
#include "vexa/Sound/CSound.h"
#include "vexa/Sound/Core/CSoundCore.h"
#include "vexa/Storage/CStorage.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace soundtest
{

struct SoxStat
{
    double length = 0;
    double maximum = 0;
    double rms = 0;
};

// sox's "stat" of the raw file, after trimming the silence before and after the sound when trim is set.
SoxStat Stat(const std::filesystem::path& raw, bool trim, const std::string& effects = "");

// The lengths in seconds of the sounds of the raw file, in order: stretches with sound parted by at
// least `gap` seconds of silence.
std::vector<double> BurstLengths(const std::filesystem::path& raw, double gap);

#ifdef VEXA_CONTENT_GAME_DIR
// Runs the game program in its own folder as a player does (no test mode: the real clock), from the
// given start scene (the game placeholder standing in for the adventure scene), for the given passes with the
// input script, SDL's "disk" audio writing work/out.raw and the saves in work/data; the exit code.
int RunGameRecording(const vexatest::TempDir& work, const std::string& script, int passes, int startScene);
#endif

// Sets SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE for the lifetime of the object.
class DiskAudio
{
public:
    explicit DiskAudio(const std::filesystem::path& file);
    ~DiskAudio();

private:
    std::string m_OldDriver;
    bool m_HadDriver;
};

// The sound engine writing to the file through SDL's "disk" audio: the storage thread, the sound core on
// the DirectSound 8 driver with the real clock, and the front end at full volume for the given types.
class DiskSoundEngine
{
public:
    DiskSoundEngine(const std::filesystem::path& file, std::initializer_list<Vexa::SOUNDTYPE> types);

private:
    DiskAudio m_Disk;
    Vexa::CStorage m_Storage;
    Vexa::CSoundCore m_Core;

public:
    Vexa::CSound sound;
};

} // namespace soundtest
