// The mini-game frame's heaviest drawing, executed on the software device on this one thread: a game
// drawing one full-screen picture, then the five start letters flying with full trails of ten, the
// explanation picture and the black overlay at once. Printed against the 16.7 ms frame and against
// the game's picture alone. Then the test mode's sound step (one pass of the stepped sound core
// over the null output) with sixteen voices playing, against the frame.

#include "game/minigame/MinigameCaption.h"

#include "fixtures/GraphicsFixtures.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "tools/imagewriter/ImageWriter.h"
#include "tools/soundwriter/SoundWriter.h"
#include "tools/vexa-content/MinigameContent.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Sound/CSound.h"
#include "vexa/Sound/CSoundObject.h"
#include "vexa/Sound/Core/CSoundCore.h"
#include "vexa/Sound/Core/Driver/DirectSound8/CSoundCardDriverDS8.h"
#include "vexa/Storage/CStorage.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include "bench/BenchReporter.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace
{
using namespace Vexa;

// Times a frozen moment of the start caption and a sound core stepped by hand. The drawing fixture
// writes its own pictures, loads them and winds the caption forward; after that nothing updates
// it, so the two drawing benchmarks repeat one frame, with and without the layers above the game's
// picture. The sound benchmark stands apart, with its own folder, storage and core, and sets the
// pace through a clock that moves only when told.
constexpr double FRAME_MS = 1000.0 / 60.0;

imagewriter::Image Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    imagewriter::Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w * h * 4));
    for (std::size_t p = 0; p < image.rgba.size(); p += 4)
    {
        // The pixel number gives column and row for a picture 800 wide, the width both callers
        // pass. The low six bits of each vary red and blue, so the picture is not flat: from 40,
        // 90, 160, pixel 1605 is column 5, row 2 and becomes 45, 90, 162.
        const std::size_t i = p / 4;
        image.rgba[p] = static_cast<std::uint8_t>(r ^ (i % 800 & 0x3F));
        image.rgba[p + 1] = g;
        image.rgba[p + 2] = static_cast<std::uint8_t>(b ^ (i / 800 & 0x3F));
        image.rgba[p + 3] = 255;
    }
    return image;
}

