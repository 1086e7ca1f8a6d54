// A WAVE file decoded and played through the driver on SDL's "disk" audio driver; sox reads back
// the length and the level of what was heard.

#include "SoxCheck.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "support/SoundFixtures.h"
#include "tools/soundwriter/SoundWriter.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Sound/Core/Driver/DirectSound8/CSoundCardDriverDS8.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderWave.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

using namespace Vexa;

TEST(DiskOutputTest, AResampledWaveFilePlaysForItsLengthAtItsLevel)
{
    vexatest::ScopedWorkingDir dir;
    // 1.5 s of a 441 Hz sine at half scale, mono 22050 Hz.
    vexatest::WriteFile(dir / "tone.wav",
                        soundwriter::EncodePCMWAVE(
                            1, 22050, 16, vexatest::Pcm16(vexatest::Sine(1, 22050, 33075, 441.0, 0.5))));
    CSoundDecoderWave decoder;
    decoder.Open(String::FromASCII("tone.wav"));
    std::vector<unsigned char> pcm(static_cast<std::size_t>(decoder.GetLength()));
    ASSERT_EQ(decoder.Read(pcm.data(), static_cast<int>(pcm.size())), static_cast<int>(pcm.size()));

    const auto raw = dir / "out.raw";
    {
        soundtest::DiskAudio disk(raw);
        CSoundCardDriverDS8 driver;
        driver.Initialize(PCMFORMAT{2, 44100, 16});
        ASSERT_EQ(driver.GetDevice().GetOutputKind(), platform::dsound::OutputKind::Sdl);
        auto buffer = driver.CreatePCMStaticBuffer(
            pcm, PCMFORMAT{decoder.GetChannels(), decoder.GetSamplesPerSecond(), decoder.GetBitsPerSample()});
        buffer->SetVolume(10000);
        buffer->Play();
        const auto start = std::chrono::steady_clock::now();
        while (buffer->IsPlay() && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(buffer->IsPlay());
        // A little silence behind the sound, then the device closes with the driver.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const soundtest::SoxStat all = soundtest::Stat(raw, false);
    EXPECT_GE(all.length, 1.5);
    const soundtest::SoxStat heard = soundtest::Stat(raw, true);
    EXPECT_NEAR(heard.length, 1.5, 0.02);
    EXPECT_NEAR(heard.maximum, 0.5, 0.01);
    // A sine's RMS is its peak over the square root of two.
    EXPECT_NEAR(heard.rms, 0.5 / std::sqrt(2.0), 0.01);
}
