// The software mixer on the test sink: exact mixing, resampling, buffer ends, loops, duplicates,
// cursors, locking and volume.

#include "platform/dsound/SoundDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace platform::dsound;

namespace
{
// Opens a fresh stereo 44.1 kHz device on the test sink for each test. Sound is consumed there
// when a test calls Render, so cursor positions can be checked to the byte. Render(n) returns n
// frames of interleaved samples, left at 2 * i and right at 2 * i + 1.
class MixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a device
        // that did not open.
        ASSERT_TRUE(device.Open(WaveFormat{2, 44100, 16}, OutputKind::Test, error));
    }

    // A buffer filled with the given bytes.
    std::shared_ptr<SoundBuffer> Make(const WaveFormat& format, const std::vector<std::uint8_t>& bytes)
    {
        auto buffer = device.CreateBuffer(format, static_cast<std::uint32_t>(bytes.size()));
        EXPECT_TRUE(buffer);
        void* p1 = nullptr;
        void* p2 = nullptr;
        std::uint32_t n1 = 0, n2 = 0;
        // A lock from offset 0 over the whole size cannot wrap, so all the bytes fit in the first
        // part and p2 needs no copy.
        EXPECT_TRUE(buffer->Lock(0, buffer->GetSize(), &p1, &n1, &p2, &n2));
        // With no bytes, data() may be null, and memcpy must not be given a null pointer even for
        // a length of zero.
        if (n1)
            std::memcpy(p1, bytes.data(), n1);
        EXPECT_TRUE(buffer->Unlock(p1, n1, p2, n2));
        return buffer;
    }

    SoundDevice device;
};

std::vector<std::uint8_t> Stereo16(const std::vector<std::int16_t>& samples)
{
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    // Copies the samples in the byte order of the host, two bytes each, so a stereo frame takes 4
    // bytes.
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// A stereo 16-bit ramp of frames, left and right different.
std::vector<std::int16_t> Ramp(int frames)
{
    std::vector<std::int16_t> s;
    for (int i = 0; i < frames; ++i)
    {
        // Left rises by 37 a frame, so a left sample names its frame: frame 30 is 30 * 37 - 20000
        // = -18890. In long ramps the right channel leaves the 16-bit range (frame 902 gives
        // -32806) and the cast wraps it to 32730, which does not matter to tests that compare with
        // this same vector.
        s.push_back(static_cast<std::int16_t>(i * 37 - 20000));
        s.push_back(static_cast<std::int16_t>(15000 - i * 53));
    }
    return s;
}
} // namespace

TEST_F(MixerTest, SameFormatAtFullVolumeIsBitExactAndSilentAfterTheEnd)
{
    const auto samples = Ramp(1000);
    auto buffer = Make(WaveFormat{2, 44100, 16}, Stereo16(samples));
    buffer->Play(false);
    const auto out = device.Render(1200);
    // 1200 frames of two channels are 2400 samples: the first 2000 must equal the source, and the
    // 400 after its end must be zero.
    ASSERT_EQ(out.size(), 2400u);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), out.begin()));
    for (std::size_t i = samples.size(); i < out.size(); ++i)
        ASSERT_EQ(out[i], 0) << i;
}

TEST_F(MixerTest, NonLoopingBufferStopsByItselfWithItsPositionBackAtZero)
{
    auto buffer = Make(WaveFormat{2, 44100, 16}, Stereo16(Ramp(100)));
    buffer->Play(false);
    device.Render(60);
    std::uint32_t play = 0;
    buffer->GetCurrentPosition(&play, nullptr);
    // 60 frames of 4 bytes have been played, so the cursor, which counts bytes, stands at 240.
    EXPECT_EQ(play, 240u);
    EXPECT_TRUE(buffer->IsPlaying());
    // Only 40 of these 60 frames are left in the buffer. It must stop on its own part way through
    // the request.
    device.Render(60);
    EXPECT_FALSE(buffer->IsPlaying());
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);
    // The consumed count keeps the 400 bytes really played: it is neither reset with the cursor
    // nor raised to the 480 bytes that were rendered.
    EXPECT_EQ(buffer->GetConsumedBytes(), 400u);
}

