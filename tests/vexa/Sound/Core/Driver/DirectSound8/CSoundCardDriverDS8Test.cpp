// The DirectSound 8 driver and its buffers on the mixer's test sink.

#include "vexa/Sound/Core/Driver/DirectSound8/CSoundCardDriverDS8.h"

#include "fixtures/TestSupport.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Sound/Core/Driver/DirectSound8/CSoundBufferStaticDS8.h"
#include "vexa/Sound/Core/Driver/DirectSound8/VolumeDS8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace Vexa;

namespace
{
// PCM held in memory, with the decoder interface.
class MemoryDecoder : public ISoundDecoder
{
public:
    // The PCM is handed over as raw bytes; channels, rate and bits are only reported back and not
    // checked against it, so a test can also announce a format the driver must refuse.
    MemoryDecoder(std::vector<std::uint8_t> pcm, int channels, int rate, int bits)
        : m_Pcm(std::move(pcm)), m_Channels(channels), m_Rate(rate), m_Bits(bits)
    {
    }
    void Open(const mstring&) override {}
    // Delivers at most what is left and returns 0 at the end: of 40 bytes a request for 88200 gets
    // 40, the next one none. The list keeps the size asked for, not the size delivered.
    int Read(void* destination, int bytes) override
    {
        const int n = std::max(0, std::min(bytes, static_cast<int>(m_Pcm.size()) - m_Position));
        std::memcpy(destination, m_Pcm.data() + m_Position, static_cast<std::size_t>(n));
        m_Position += n;
        reads.push_back(bytes);
        return n;
    }
    // The offset counts bytes from the start; the second argument is ignored. The position is
    // clamped to the data, so Read never has a negative rest, but the list keeps the offset as
    // asked, which lets a test see a seek beyond the end.
    void Seek(int offset, int) override
    {
        m_Position = std::clamp(offset, 0, static_cast<int>(m_Pcm.size()));
        seeks.push_back(offset);
    }
    void Close() override {}
    int GetPosition() override { return m_Position; }
    int GetLength() override { return static_cast<int>(m_Pcm.size()); }
    int GetSamplesPerSecond() override { return m_Rate; }
    int GetChannels() override { return m_Channels; }
    int GetBitsPerSample() override { return m_Bits; }

    std::vector<int> reads;
    std::vector<int> seeks;

private:
    std::vector<std::uint8_t> m_Pcm;
    int m_Position = 0;
    int m_Channels, m_Rate, m_Bits;
};

// Stereo 16-bit frames whose left sample is the frame number (mod 30000) and right its negation.
std::vector<std::uint8_t> Counting(int frames, int offset = 0)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(frames) * 4);
    for (int i = 0; i < frames; ++i)
    {
        // The modulo keeps the value inside 16 bits, so neither the cast nor the negation wraps.
        // Frame 44099 becomes 14099 on the left and -14099 on the right.
        const std::int16_t l = static_cast<std::int16_t>((i + offset) % 30000);
        const std::int16_t r = static_cast<std::int16_t>(-l);
        std::memcpy(&bytes[static_cast<std::size_t>(i) * 4], &l, 2);
        std::memcpy(&bytes[static_cast<std::size_t>(i) * 4 + 2], &r, 2);
    }
    return bytes;
}

// Fixture on the test sink: sound advances only when Render pulls frames, so the tests decide how
// much is played between two calls of Update. There is no sound core here, and a stream test has
// to call Update itself.
class DriverTest : public ::testing::Test
{
protected:
    void SetUp() override { driver.Initialize(PCMFORMAT{2, 44100, 16}); }

    // The result is interleaved stereo, two samples per frame: frame n has its left sample at 2 *
    // n.
    std::vector<std::int16_t> Render(std::size_t frames) { return driver.GetDevice().Render(frames); }

    CSoundCardDriverDS8 driver{platform::dsound::OutputKind::Test};
};
} // namespace

