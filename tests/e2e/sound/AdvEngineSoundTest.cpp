// The adventure engine's voice and sound effect heard through the whole sound engine on SDL's "disk"
// audio driver, outside the test mode: the engine's frames run on the real clock, a voiced text and,
// one second later, an effect; sox finds each tone in its time window and silence between them.

#include "SoxCheck.h"
#include "game/adv/engine/EngineRun.h"
#include "support/SoundFixtures.h"
#include "tools/soundwriter/SoundWriter.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace Vexa;

TEST(AdvEngineSoundTest, VoiceAndEffectAreHeardInTheirTimeWindows)
{
    vexatest::TempDir work;
    const auto raw = work.Path() / "adv.raw";
    {
        soundtest::DiskSoundEngine engine(raw, {SOUNDTYPE_SE, SOUNDTYPE_VOICE});
        {
            enginetest::EngineRun run(
                "<SELoad a,1><LoadWait 2><TEXTSPEED 0><Text 7 hi><Wait 1000><SEPlay a,1>"
                "<Wait 100000>");
            const auto tone = [](double frequency)
            {
                return soundwriter::EncodePCMWAVE(
                    2, 44100, 16, vexatest::Pcm16(vexatest::Sine(2, 44100, 13230, frequency, 0.4)));
            };
            run.Place(run.engine.GetVoiceFileName(7), tone(440));
            run.Place(uitest::A("a.wav"), tone(1000));
            run.Place(uitest::A("system\\soundlist.txt"), "#se 1,\"a.wav\"\r\n");
            run.engine.LoadSoundList(uitest::A("system\\soundlist.txt"));
            run.Start();
            // Two seconds of frames on the real clock.
            const auto start = std::chrono::steady_clock::now();
            for (int frame = 1; frame <= 120; ++frame)
            {
                run.Frame();
                std::this_thread::sleep_until(start + std::chrono::microseconds(16667 * frame));
            }
            EXPECT_TRUE(run.engine.GetSE(uitest::A("a")).sound.HasFile());
            EXPECT_EQ(run.engine.m_VoiceFiles.size(), 1u);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // From the voice's start: the voice for 0.3 s, silence, the effect about a second later.
    const std::string lead = "silence 1 0.001 0.5% ";
    const soundtest::SoxStat heard = soundtest::Stat(raw, true);
    EXPECT_GT(heard.length, 1.15);
    EXPECT_LT(heard.length, 1.45);
    EXPECT_GT(soundtest::Stat(raw, false, lead + "trim 0.02 0.22").maximum, 0.3) << "the voice";
    EXPECT_LT(soundtest::Stat(raw, false, lead + "trim 0.4 0.45").maximum, 0.01) << "silence between";
    EXPECT_GT(soundtest::Stat(raw, false, lead + "trim 1.02 0.15").maximum, 0.3) << "the effect";
}