TEST_F(MixerTest, LoopingBufferWrapsAndCountsConsumedBytesWithoutWrapping)
{
    const auto samples = Ramp(100);
    auto buffer = Make(WaveFormat{2, 44100, 16}, Stereo16(samples));
    buffer->Play(true);
    const auto out = device.Render(250);
    // 250 frames are two whole passes of 100 and half of a third, so output frame 230 must repeat
    // source frame 30. Left samples alone are compared.
    for (int i = 0; i < 250; ++i)
        ASSERT_EQ(out[2 * i], samples[2 * (i % 100)]) << i;
    std::uint32_t play = 0;
    buffer->GetCurrentPosition(&play, nullptr);
    // The cursor wraps to frame 50, byte 200, while the consumed count goes on to 1000 bytes.
    EXPECT_EQ(play, 50u * 4);
    EXPECT_EQ(buffer->GetConsumedBytes(), 250u * 4);
    EXPECT_TRUE(buffer->IsPlaying());
}

TEST_F(MixerTest, EightBitMonoAtHalfRateIsInterpolatedOntoBothChannels)
{
    // Unsigned 8-bit samples have their silence at 128 and widen as (v - 128) * 256: 192 gives
    // 16384, 255 gives 32512 and 0 gives -32768. Between the first two, the half-way value is (0 +
    // 16384) / 2 = 8192.
    const std::vector<std::uint8_t> bytes = {128, 192, 64, 255, 0};
    auto buffer = Make(WaveFormat{1, 22050, 8}, bytes);
    buffer->Play(false);
    const auto out = device.Render(12);
    // Each source frame lands on an even output frame; odd frames lie half way to the next.
    const std::vector<std::int16_t> expected = {0,     8192, 16384,  0,      -16384, 8064,
                                                32512, -128, -32768, -32768, 0,      0};
    // Five source frames at half rate fill ten output frames. The last source frame has no
    // successor to blend with, so -32768 is held for output frame 9, and frames 10 and 11 are
    // silent.
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(out[2 * i], expected[i]) << i;
        EXPECT_EQ(out[2 * i + 1], expected[i]) << i;
    }
    EXPECT_FALSE(buffer->IsPlaying());
    EXPECT_EQ(buffer->GetConsumedBytes(), 5u);
}

TEST_F(MixerTest, HigherRateIsDecimatedAndTheCursorFollowsTheSourceFrames)
{
    // 88200 Hz: every second source frame is heard.
    const auto samples = Ramp(400);
    auto buffer = Make(WaveFormat{2, 88200, 16}, Stereo16(samples));
    buffer->Play(false);
    // 100 output frames use up 200 source frames. Output frame i takes source frame 2 * i, whose
    // left sample is at index 4 * i, and the cursor ends at byte 800.
    const auto out = device.Render(100);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(out[2 * i], samples[4 * i]) << i;
    std::uint32_t play = 0;
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 200u * 4);
}

TEST_F(MixerTest, VolumeIsInHundredthsOfADecibelAndTheSumIsClipped)
{
    // 200 samples are 100 stereo frames. The three renders below use 30 of them, so neither buffer
    // runs out and a zero at the end can come only from the volume.
    std::vector<std::int16_t> loud(200, 30000);
    auto a = Make(WaveFormat{2, 44100, 16}, Stereo16(loud));
    auto b = Make(WaveFormat{2, 44100, 16}, Stereo16(loud));
    // -602 is -6.02 dB, a factor of 10^(-6.02 / 20), or about 0.5, so 30000 comes out near 15000.
    EXPECT_TRUE(a->SetVolume(-602));
    EXPECT_EQ(a->GetVolume(), -602);
    // Amplification above 0 and anything under -10000 are refused. The render below also shows
    // that the refused calls left -602 in force.
    EXPECT_FALSE(a->SetVolume(1));
    EXPECT_FALSE(a->SetVolume(-10001));
    a->Play(false);
    auto out = device.Render(10);
    EXPECT_NEAR(out[0], 15000, 10);

    b->Play(false);
    out = device.Render(10);
    // The sum is about 15000 + 30000 = 45000, which must stick at 32767 and not wrap to a negative
    // sample.
    EXPECT_EQ(out[0], 32767);
    EXPECT_TRUE(a->SetVolume(VOLUME_MIN));
    EXPECT_TRUE(b->SetVolume(VOLUME_MIN));
    out = device.Render(10);
    EXPECT_EQ(out[0], 0);
}