TEST(VolumeDS8Test, LinearVolumeAndAttenuationFollowTheLogLaw)
{
    // Attenuation is in hundredths of a decibel, 2000 * log10(volume / 10000). Half volume gives
    // -602.06 and so -602; 9999 is less than a hundredth below full and becomes 0. Volume 0 has no
    // logarithm and takes DirectSound's lowest value, -10000.
    const std::vector<std::pair<int, int>> cases = {{10000, 0},   {5000, -602}, {2500, -1204}, {1000, -2000},
                                                    {100, -4000}, {1, -8000},   {0, -10000},   {9999, 0}};
    for (const auto& [volume, attenuation] : cases)
        EXPECT_EQ(VolumeToAttenuationDS8(volume), attenuation) << volume;
    // The way back gives the linear volume again: -602 is 5000.3 and so 5000, while -10000 works
    // out at 0.1 and becomes 0.
    const std::vector<std::pair<int, int>> back = {{0, 10000},    {-602, 5000}, {-1204, 2500},
                                                   {-2000, 1000}, {-10000, 0},  {-8000, 1}};
    for (const auto& [attenuation, volume] : back)
        EXPECT_EQ(AttenuationToVolumeDS8(attenuation), volume) << attenuation;
}

TEST_F(DriverTest, StaticBufferPlaysBitExactAndHonoursTheVolumeLaw)
{
    const auto pcm = Counting(500);
    auto buffer = driver.CreatePCMStaticBuffer(pcm, PCMFORMAT{2, 44100, 16});
    // Full volume is an attenuation of 0, without which the output could not be compared byte for
    // byte.
    buffer->SetVolume(10000);
    buffer->Play();
    auto out = Render(500);
    EXPECT_EQ(0, std::memcmp(out.data(), pcm.data(), pcm.size()));
    // 500 frames were rendered from a buffer of 500, so it has just ended and its position is back
    // at the start.
    EXPECT_FALSE(buffer->IsPlay());
    EXPECT_EQ(buffer->GetPosition(), 0);

    buffer->SetVolume(5000);
    EXPECT_EQ(buffer->GetVolume(), 5000);
    // The wrapper answers with the linear volume it was given; the DirectSound buffer below holds
    // the attenuation.
    EXPECT_EQ(dynamic_cast<CSoundBufferStaticDS8&>(*buffer).GetBuffer().GetVolume(), -602);
    buffer->SetVolume(0);
    EXPECT_EQ(buffer->GetVolume(), 0);
    EXPECT_EQ(dynamic_cast<CSoundBufferStaticDS8&>(*buffer).GetBuffer().GetVolume(), -10000);
}

TEST_F(DriverTest, StaticLoopSwitchesARunningSoundToLoopingAndDuplicatesAreIndependent)
{
    auto buffer = driver.CreatePCMStaticBuffer(Counting(100), PCMFORMAT{2, 44100, 16});
    buffer->SetVolume(10000);
    buffer->Play();
    // The sound is halfway through its 100 frames when looping is switched on. 100 more take it
    // past its old end and around to frame 50.
    Render(50);
    buffer->SetLoop(true);
    Render(100);
    EXPECT_TRUE(buffer->IsPlay());

    auto copy = driver.DuplicatePCMStaticBuffer(buffer);
    copy->SetVolume(10000);
    copy->Play();
    // The copy starts from its own beginning, so after 30 frames it is at 30 while the source has
    // gone from 50 to 80.
    Render(30);
    EXPECT_FALSE(copy->IsPlay() && copy->GetPosition() == buffer->GetPosition());
    const auto pcm = dynamic_cast<ISoundBufferPCM&>(*copy).GetPositionByte();
    EXPECT_EQ(pcm, 30u * 4);
    EXPECT_EQ(dynamic_cast<ISoundBufferPCM&>(*buffer).GetPositionByte(), 80u * 4);
}

TEST_F(DriverTest, PositionsInMillisecondsGoThroughWholeSeconds)
{
    // 176400 bytes are one second: 44100 frames of 4 bytes.
    auto buffer =
        driver.CreatePCMStaticBuffer(std::vector<unsigned char>(176400 * 3), PCMFORMAT{2, 44100, 16});
    auto& pcm = dynamic_cast<ISoundBufferPCM&>(*buffer);
    // Setting drops the part below a second: 1999 ms lands on byte 176400 and reads back as 1000.
    // Reading keeps the milliseconds, as the 17640 bytes on top show: a tenth of a second, 1100 in
    // all.
    buffer->SetPosition(1999);
    EXPECT_EQ(pcm.GetPositionByte(), 176400u);
    EXPECT_EQ(buffer->GetPosition(), 1000);
    pcm.SetPositionByte(176400 + 17640);
    EXPECT_EQ(buffer->GetPosition(), 1100);
}

