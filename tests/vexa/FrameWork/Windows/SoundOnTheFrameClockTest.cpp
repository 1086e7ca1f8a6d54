// Sound in the headless test mode, over the real game, window and sound threads: the null sink is
// stepped once a frame by the virtual clock, so a sound ends on a frame fixed by its length alone.

#include "TestGame.h"

#include "vexa/FrameWork/Windows/CRecordingFrameExecutor.h"
#include "vexa/Sound/Core/CSoundObjectCore.h"

#include "platform/system/TestMode.h"
#include "platform/window/InputScript.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

struct SoundCase
{
    int milliseconds;
    int rate;
    int channels;
};

struct Trace
{
    int endFrame = -1;
    // Per frame from the play on: playing flag and position.
    std::vector<int> playing;
    std::vector<int> positions;
};

// Plays silence of the case's length on frame playFrame and runs until the first frame that reads it
// as no longer playing (or 200 frames).
Trace PlayOnce(const SoundCase& sound, int playFrame)
{
    platform::system::TestOptions options;
    options.enabled = true;
    platform::system::SetTestOptions(options);
    platform::window::ClearInputScript();

    Trace trace;
    auto game = boost::make_shared<vexatest::TestGame>();
    boost::shared_ptr<Vexa::CSoundObjectCore> handle;
    game->onFrame = [&](vexatest::TestGame& g, int frame)
    {
        if (frame == playFrame)
        {
            const std::size_t frames = static_cast<std::size_t>(sound.rate) * sound.milliseconds / 1000;
            auto data = boost::make_shared<std::vector<unsigned char>>(frames * 2 * sound.channels, 0);
            handle.reset(new Vexa::CSoundObjectCore);
            handle->LoadPCMStatic(data, Vexa::PCMFORMAT{sound.channels, sound.rate, 16});
            handle->SetPlayCount(1);
            handle->Play();
        }
        if (frame > playFrame)
        {
            trace.playing.push_back(handle->IsPlaying() ? 1 : 0);
            trace.positions.push_back(handle->GetPosition());
            if (!handle->IsPlaying() && trace.endFrame < 0)
                trace.endFrame = frame;
        }
        if (trace.endFrame >= 0 || frame >= 200)
        {
            handle.reset();
            g.SetExitRequest(true);
        }
    };
    {
        Vexa::CSingleWindowAppWindows app(game, boost::make_shared<Vexa::CRecordingFrameExecutor>());
        char name[] = "game";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(app.Run(1, argv), 0);
    }
    platform::system::SetTestOptions(platform::system::TestOptions());
    return trace;
}

TEST(SoundOnTheFrameClock, ASoundEndsOnTheSameFrameOnEveryRun)
{
    // The frame of the end: the frame of the play + ceil(d * 60 / 1000); the play is carried out and
    // the first frame's time mixed in the step that ends the frame of the play.
    const SoundCase cases[] = {
        {40, 44100, 2},  // 2.4 frames
        {100, 44100, 2}, // exactly 6 frames
        {120, 22050, 1}, // 7.2 frames, resampled
        {250, 44100, 2}, // 15 frames
        {1000, 11025, 1},
    };
    const int playFrames[] = {3, 10};
    for (const SoundCase& sound : cases)
    {
        for (int playFrame : playFrames)
        {
            const int frames = (sound.milliseconds * 60 + 999) / 1000;
            const Trace first = PlayOnce(sound, playFrame);
            EXPECT_EQ(first.endFrame, playFrame + frames)
                << sound.milliseconds << " ms played on frame " << playFrame;
            // Every frame before the end reads it as playing.
            EXPECT_EQ(std::count(first.playing.begin(), first.playing.end(), 1), frames - 1);
            for (int run = 0; run < 2; ++run)
            {
                const Trace again = PlayOnce(sound, playFrame);
                EXPECT_EQ(again.endFrame, first.endFrame) << sound.milliseconds << " ms, run " << run;
                EXPECT_EQ(again.playing, first.playing);
                EXPECT_EQ(again.positions, first.positions);
            }
        }
    }
}

} // namespace