void Wait(CTextureFile& texture)
{
    while (texture.IsLoading())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class MinigameFrame
{
public:
    MinigameFrame()
    {
        std::filesystem::create_directories(dir / "mini" / "common");
        std::filesystem::create_directories(dir / "mini" / "bench");
        const auto sheet = content::MinigamePictures().at(0);
        vexatest::WriteFile(dir / "mini/common/micom001.png",
                            imagewriter::EncodePNG(content::Paint(sheet), true));
        vexatest::WriteFile(dir / "mini/bench/game.png",
                            imagewriter::EncodePNG(Solid(800, 600, 40, 90, 160), false));
        vexatest::WriteFile(dir / "mini/bench/setumei.bmp",
                            imagewriter::EncodeBMP(Solid(800, 600, 200, 180, 90), 24));
        storage.RegisterFunction(STORAGEFUNCTION_LOADTEXTURE, &LoadTexture);
        storage.Initialize();
        stack.Attach(graphic);
        picture.LoadFile(String::FromASCII("mini\\bench\\game.png"));
        explanation.LoadFile(String::FromASCII("mini\\bench\\setumei.bmp"));
        caption.Initialize();
        Wait(picture);
        Wait(explanation);
        Wait(caption.m_Texture);
        // Flying off, ten frames in: every trail holds ten entries.
        while (caption.m_State != 3)
            caption.Update();
        // The trails fill by one entry for each update, so ten updates after state 3 begins give
        // the full load. The benchmarks do not call Update, which keeps the caption at this point.
        for (int i = 0; i < 10; ++i)
            caption.Update();
        stack.Execute();
    }

    void DrawGame()
    {
        graphic.DrawTexture(picture, POINT2DF{0, 0}, RECT2DI{0, 0, 800, 600}, POINT2DF{0, 0}, 255);
    }
    void DrawHeaviest()
    {
        DrawGame();
        caption.Draw(graphic);
        // The order is that of the layers, from the back to the front. At 128 of 255 the
        // explanation and the black are about half see-through, so what lies below them still
        // shows and has to be drawn.
        graphic.DrawTexture(explanation, POINT2DF{0, 0}, RECT2DI{0, 0, 800, 600}, POINT2DF{0, 0}, 128);
        graphic.FillRect(RECT2DF{0, 0, 800, 600}, COLOR_A8R8G8B8{0, 0, 0, 128});
    }
    void Execute() { stack.Execute(); }

    vexatest::ScopedWorkingDir dir;
    CStorageCore storage;
    vexatest::DriverStack stack{SCREENMODE{2, 800, 600, 60, false, true, true}};
    CGraphic graphic;
    CTextureFile picture, explanation;
    CStartCaption caption;
};

MinigameFrame* g_Frame = nullptr;

MinigameFrame& Frame()
{
    static MinigameFrame frame;
    g_Frame = &frame;
    return frame;
}

void BM_MinigameHeaviestFrame(benchmark::State& state)
{
    MinigameFrame& frame = Frame();
    for (auto _ : state)
    {
        frame.DrawHeaviest();
        frame.Execute();
    }
}
BENCHMARK(BM_MinigameHeaviestFrame)->Unit(benchmark::kMillisecond);

void BM_GamePictureAlone(benchmark::State& state)
{
    MinigameFrame& frame = Frame();
    for (auto _ : state)
    {
        frame.DrawGame();
        frame.Execute();
    }
}
BENCHMARK(BM_GamePictureAlone)->Unit(benchmark::kMillisecond);

// A clock the steps move by one frame each.
struct FrameClock : ITimer
{
    // Time stands still between the steps, and Sleep returns at once, so a run does not wait for
    // real time. The value is atomic so that another thread may read it while the benchmark moves
    // it.
    std::atomic<unsigned int> now{1000};
    unsigned int GetTime() override { return now.load(); }
    void Sleep(unsigned int) override {}
};

void BM_SoundStepSixteenVoices(benchmark::State& state)
{
    vexatest::ScopedWorkingDir dir;
    // 30 seconds are 1,323,000 frames, or about 5.3 MB of 16-bit stereo. At 17 ms a step they
    // cover some 1,764 steps.
    const int frames = 44100 * 30; // long enough to play through every step of the run
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 2);
    // Both channels get the same sine: 0.0627 radians a frame at 44,100 frames a second is a tone
    // of about 440 Hz.
    for (int i = 0; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] =
            static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.0627));
    std::string pcm(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
    vexatest::WriteFile(dir / "voice.wav", soundwriter::EncodePCMWAVE(2, 44100, 16, pcm));
    CStorage storage;
    storage.Initialize();
    // The shared pointer made below owns the clock. This plain pointer is kept only to move the
    // time and is valid as long as the core holds its share.
    auto* clock = new FrameClock;
    CSoundCore core;
    core.Initialize(boost::shared_ptr<ISoundCardDriver>(
                        new CSoundCardDriverDS8(platform::dsound::OutputKind::SteppedNull)),
                    boost::shared_ptr<ITimer>(clock), PCMFORMAT{2, 44100, 16}, CSoundCore::PACING_STEPPED);
    CSound sound;
    std::vector<CSoundObject> voices(16);
    for (CSoundObject& v : voices)
        v.Load(SOUNDTYPE_SE, String::FromASCII("voice.wav"), false);
    // The clock does not move while the voices are waited for and started, so all sixteen begin at
    // the same time, 1000.
    for (CSoundObject& v : voices)
    {
        while (v.IsLoading())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        v.Play(-1);
    }
    // One step before the timed loop, so that the first step after the starts is not measured.
    core.Step();
    int playing = 0;
    for (auto _ : state)
    {
        // 16.67 ms rounded to the clock's whole milliseconds.
        clock->now += 17;
        core.Step();
    }
    // Anything below 16 in this counter means that voices ended during the run and part of the
    // steps were cheaper.
    for (CSoundObject& v : voices)
        playing += v.IsPlaying() ? 1 : 0;
    state.counters["playing"] = playing;
    // The voices are released while the core is still open.
    voices.clear();
    core.Close();
}
BENCHMARK(BM_SoundStepSixteenVoices)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double heaviest = reporter.realTime["BM_MinigameHeaviestFrame"];
    const double alone = reporter.realTime["BM_GamePictureAlone"];
    // In microseconds, unlike the two frames, so it is divided by 1000 before it is set against
    // the frame: 250 becomes 0.25 ms and a ratio of 0.015.
    const double step = reporter.realTime["BM_SoundStepSixteenVoices"];
    if (heaviest > 0)
    {
        std::printf("mini-game heaviest frame: %.3f ms vs FRAME %.3f ms, ratio %.3f (goal 0.1)\n", heaviest,
                    FRAME_MS, heaviest / FRAME_MS);
        std::printf("mini-game heaviest frame: %.3f ms vs GAME PICTURE ALONE %.3f ms, ratio %.2f\n", heaviest,
                    alone, alone > 0 ? heaviest / alone : 0.0);
    }
    if (step > 0)
        std::printf("sound step, 16 voices: %.3f ms vs FRAME %.3f ms, ratio %.4f (goal 0.02)\n",
                    step / 1000.0, FRAME_MS, step / 1000.0 / FRAME_MS);
    benchmark::Shutdown();
    return 0;
}