TEST_F(DriverTest, BadBuffersThrowTheFailingCallsName)
{
    try
    {
        // Six channels are refused. The exception names the DirectSound call that failed and
        // carries a fixed line number, which the fake driver of the core tests throws as well.
        driver.CreatePCMStaticBuffer(std::vector<unsigned char>(16), PCMFORMAT{6, 44100, 16});
        FAIL();
    }
    catch (const CException& e)
    {
        EXPECT_EQ(String::ToSJIS(e.GetMessage()), "IDirectSound8::CreateSoundBuffer()");
        EXPECT_EQ(e.GetLine(), 192);
    }
    auto stream = driver.CreatePCMStreamBuffer(
        boost::shared_ptr<ISoundDecoder>(new MemoryDecoder(Counting(10), 2, 44100, 16)));
    try
    {
        // Only a static buffer can be duplicated; a stream has to be turned down with an
        // exception.
        driver.DuplicatePCMStaticBuffer(stream);
        FAIL();
    }
    catch (const CException& e)
    {
        EXPECT_EQ(String::ToSJIS(e.GetMessage()), "IDirectSound8::DuplicateSoundBuffer()");
    }
    // A stream of 24 bits per sample is refused when it is created, not when it is first played.
    EXPECT_THROW(driver.CreatePCMStreamBuffer(
                     boost::shared_ptr<ISoundDecoder>(new MemoryDecoder(Counting(10), 2, 44100, 24))),
                 CException);
}

TEST_F(DriverTest, EmptyStaticBufferIsAcceptedAndEndsAtOnce)
{
    auto buffer = driver.CreatePCMStaticBuffer({}, PCMFORMAT{2, 44100, 16});
    // With no frames to play the sound is over as soon as it starts, without a Render in between.
    buffer->Play();
    EXPECT_FALSE(buffer->IsPlay());
    EXPECT_EQ(buffer->GetPosition(), 0);
}

TEST_F(DriverTest, StreamRefilledEveryPassPlaysSeamlesslyAcrossTheRing)
{
    // 5 s of audio through a 2 s ring, one pass per 441 frames.
    const auto pcm = Counting(44100 * 5);
    auto* decoder = new MemoryDecoder(pcm, 2, 44100, 16);
    auto buffer = driver.CreatePCMStreamBuffer(boost::shared_ptr<ISoundDecoder>(decoder));
    // Half a second, 88200 bytes, is read when the buffer is created, before Play.
    EXPECT_EQ(decoder->reads.front(), 88200);
    buffer->SetVolume(10000);
    buffer->Play();
    std::vector<std::int16_t> heard;
    // The second condition only keeps a stream that never ends from looping forever. It compares
    // samples with bytes, so it allows 10 s for the 5 s of sound.
    while (buffer->IsPlay() && heard.size() < pcm.size())
    {
        // Render uses up 10 ms of the ring, then Update gets its turn to refill it, as in one pass
        // of the sound thread.
        const auto out = Render(441);
        heard.insert(heard.end(), out.begin(), out.end());
        buffer->Update(10);
    }
    ASSERT_GE(heard.size() * 2, pcm.size());
    EXPECT_EQ(0, std::memcmp(heard.data(), pcm.data(), pcm.size()));
    // Played out: the buffer stops, the decoder is back at the start with half a second pre-filled.
    for (int i = 0; i < 10 && buffer->IsPlay(); ++i)
    {
        Render(441);
        buffer->Update(10);
    }
    EXPECT_FALSE(buffer->IsPlay());
    EXPECT_EQ(decoder->seeks.back(), 0);
    EXPECT_EQ(decoder->GetPosition(), 88200);
    EXPECT_EQ(buffer->GetPosition(), 0);
}

TEST_F(DriverTest, StreamCursorAndPositionAdvanceByTheFramesConsumed)
{
    auto buffer = driver.CreatePCMStreamBuffer(
        boost::shared_ptr<ISoundDecoder>(new MemoryDecoder(Counting(44100 * 3), 2, 44100, 16)));
    auto& pcm = dynamic_cast<ISoundBufferPCM&>(*buffer);
    buffer->Play();
    // 4410 frames are 100 ms or 17640 bytes. The position follows what was rendered, even before
    // Update has run.
    Render(4410);
    EXPECT_EQ(pcm.GetPositionByte(), 4410u * 4);
    EXPECT_EQ(buffer->GetPosition(), 100);
    buffer->Update(100);
    Render(441);
    // Update refills but does not move the position: only the 441 new frames count, which makes
    // 4851 frames or 110 ms.
    EXPECT_EQ(buffer->GetPosition(), 110);
    EXPECT_EQ(pcm.GetCurrentSample(), 4851);
}