TEST_F(MixerTest, PlayOnAPlayingBufferOnlyChangesTheLoopFlagAndStopKeepsThePosition)
{
    auto buffer = Make(WaveFormat{2, 44100, 16}, Stereo16(Ramp(100)));
    buffer->Play(false);
    device.Render(30);
    // A second Play must not rewind: the cursor stays at frame 30, byte 120, and just the loop
    // flag changes.
    buffer->Play(true);
    EXPECT_TRUE(buffer->IsLooping());
    std::uint32_t play = 0;
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 120u);
    buffer->Stop();
    // Rendering while the buffer is stopped must not move its cursor.
    device.Render(30);
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 120u);
    EXPECT_FALSE(buffer->IsPlaying());
    buffer->Play(false);
    // Play after Stop resumes at the kept position, so the first sample heard is that of frame 30,
    // not of frame 0.
    const auto out = device.Render(1);
    EXPECT_EQ(out[0], static_cast<std::int16_t>(30 * 37 - 20000));
}

TEST_F(MixerTest, DuplicatesShareTheSamplesButPlayIndependently)
{
    const auto samples = Ramp(100);
    auto original = Make(WaveFormat{2, 44100, 16}, Stereo16(samples));
    auto copy = device.DuplicateBuffer(*original);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetSize(), original->GetSize());
    original->Play(false);
    device.Render(50);
    copy->Play(false);
    const auto out = device.Render(10);
    // The original is at frame 50 (-18150) and the copy at frame 0 (-20000). Their sum of -38150
    // clips to -32768.
    EXPECT_EQ(out[0], std::clamp(samples[100] + samples[0], -32768, 32767));
    std::uint32_t a = 0, b = 0;
    original->GetCurrentPosition(&a, nullptr);
    copy->GetCurrentPosition(&b, nullptr);
    EXPECT_EQ(a, 60u * 4);
    EXPECT_EQ(b, 10u * 4);
    // The duplicate outlives its source and still plays the shared data.
    original.reset();
    // The copy has played 10 frames, so its next left sample is at index 20. Getting exactly that
    // value also shows that the released original no longer adds to the mix.
    const auto rest = device.Render(1);
    EXPECT_EQ(rest[0], samples[20]);
}

TEST_F(MixerTest, LockWrapsInTwoPartsAndRejectsRegionsOutsideTheBuffer)
{
    auto buffer = device.CreateBuffer(WaveFormat{2, 44100, 16}, 400);
    void* p1 = nullptr;
    void* p2 = nullptr;
    std::uint32_t n1 = 0, n2 = 0;
    // From byte 320 of 400, 80 bytes remain before the end. The other 80 come from the start of
    // the buffer, so p1 lies 320 bytes after p2.
    ASSERT_TRUE(buffer->Lock(320, 160, &p1, &n1, &p2, &n2));
    EXPECT_EQ(n1, 80u);
    EXPECT_EQ(n2, 80u);
    EXPECT_EQ(static_cast<std::uint8_t*>(p1) - static_cast<std::uint8_t*>(p2), 320);
    EXPECT_TRUE(buffer->Unlock(p1, n1, p2, n2));
    ASSERT_TRUE(buffer->Lock(0, 400, &p1, &n1, &p2, &n2));
    EXPECT_EQ(n1, 400u);
    EXPECT_EQ(p2, nullptr);
    // The three refusals are an offset past the end, a length greater than the buffer, and a
    // region that wraps when the caller gives nowhere to return the second part.
    EXPECT_FALSE(buffer->Lock(401, 4, &p1, &n1, &p2, &n2));
    EXPECT_FALSE(buffer->Lock(0, 404, &p1, &n1, &p2, &n2));
    EXPECT_FALSE(buffer->Lock(320, 160, &p1, &n1, nullptr, nullptr));
}

