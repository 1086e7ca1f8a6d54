// The whole sound engine on SDL's "disk" audio driver: a sound effect and a looping music track,
// loaded on the storage thread and played by the sound thread; sox reads back the mix's length, its
// level and the loop from the listed loop point.

#include "SoxCheck.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "support/SoundFixtures.h"
#include "tools/soundwriter/SoundWriter.h"
#include "vexa/Auxiliary/CTimer_timeGetTime.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Sound/CBGMPlayer.h"
#include "vexa/Sound/CSound.h"
#include "vexa/Sound/CSoundObject.h"
#include "vexa/Sound/Core/CSoundCore.h"
#include "vexa/Sound/Core/Driver/DirectSound8/CSoundCardDriverDS8.h"
#include "vexa/Storage/CStorage.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace Vexa;

namespace
{
mstring A(const char* text)
{
    return String::FromASCII(text);
}

// One second at 440 Hz then one second at 660 Hz, stereo, at 0.3 of full scale.
std::vector<std::int16_t> TwoTones()
{
    auto first = vexatest::Sine(2, 44100, 44100, 440.0, 0.3);
    const auto second = vexatest::Sine(2, 44100, 44100, 660.0, 0.3);
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
} // namespace

TEST(EngineDiskOutputTest, EffectAndLoopingMusicMixForTheirLengthLevelAndLoop)
{
    vexatest::ScopedWorkingDir dir;
    std::filesystem::create_directories(dir / "bgm");
    std::filesystem::create_directories(dir / "system");
    vexatest::WriteFile(dir / "se.wav",
                        soundwriter::EncodePCMWAVE(
                            2, 44100, 16, vexatest::Pcm16(vexatest::Sine(2, 44100, 13230, 1000.0, 0.25))));
    soundwriter::OggOptions options;
    options.quality = 0.6f;
    vexatest::WriteFile(dir / "bgm" / "loop.ogg", soundwriter::EncodeOgg({2, 44100, TwoTones()}, options));
    // Loops from 1 s: after the first two seconds only the 660 Hz half is heard.
    vexatest::WriteFile(dir / "system" / "BGMDATA.txt", "#bgm 1, 0, 1000, \"bgm\\loop.ogg\"\r\n");
    const auto raw = dir / "mix.raw";

    int position = -1;
    {
        soundtest::DiskSoundEngine engine(raw, {SOUNDTYPE_SE, SOUNDTYPE_BGM});
        {
            CSoundObject effect;
            CBGMPlayer player;
            player.Initialize(A("system\\BGMDATA.txt"));
            effect.Load(SOUNDTYPE_SE, A("se.wav"), false);
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (effect.IsLoading() && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            player.Load(1);
            player.Play(-1, true);
            // The music clock leaves the listed loop position once the play has run.
            while (player.m_Position == 1000 && std::chrono::steady_clock::now() < limit)
            {
                player.Update();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            effect.Play(1);
            // Two seconds, then laps of the second from the loop point: stop half way into the second lap,
            // 3.5 s of music by the music clock.
            int laps = 0;
            int last = 0;
            while (!(laps >= 2 && player.m_Position >= 1500) && std::chrono::steady_clock::now() < limit)
            {
                player.Update();
                if (player.m_Position < last - 500)
                    ++laps;
                last = player.m_Position;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            position = player.m_Position;
            player.Stop();
            player.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_GE(position, 1500);
    EXPECT_LT(position, 1600);

    const soundtest::SoxStat heard = soundtest::Stat(raw, true);
    EXPECT_NEAR(heard.length, 3.5, 0.06);
    // The effect over the music, then the music alone at its own level.
    const std::string lead = "silence 1 0.001 0.5% ";
    EXPECT_GT(soundtest::Stat(raw, false, lead + "trim 0.02 0.2").maximum, 0.5);
    const soundtest::SoxStat music = soundtest::Stat(raw, false, lead + "trim 0.5 0.4");
    EXPECT_NEAR(music.maximum, 0.3, 0.03);
    const auto frequency = [&](const char* trim)
    {
        const std::string command = "sox -t raw -r 44100 -e signed-integer -b 16 -c 2 '" + raw.string() +
                                    "' -n remix 1 " + lead + trim + " stat 2>&1 | grep 'Rough'";
        std::string text;
        if (FILE* pipe = popen(command.c_str(), "r"))
        {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe))
                text += buffer;
            pclose(pipe);
        }
        const std::size_t colon = text.find(':');
        return colon == std::string::npos ? -1.0 : std::strtod(text.c_str() + colon + 1, nullptr);
    };
    EXPECT_NEAR(frequency("trim 0.5 0.4"), 440, 25);
    EXPECT_NEAR(frequency("trim 1.3 0.5"), 660, 25);
    // Past the end of the track: the loop from 1 s repeats the second tone, lap after lap.
    EXPECT_NEAR(frequency("trim 2.3 0.5"), 660, 25);
    EXPECT_NEAR(frequency("trim 3.05 0.4"), 660, 25);
    EXPECT_NEAR(soundtest::Stat(raw, false, lead + "trim 2.3 0.5").maximum, 0.3, 0.03);
}