TEST_F(DriverTest, LoopingStreamContinuesFromTheLoopPointWithoutAGap)
{
    // 3 s of sound looping from 1 s.
    const auto pcm = Counting(44100 * 3);
    auto* decoder = new MemoryDecoder(pcm, 2, 44100, 16);
    auto buffer = driver.CreatePCMStreamBuffer(boost::shared_ptr<ISoundDecoder>(decoder));
    buffer->SetLoop(true);
    // The loop point is cut to whole seconds as well, so 1500 means 1 s.
    buffer->SetLoopPosition(1500);
    buffer->SetVolume(10000);
    buffer->Play();
    std::vector<std::int16_t> heard;
    for (int pass = 0; pass < 800; ++pass)
    {
        const auto out = Render(441);
        heard.insert(heard.end(), out.begin(), out.end());
        buffer->Update(10);
    }
    // 352800 frames heard: 3 s, then laps of 2 s from 1 s.
    for (std::size_t frame = 0; frame < heard.size() / 2; frame += 97)
    {
        // Up to frame 132300 the source runs straight through; there it goes back to 44100, and a
        // lap later, at 220500, it is at 44100 once more.
        const std::size_t source = frame < 132300 ? frame : 44100 + (frame - 132300) % 88200;
        ASSERT_EQ(heard[2 * frame], static_cast<std::int16_t>(source % 30000)) << frame;
    }
    EXPECT_TRUE(buffer->IsPlay());
    // The position repeats within the loop, lap after lap: 352800 frames = 8 s.
    EXPECT_EQ(buffer->GetPosition(), 2000);
}

TEST_F(DriverTest, ShortReadAfterTheLoopSeekLeavesSilence)
{
    // Loop position beyond the end: the second read delivers nothing.
    auto* decoder = new MemoryDecoder(Counting(44100), 2, 44100, 16);
    auto buffer = driver.CreatePCMStreamBuffer(boost::shared_ptr<ISoundDecoder>(decoder));
    buffer->SetLoop(true);
    buffer->SetLoopPosition(5000);
    buffer->SetVolume(10000);
    buffer->Play();
    std::vector<std::int16_t> heard;
    // 150 passes are 66150 frames, half a second past the end of the sound, so that the part after
    // the end is heard too.
    for (int pass = 0; pass < 150; ++pass)
    {
        const auto out = Render(441);
        heard.insert(heard.end(), out.begin(), out.end());
        buffer->Update(10);
    }
    // Frame 44099 is the last one of the sound; from 44100 on there must be zeros, not old data
    // from the ring.
    EXPECT_EQ(heard[2 * 44099], 44099 % 30000);
    EXPECT_EQ(heard[2 * 44100], 0);
    EXPECT_EQ(heard[2 * 60000], 0);
    // The decoder clamps its position but lists the offset as asked for, so the seek to 5 s can be
    // found although the data is 1 s long.
    EXPECT_NE(std::find(decoder->seeks.begin(), decoder->seeks.end(), 5 * 176400), decoder->seeks.end());
}

TEST_F(DriverTest, EightBitStreamIsSilentAfterItsEnd)
{
    // 0.1 s of a quiet 8-bit tone, then what the stream fills in after its end, played once and looping
    // from a loop point the second read cannot reach.
    for (const bool loop : {false, true})
    {
        SCOPED_TRACE(loop ? "loop point beyond the end" : "played once");
        std::vector<std::uint8_t> pcm(4410);
        // Unsigned 8-bit sound is silent at 0x80, so these values swing 16 above and below it.
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<std::uint8_t>(i % 2 ? 0x90 : 0x70);
        auto buffer = driver.CreatePCMStreamBuffer(
            boost::shared_ptr<ISoundDecoder>(new MemoryDecoder(pcm, 1, 44100, 8)));
        buffer->SetLoop(loop);
        buffer->SetLoopPosition(100000);
        buffer->SetVolume(10000);
        buffer->Play();
        std::vector<std::int16_t> heard;
        for (int pass = 0; pass < 30; ++pass)
        {
            const auto out = Render(441);
            heard.insert(heard.end(), out.begin(), out.end());
            buffer->Update(10);
        }
        ASSERT_GE(heard.size(), 2u * 13230);
        EXPECT_NE(heard[2 * 100], 0);
        int lowest = 0;
        // A fill with zero bytes would be the lowest 8-bit level and not silence, and would show
        // up here as strongly negative samples. The first 10 frames after the end are left out.
        for (std::size_t frame = 4410 + 10; frame < 13230; ++frame)
            lowest = std::min<int>(lowest, heard[2 * frame]);
        EXPECT_EQ(lowest, 0);
        buffer->Stop();
    }
}