TEST_F(MixerTest, SetCurrentPositionClampsAndAligns)
{
    auto buffer = Make(WaveFormat{2, 44100, 16}, Stereo16(Ramp(100)));
    // Pairs of the byte position set and the one read back. Positions round down to a whole 4-byte
    // frame (203 becomes 200), and those at or past the end give the last frame, 396.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> cases = {
        {0, 0}, {7, 4}, {203, 200}, {399, 396}, {400, 396}, {100000, 396}};
    for (const auto& [set, expected] : cases)
    {
        buffer->SetCurrentPosition(set);
        std::uint32_t play = 0;
        buffer->GetCurrentPosition(&play, nullptr);
        EXPECT_EQ(play, expected) << set;
    }
}

TEST_F(MixerTest, EmptyBufferIsAcceptedAndEndsAtOnce)
{
    auto buffer = device.CreateBuffer(WaveFormat{2, 44100, 16}, 0);
    ASSERT_TRUE(buffer);
    // Looping over no data must not count as playing, and the render below must cope with such a
    // buffer.
    buffer->Play(true);
    EXPECT_FALSE(buffer->IsPlaying());
    device.Render(10);
    void* p1 = nullptr;
    // Starts at 1 so that the zero checked below must have been written by Lock. The null second
    // part is allowed here because an empty region does not wrap.
    std::uint32_t n1 = 1;
    EXPECT_TRUE(buffer->Lock(0, 0, &p1, &n1, nullptr, nullptr));
    EXPECT_EQ(n1, 0u);
}

TEST_F(MixerTest, UnsupportedFormatsGiveNoBuffer)
{
    // Covers the channel count (3 and 0), the sample width (24 bits) and the rate, too low at 50
    // and too high at 400000.
    for (const WaveFormat& f : {WaveFormat{3, 44100, 16}, WaveFormat{0, 44100, 16}, WaveFormat{2, 44100, 24},
                                WaveFormat{2, 50, 16}, WaveFormat{2, 400000, 8}})
        EXPECT_FALSE(device.CreateBuffer(f, 400))
            << f.channels << " " << f.samplesPerSecond << " " << f.bitsPerSample;
}

TEST_F(MixerTest, FrequencyChangesTheRateTheBufferIsHeardAt)
{
    const auto samples = Ramp(400);
    auto buffer = Make(WaveFormat{2, 44100, 16}, Stereo16(samples));
    EXPECT_EQ(buffer->GetFrequency(), 44100);
    EXPECT_TRUE(buffer->SetFrequency(88200));
    // The refused rate must leave 88200 in force: at twice the device rate, output frame 1 is
    // source frame 2, index 4.
    EXPECT_FALSE(buffer->SetFrequency(50));
    buffer->Play(false);
    const auto out = device.Render(10);
    EXPECT_EQ(out[2], samples[4]);
    // Zero is no rate but a request to return to the rate of the buffer's own format.
    EXPECT_TRUE(buffer->SetFrequency(0));
    EXPECT_EQ(buffer->GetFrequency(), 44100);
}

