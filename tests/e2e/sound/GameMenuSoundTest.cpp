// The game program as a player runs it (no test mode: the real clock, SDL's "disk" audio driver for the
// sound card), the input script acting on counted passes in real time: Esc over the game scene opens the
// menu with its sound, heard at the pass it was pressed; the config screen's voice sample plays at the
// voice volume and not at all with the voices switched off.

#include "SoxCheck.h"
#include "fixtures/TestSupport.h"

#include "game/app/save/CSystemData.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#ifdef VEXA_CONTENT_GAME_DIR
namespace
{
namespace fs = std::filesystem;

// Runs the program over the game placeholder for the given passes; the exit code.
int RunGame(const vexatest::TempDir& work, const std::string& script, int passes)
{
    return soundtest::RunGameRecording(work, script, passes, 3);
}

TEST(GameMenuSound, EscOverTheGameSoundsTheMenuOpeningAtItsPass)
{
    // Without a key the game scene is silent.
    vexatest::TempDir quiet;
    ASSERT_EQ(RunGame(quiet, "", 160), 0) << vexatest::ReadFile(quiet / "log.txt");
    const soundtest::SoxStat silence = soundtest::Stat(quiet / "out.raw", false);
    EXPECT_GT(silence.length, 160 / 60.0);
    EXPECT_LT(silence.maximum, 0.001);

    // Esc at pass 100 of 200: the two notes (0.27 s, the tail of the second dies away under the trim
    // level) start 100 passes, 1.67 s, before the program ends.
    vexatest::TempDir work;
    ASSERT_EQ(RunGame(work, "100 keydown Escape\n101 keyup Escape\n", 200), 0)
        << vexatest::ReadFile(work / "log.txt");
    const soundtest::SoxStat whole = soundtest::Stat(work / "out.raw", false);
    const soundtest::SoxStat fromOnset = soundtest::Stat(work / "out.raw", false, "silence 1 0.001 0.5%");
    const soundtest::SoxStat sound = soundtest::Stat(work / "out.raw", true);
    EXPECT_GT(sound.maximum, 0.1);
    EXPECT_GT(sound.length, 0.15);
    EXPECT_LT(sound.length, 0.28);
    EXPECT_GT(whole.length, 200 / 60.0);
    EXPECT_NEAR(fromOnset.length, 100 / 60.0, 0.2);
}

// A settings record with the voice volume given (window mode), in the save folder the program will use.
void WriteVoiceVolume(const vexatest::TempDir& work, int volume)
{
    auto data = std::make_unique<CSystemData>();
    data->m_Record.voiceVolume = volume;
    data->m_Record.screenMode = 2; // a window: the script's mouse positions are the screen's
    const fs::path folder = work / "data" / "TORVENIK" / "Pemmick" / "Larkspin2 Trial";
    fs::create_directories(folder);
    vexatest::WriteFile(folder / "system.dat",
                        std::string(reinterpret_cast<const char*>(data->Bytes()), CSystemData::RECORD_SIZE));
}

TEST(GameMenuSound, TheVoiceSampleSoundsAtTheVoiceVolumeAndNotWithVoicesOff)
{
    // C opens config (pressed three times: the game scene may still be starting on a busy machine, and
    // config ignores the key); the voices switch goes off at 300 where it is turned off; the voice sample
    // button is hovered at 360 (the focus sound) and clicked at 700. What sounds from 10.67 s on (40
    // passes before the click, the focus sound long over even when passes lag behind) is the sample.
    const std::string open =
        "100 keydown C\n101 keyup C\n130 keydown C\n131 keyup C\n160 keydown C\n161 keyup C\n";
    const std::string play = "360 move 640 201\n700 down left\n701 up left\n";
    const std::string voicesOff = "290 move 223 199\n300 down left\n301 up left\n";
    const std::string afterClick = "trim 10.67";
    struct RUN
    {
        int volume;
        bool off;
        soundtest::SoxStat stat;
    } runs[] = {{10000, false, {}}, {2500, false, {}}, {10000, true, {}}};
    for (RUN& r : runs)
    {
        vexatest::TempDir work;
        WriteVoiceVolume(work, r.volume);
        ASSERT_EQ(RunGame(work, open + (r.off ? voicesOff : "") + play, 800), 0)
            << vexatest::ReadFile(work / "log.txt");
        r.stat = soundtest::Stat(work / "out.raw", false, afterClick);
    }
    EXPECT_GT(runs[0].stat.maximum, 0.05);
    // A quarter of the volume is quieter by far.
    EXPECT_GT(runs[0].stat.rms, runs[1].stat.rms * 1.5);
    EXPECT_GT(runs[1].stat.maximum, 0.001);
    // With the voices off nothing sounds after the click.
    EXPECT_LT(runs[2].stat.maximum, 0.001);
}
} // namespace
#endif