TEST_F(DriverTest, StreamSetPositionSeeksInWholeSeconds)
{
    auto* decoder = new MemoryDecoder(Counting(44100 * 4), 2, 44100, 16);
    auto buffer = driver.CreatePCMStreamBuffer(boost::shared_ptr<ISoundDecoder>(decoder));
    buffer->Play();
    // The stream is already playing with its start pre-filled; the seek has to replace that sound
    // too, or the next frame would still come from the beginning.
    buffer->SetPosition(2500);
    EXPECT_EQ(decoder->seeks.back(), 176400 * 2);
    EXPECT_TRUE(buffer->IsPlay());
    EXPECT_EQ(buffer->GetPosition(), 2000);
    buffer->SetVolume(10000);
    const auto out = Render(1);
    // Second 2 begins at frame 88200, whose left sample is 28200.
    EXPECT_EQ(out[0], (88200 % 30000));
}

TEST_F(DriverTest, AStallLongerThanTheRingKeepsTheStreamInStep)
{
    // 10 s of sound; the sound thread stalls for 3 s after one second.
    const auto pcm = Counting(44100 * 10);
    auto buffer =
        driver.CreatePCMStreamBuffer(boost::shared_ptr<ISoundDecoder>(new MemoryDecoder(pcm, 2, 44100, 16)));
    buffer->SetVolume(10000);
    buffer->Play();
    for (int pass = 0; pass < 100; ++pass)
    {
        Render(441);
        buffer->Update(10);
    }
    // Three seconds without an Update are more than the ring of 2 s holds. Its play cursor alone
    // cannot tell 4 s from 2 s, so whole laps have to be counted for the position to be right.
    Render(44100 * 3);
    EXPECT_EQ(buffer->GetPosition(), 4000);
    // The late Update must skip the sound that was missed, not carry on where the last refill
    // ended, and must not count the time twice.
    buffer->Update(3000);
    EXPECT_EQ(buffer->GetPosition(), 4000);
    // After the stall the audio continues from where the clock is.
    const auto out = Render(441);
    // Second 4 starts at frame 176400, so the sample is 26400, and the last frame of the pass is
    // 440 higher.
    EXPECT_EQ(out[0], static_cast<std::int16_t>((44100 * 4) % 30000));
    EXPECT_EQ(out[2 * 440], static_cast<std::int16_t>((44100 * 4 + 440) % 30000));
}

TEST_F(DriverTest, DriverReportListsTheOutputAndTheRates)
{
    // The whole text is compared, with its tabs and line ends; the 66 dashes follow the title
    // without a break.
    const std::string report = String::ToSJIS(driver.GetDriverInfo());
    EXPECT_EQ(report,
              "Sound Caps" + std::string(66, '-') +
                  "\r\nDriver\r\n\ttest\tTest sound output\r\nSampleRate\r\n\tmin 100 max 200000\r\n");
}

TEST(DriverFallbackTest, ADeviceThatFailsToOpenLeavesAWarningAndTheNullSink)
{
    vexatest::CapturedWarnings warnings;
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        // No output kind is given here, unlike in the fixture, so the driver goes to SDL, which
        // reads the variable set above.
        CSoundCardDriverDS8 driver;
        driver.Initialize(PCMFORMAT{2, 44100, 16});
        EXPECT_EQ(driver.GetDevice().GetOutputKind(), platform::dsound::OutputKind::Null);
        // Without a device the driver still makes buffers, so the callers need no special case.
        auto buffer = driver.CreatePCMStaticBuffer(std::vector<unsigned char>(400), PCMFORMAT{2, 44100, 16});
        EXPECT_TRUE(buffer);
    }
    // The variable belongs to the whole process; it is put back, or removed if it was not set, so
    // that later tests find it as it was.
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    const auto lines = warnings.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("sound device"), std::string::npos);
}