TEST(NullOutputTest, ConsumesInRealTimeSoBuffersEnd)
{
    SoundDevice device;
    std::string error;
    ASSERT_TRUE(device.Open(WaveFormat{2, 44100, 16}, OutputKind::Null, error));
    // 50 ms of sound.
    auto buffer = device.CreateBuffer(WaveFormat{2, 44100, 16}, 2205 * 4);
    buffer->Play(false);
    const auto start = std::chrono::steady_clock::now();
    // The 20 second limit keeps a sink that never consumes from hanging the test. The steady clock
    // is used because changes to the system time do not move it.
    while (buffer->IsPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(buffer->IsPlaying());
    EXPECT_EQ(buffer->GetConsumedBytes(), 2205u * 4);
    // A lower bound, since the sink may go on rendering silence after the sound has ended.
    EXPECT_GE(device.GetRenderedFrames(), 2205u);
}

TEST(NullOutputTest, SteppedMixesOnlyTheTimeItIsToldHasPassed)
{
    SoundDevice device;
    std::string error;
    ASSERT_TRUE(device.Open(WaveFormat{2, 44100, 16}, OutputKind::SteppedNull, error));
    EXPECT_EQ(device.GetOutputKind(), OutputKind::SteppedNull);
    // 50 ms of sound: no thread of the sink consumes it while no time is said to pass.
    auto buffer = device.CreateBuffer(WaveFormat{2, 44100, 16}, 2205 * 4);
    buffer->Play(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(device.GetRenderedFrames(), 0u);
    EXPECT_TRUE(buffer->IsPlaying());

    // Steps of a 60 Hz virtual clock (16, 17, 17 ms): the frames are counted from the summed time, so
    // 50 ms is exactly 2205 frames and the sound ends with the third step, not before.
    const std::uint32_t steps[] = {16, 17, 17};
    // At 44.1 frames a millisecond, the sums 16, 33 and 50 ms give 705.6, 1455.3 and 2205, cut to
    // whole frames. Rounding down each step by itself would give 705 + 749 + 749 = 2203 and leave
    // the buffer playing.
    const std::uint64_t framesAfter[] = {705, 1455, 2205};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(buffer->IsPlaying()) << i;
        device.Advance(steps[i]);
        EXPECT_EQ(device.GetRenderedFrames(), framesAfter[i]) << i;
    }
    EXPECT_FALSE(buffer->IsPlaying());
    EXPECT_EQ(buffer->GetConsumedBytes(), 2205u * 4);

    // A second of 1 ms steps loses nothing to rounding (44.1 frames a millisecond).
    for (int i = 0; i < 1000; ++i)
        device.Advance(1);
    // Cutting each step to 44 frames would give 44000 here, 100 too few.
    EXPECT_EQ(device.GetRenderedFrames(), 2205u + 44100u);
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_Name(name)
    {
        // The old value is copied into a string before setenv runs, because setenv may invalidate
        // the pointer getenv returned.
        const char* old = std::getenv(name);
        m_Had = old != nullptr;
        m_Old = old ? old : "";
        setenv(name, value, 1);
    }
    // A variable that was not set before is removed, not set to an empty string, since the two
    // differ to a program that reads it.
    ~ScopedEnv()
    {
        if (m_Had)
            setenv(m_Name.c_str(), m_Old.c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }

private:
    std::string m_Name;
    std::string m_Old;
    bool m_Had;
};

TEST(SdlOutputTest, OpensOnSdlsDummyDriverAndPullsTheMix)
{
    // Must be set before Open, as SDL reads the variable when its audio starts. Being declared
    // before the device, it is also destroyed after it, so the device closes with the variable
    // still in place.
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    SoundDevice device;
    std::string error;
    ASSERT_TRUE(device.Open(WaveFormat{2, 44100, 16}, OutputKind::Sdl, error)) << error;
    EXPECT_EQ(device.GetOutputKind(), OutputKind::Sdl);
    const DeviceCaps caps = device.GetCaps();
    EXPECT_EQ(caps.primarySampleRate, 44100);
    EXPECT_GE(caps.periodFrames, 256);
    EXPECT_LE(caps.periodFrames, 1024);
    ASSERT_EQ(device.GetDevices().size(), 1u);
    // 1102 one-byte frames at 22050 Hz last about 50 ms. Both rate and format differ from those of
    // the device, so the mix has to convert them.
    auto buffer = device.CreateBuffer(WaveFormat{1, 22050, 8}, 1102);
    buffer->Play(false);
    const auto start = std::chrono::steady_clock::now();
    while (buffer->IsPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(buffer->IsPlaying());
}

TEST(SdlOutputTest, AFailingDeviceFallsBackToTheNullSink)
{
    ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
    SoundDevice device;
    std::string error;
    // Open reports the failure and fills in the error, yet leaves a working device on the null
    // sink: the caller can still create buffers.
    EXPECT_FALSE(device.Open(WaveFormat{2, 44100, 16}, OutputKind::Sdl, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(device.GetOutputKind(), OutputKind::Null);
    EXPECT_TRUE(device.CreateBuffer(WaveFormat{2, 44100, 16}, 400));
}
