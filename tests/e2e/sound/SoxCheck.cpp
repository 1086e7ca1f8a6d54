/*
 * Measures recordings made through SDL's "disk" audio driver: sox is run as a shell command on the
 * raw file, and its text report or the files it splits off become numbers. The file has no header,
 * so the sox commands spell out 44100 Hz, signed 16 bit, stereo, and the engine set up at the end
 * plays in that same format. The environment variables that choose the driver and its file have to
 * be in place before the audio device opens.
 */
#include "SoxCheck.h"

#include "vexa/Auxiliary/CTimer_timeGetTime.h"
#include "vexa/Sound/Core/Driver/DirectSound8/CSoundCardDriverDS8.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>

namespace soundtest
{

namespace
{
// The number after "name:" in sox's report; -1 when it is missing.
double Field(const std::string& text, const std::string& name)
{
    const std::size_t at = text.find(name + ":");
    if (at == std::string::npos)
        return -1.0;
    return std::strtod(text.c_str() + at + name.size() + 1, nullptr);
}
} // namespace

// The given effects run before the optional trim, and the measurement comes last, on what is left.
// If sox can't be run or prints no report, the fields come out as -1.
SoxStat Stat(const std::filesystem::path& raw, bool trim, const std::string& effects)
{
    std::string command =
        "sox -t raw -r 44100 -e signed-integer -b 16 -c 2 '" + raw.string() + "' -n " + effects;
    // The silence effect cuts only at the front, so the sound is reversed to cut its tail and then
    // turned round again.
    if (trim)
        command += " silence 1 0.001 0.5% reverse silence 1 0.001 0.5% reverse";
    // sox prints the stat report on stderr, while popen reads only stdout.
    command += " stat 2>&1";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    SoxStat stat;
    stat.length = Field(text, "Length (seconds)");
    stat.maximum = Field(text, "Maximum amplitude");
    // The run of spaces is part of sox's own label; with a single space the lookup would give -1.
    stat.rms = Field(text, "RMS     amplitude");
    return stat;
}

std::vector<double> BurstLengths(const std::filesystem::path& raw, double gap)
{
    // sox writes each sound after a silence of the gap into a file of its own: burst001.raw, ...
    const std::filesystem::path folder = raw.parent_path() / "bursts";
    // Files of an earlier call would otherwise be counted as bursts of this one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    char effects[96];
    // For a gap of 0.25 this gives "silence 1 0.01 0.5% 1 0.250 0.5% : newfile : restart".
    std::snprintf(effects, sizeof effects, "silence 1 0.01 0.5%% 1 %.3f 0.5%% : newfile : restart", gap);
    const std::string command = "sox -t raw -r 44100 -e signed-integer -b 16 -c 2 '" + raw.string() +
                                "' -t raw '" + (folder / "burst.raw").string() + "' " + effects +
                                " 2>/dev/null";
    std::vector<double> lengths;
    if (std::system(command.c_str()) != 0)
        return lengths;
    for (int n = 1;; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof name, "burst%03d.raw", n);
        const std::filesystem::path file = folder / name;
        if (!std::filesystem::exists(file))
            break;
        // 4 bytes a frame at 44.1 kHz; the silence of the gap that ends each one is cut off.
        const double length = static_cast<double>(std::filesystem::file_size(file)) / (4.0 * 44100.0);
        // An empty output file holds no sound and is not counted.
        if (length > 0)
            lengths.push_back(length);
    }
    return lengths;
}

#ifdef VEXA_CONTENT_GAME_DIR
int RunGameRecording(const vexatest::TempDir& work, const std::string& script, int passes, int startScene)
{
    vexatest::WriteFile(work / "input.txt", script);
    std::filesystem::create_directories(work / "data");
    const std::string command = "cd '" VEXA_CONTENT_GAME_DIR "' && env -u VEXA_TEST_MODE -u VEXA_GAME_FOLDER "
                                "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" +
                                (work / "out.raw").string() + "' XDG_DATA_HOME='" + (work / "data").string() +
                                "' VEXA_ADV_STAND_IN=1 VEXA_START_SCENE=" + std::to_string(startScene) +
                                " VEXA_FRAME_LIMIT=" + std::to_string(passes) + " VEXA_INPUT_SCRIPT='" +
                                (work / "input.txt").string() + "' ./larkspin2 --launch=start > '" +
                                (work / "log.txt").string() + "' 2>&1";
    // system returns a wait status, which holds an exit code only after a normal exit.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

DiskAudio::DiskAudio(const std::filesystem::path& file)
{
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Kept apart from the text, so that a variable set to nothing is restored as such and not
    // removed.
    m_HadDriver = old != nullptr;
    m_OldDriver = old ? old : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

DiskAudio::~DiskAudio()
{
    if (m_HadDriver)
        setenv("SDL_AUDIODRIVER", m_OldDriver.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

DiskSoundEngine::DiskSoundEngine(const std::filesystem::path& file,
                                 std::initializer_list<Vexa::SOUNDTYPE> types)
    : m_Disk(file)
{
    m_Storage.Initialize();
    // m_Disk is set up in the initializer list, so the driver created here already finds the
    // variables.
    m_Core.Initialize(boost::shared_ptr<Vexa::ISoundCardDriver>(new Vexa::CSoundCardDriverDS8()),
                      boost::shared_ptr<Vexa::ITimer>(new Vexa::CTimer_timeGetTime),
                      Vexa::PCMFORMAT{2, 44100, 16});
    sound.SetMasterVolume(10000);
    for (const Vexa::SOUNDTYPE type : types)
        sound.SetVolume(type, 10000);
}

} // namespace soundtest
