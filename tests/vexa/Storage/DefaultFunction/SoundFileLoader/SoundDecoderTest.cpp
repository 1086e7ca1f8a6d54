// The WAVE and Ogg Vorbis decoders over files written by the test.

#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderOggVorbis.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderWave.h"

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "support/SoundFixtures.h"
#include "tools/soundwriter/SoundWriter.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Vexa;
using soundwriter::WaveChunk;
using soundwriter::WaveFormatBody;

namespace
{
mstring A(const char* text)
{
    return String::FromASCII(text);
}

// The values climb by 7 and wrap at 256: 3, 10, 17 and so on, with index 36 giving 255 and index
// 37 giving 6. As 7 is odd, no value returns within 256 bytes, so data read from a slightly wrong
// offset doesn't match.
std::string Counting(int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s.push_back(static_cast<char>(i * 7 + 3));
    return s;
}

std::string ReadAll(ISoundDecoder& decoder)
{
    // The 100 spare bytes let a decoder that delivers more than its stated length show up as a
    // longer string. A single Read from the current position has to deliver everything.
    std::string out(static_cast<std::size_t>(decoder.GetLength()) + 100, '\0');
    const int n = decoder.Read(out.data(), static_cast<int>(out.size()));
    // A negative count becomes an empty string instead of a huge size.
    out.resize(static_cast<std::size_t>(std::max(0, n)));
    return out;
}

// The directory is declared before the decoder, so it is in place when the decoder is built and is
// destroyed only after it.
class WaveTest : public ::testing::Test
{
protected:
    void Write(const std::string& bytes) { vexatest::WriteFile(dir / "s.wav", bytes); }

    vexatest::ScopedWorkingDir dir;
    CSoundDecoderWave decoder;
};
} // namespace

TEST_F(WaveTest, PlainPcmGivesItsFormatAndBytesAsStored)
{
    const std::string pcm = Counting(4000);
    Write(soundwriter::EncodePCMWAVE(2, 44100, 16, pcm));
    decoder.Open(A("s.wav"));
    EXPECT_EQ(decoder.GetChannels(), 2);
    EXPECT_EQ(decoder.GetSamplesPerSecond(), 44100);
    EXPECT_EQ(decoder.GetBitsPerSample(), 16);
    EXPECT_EQ(decoder.GetLength(), 4000);
    EXPECT_EQ(decoder.GetPosition(), 0);
    EXPECT_EQ(ReadAll(decoder), pcm);
    // At the end of the data Read returns 0 without touching the buffer, which is why a null
    // pointer will do.
    EXPECT_EQ(decoder.Read(nullptr, 10), 0);

    // 1000 bytes asked 200 before the end give 200.
    decoder.Seek(3800, 0);
    std::string part(1000, '\0');
    EXPECT_EQ(decoder.Read(part.data(), 1000), 200);
    EXPECT_EQ(part.substr(0, 200), pcm.substr(3800));
    // Close puts the length and the format back to zero.
    decoder.Close();
    EXPECT_EQ(decoder.GetLength(), 0);
    EXPECT_EQ(decoder.GetChannels(), 0);
}

TEST_F(WaveTest, ChunkLayoutsThatReadCorrectly)
{
    const std::string pcm = Counting(300);
    struct Case
    {
        const char* name;
        std::string file;
        int length;
    };
    // With one channel of 8 bits each byte is a whole frame, so any cut of the data still ends on
    // a frame boundary.
    const std::string fmt = WaveFormatBody(1, 22050, 8);
    std::string extensible = WaveFormatBody(2, 44100, 16, 0xFFFE);
    // The length is passed explicitly because the text contains zero bytes, and a string built
    // from the pointer alone would stop at the first one.
    extensible += std::string(
        "\x16\x00\x10\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71",
        24);
    // Data sizes beyond the file, even one too large for an int, are cut to the bytes that are
    // there. In the truncated case 44 bytes are headers: 12 for RIFF, 8 + 16 for fmt and 8 for the
    // data header, so 120 bytes of samples remain.
    const std::vector<Case> cases = {
        {"LIST between fmt and data",
         soundwriter::EncodeWAVEChunks({{"fmt ", fmt}, {"LIST", "INFOISFT\x04\0\0\0test"}, {"data", pcm}}),
         300},
        {"odd chunk with its pad byte",
         soundwriter::EncodeWAVEChunks({{"fmt ", fmt}, {"junk", "abc"}, {"data", pcm}}), 300},
        {"data before fmt", soundwriter::EncodeWAVEChunks({{"data", pcm}, {"fmt ", fmt}}), 300},
        {"18-byte fmt", soundwriter::EncodeWAVEChunks({{"fmt ", fmt + std::string(2, '\0')}, {"data", pcm}}),
         300},
        {"extensible PCM", soundwriter::EncodeWAVEChunks({{"fmt ", extensible}, {"data", pcm}}), 300},
        {"data size beyond the file",
         soundwriter::EncodeWAVEChunks({{"fmt ", fmt}, {"data", pcm, true, 100000}}), 300},
        {"huge data size", soundwriter::EncodeWAVEChunks({{"fmt ", fmt}, {"data", pcm, true, 0xFFFFFFF0ll}}),
         300},
        {"truncated data", soundwriter::EncodeWAVEChunks({{"fmt ", fmt}, {"data", pcm}}).substr(0, 44 + 120),
         120},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write(c.file);
        // One decoder opens all the files with no Close between them, so each Open has to replace
        // what the previous file left.
        decoder.Open(A("s.wav"));
        EXPECT_EQ(decoder.GetLength(), c.length);
        EXPECT_EQ(ReadAll(decoder), pcm.substr(0, static_cast<std::size_t>(c.length)));
    }
}

TEST_F(WaveTest, FilesThatAreNotUsablePcmThrowNotAWaveFile)
{
    const std::string pcm = Counting(64);
    // This differs in a single extension byte from the extensible format accepted in the test
    // above, so the tag 0xFFFE alone can't decide whether a file is usable.
    std::string extensibleFloat = WaveFormatBody(2, 44100, 16, 0xFFFE);
    extensibleFloat += std::string(
        "\x16\x00\x10\x00\x03\x00\x00\x00\x03\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71",
        24);
    // Chunks start on even offsets, so a reader skips 4 bytes for this 3-byte body. Without the
    // pad byte it lands one byte inside the next chunk's name and never finds the data.
    std::string unpadded = soundwriter::EncodeWAVEChunks(
        {{"fmt ", WaveFormatBody(2, 44100, 16)}, {"junk", "abc", false}, {"data", pcm}});
    struct Case
    {
        const char* name;
        std::string file;
    };
    // Most entries keep a valid file and spoil one property. The 3000-byte chunk moves the data
    // header to offset 12 + 24 + 8 + 3000 = 3044, beyond the first 2048 bytes. The size 0xFFFFFFFF
    // would wrap a 32-bit offset, so it must end the search and not send it backwards.
    const std::vector<Case> cases = {
        {"no RIFF",
         "RIFX" + soundwriter::EncodeWAVEChunks({{"fmt ", WaveFormatBody(2, 44100, 16)}}).substr(4)},
        {"not WAVE", soundwriter::EncodeWAVEChunks({}).replace(8, 4, "AVI ")},
        {"empty file", ""},
        {"no data chunk", soundwriter::EncodeWAVEChunks({{"fmt ", WaveFormatBody(2, 44100, 16)}})},
        {"no fmt chunk", soundwriter::EncodeWAVEChunks({{"data", pcm}})},
        {"float samples",
         soundwriter::EncodeWAVEChunks({{"fmt ", WaveFormatBody(2, 44100, 32, 3)}, {"data", pcm}})},
        {"MP3 tag",
         soundwriter::EncodeWAVEChunks({{"fmt ", WaveFormatBody(2, 44100, 16, 0x55)}, {"data", pcm}})},
        {"extensible float", soundwriter::EncodeWAVEChunks({{"fmt ", extensibleFloat}, {"data", pcm}})},
        {"three channels",
         soundwriter::EncodeWAVEChunks({{"fmt ", WaveFormatBody(3, 44100, 16)}, {"data", pcm}})},
        {"24 bits", soundwriter::EncodeWAVEChunks({{"fmt ", WaveFormatBody(2, 44100, 24)}, {"data", pcm}})},
        {"rate 0", soundwriter::EncodeWAVEChunks({{"fmt ", WaveFormatBody(2, 0, 16)}, {"data", pcm}})},
        {"short fmt", soundwriter::EncodeWAVEChunks(
                          {{"fmt ", WaveFormatBody(2, 44100, 16).substr(0, 10)}, {"data", pcm}})},
        {"chunks beyond 2048 bytes",
         soundwriter::EncodeWAVEChunks(
             {{"fmt ", WaveFormatBody(2, 44100, 16)}, {"big ", std::string(3000, 'x')}, {"data", pcm}})},
        {"huge chunk size",
         soundwriter::EncodeWAVEChunks(
             {{"fmt ", WaveFormatBody(2, 44100, 16)}, {"big ", "", true, 0xFFFFFFFFll}, {"data", pcm}})},
        {"odd chunk without its pad byte", unpadded},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write(c.file);
        try
        {
            decoder.Open(A("s.wav"));
            ADD_FAILURE() << "no exception";
        }
        catch (const CException& e)
        {
            // The whole message is compared, so a case that fails for some other reason, such as
            // an error in reading the file, doesn't pass.
            EXPECT_EQ(e.GetMessage(), Mstr("waveファイルでありません"));
            EXPECT_EQ(String::ToSJIS(e.GetSourcePath()),
                      ".\\Storage\\DefaultFunction\\SoundFileLoader\\CSoundDecoderWave");
        }
    }
}

TEST_F(WaveTest, AMissingFileFailsInTheFileReader)
{
    EXPECT_THROW(decoder.Open(A("none.wav")), CException);
    // After a failed Open the decoder can still be asked to read and gives nothing.
    EXPECT_EQ(decoder.Read(nullptr, 0), 0);
}

namespace
{
class OggTest : public ::testing::Test
{
protected:
    vexatest::ScopedWorkingDir dir;
    CSoundDecoderOggVorbis decoder;
};
} // namespace

TEST_F(OggTest, TwoSecondsOfStereoDecodeToSixteenBitsWithTheirLength)
{
    const auto samples = vexatest::Sine(2, 44100, 88200, 441.0, 0.5);
    vexatest::WriteFile(dir / "m.ogg", soundwriter::EncodeOgg({2, 44100, samples}));
    decoder.Open(A("m.ogg"));
    EXPECT_EQ(decoder.GetChannels(), 2);
    EXPECT_EQ(decoder.GetSamplesPerSecond(), 44100);
    EXPECT_EQ(decoder.GetBitsPerSample(), 16);
    // One second is 44100 frames of 4 bytes, or 176400 bytes.
    EXPECT_EQ(decoder.GetLength(), 2 * 176400);
    const std::string pcm = ReadAll(decoder);
    // The copy and the loop below rely on this size, so the test stops here if it is wrong.
    ASSERT_EQ(pcm.size(), 352800u);
    // Lossy, but the level and the shape survive.
    std::vector<std::int16_t> decoded(pcm.size() / 2);
    std::memcpy(decoded.data(), pcm.data(), pcm.size());
    double error = 0, energy = 0;
    // Both arrays interleave left and right, so equal indexes mean the same sample. The first and
    // last 2000 values, 1000 frames, are left out.
    for (std::size_t i = 2000; i < decoded.size() - 2000; ++i)
    {
        error += std::pow(decoded[i] - samples[i], 2);
        energy += std::pow(samples[i], 2);
    }
    // The squared error may be at most a hundredth of the signal's energy. The tone has a period
    // of 100 frames, so even a shift of two frames would give about 0.016 and fail.
    EXPECT_LT(error / energy, 0.01);
    EXPECT_EQ(decoder.Read(decoded.data(), 100), 0);
}

TEST_F(OggTest, SeekGoesToTheSampleOfTheByteOffset)
{
    const auto samples = vexatest::Sine(2, 44100, 88200, 300.0, 0.3);
    vexatest::WriteFile(dir / "m.ogg", soundwriter::EncodeOgg({2, 44100, samples}));
    decoder.Open(A("m.ogg"));
    decoder.Seek(176400, 0);
    EXPECT_EQ(decoder.GetPosition(), 176400);
    // A second argument of 1 counts from the end, not from the current position: 352800 - 4000 is
    // 348800, whereas a relative seek would land on 172400.
    decoder.Seek(-4000, 1);
    EXPECT_EQ(decoder.GetPosition(), 352800 - 4000);
    std::string tail(8000, '\0');
    // Only 4000 bytes are left, so a request for 8000 comes back short.
    EXPECT_EQ(decoder.Read(tail.data(), 8000), 4000);
    decoder.Seek(0, 0);
    EXPECT_EQ(decoder.GetPosition(), 0);
}

TEST_F(OggTest, MonoFileKeepsItsRateAndChannels)
{
    vexatest::WriteFile(dir / "v.ogg",
                        soundwriter::EncodeOgg({1, 22050, vexatest::Sine(1, 22050, 11025, 200.0, 0.4)}));
    decoder.Open(A("v.ogg"));
    EXPECT_EQ(decoder.GetChannels(), 1);
    EXPECT_EQ(decoder.GetSamplesPerSecond(), 22050);
    // 11025 frames of one 16-bit channel are 22050 bytes; that this equals the sample rate is
    // chance.
    EXPECT_EQ(decoder.GetLength(), 22050);
}

TEST_F(OggTest, EmptyAndDamagedFilesThrowAClearError)
{
    const std::string good = soundwriter::EncodeOgg({2, 44100, vexatest::Sine(2, 44100, 4410, 300.0, 0.3)});
    std::string damaged = good;
    // XOR with a nonzero value changes every byte it touches. The first 30 bytes stay as they are,
    // so the file still begins like an Ogg file and the fault has to be found further in.
    for (std::size_t i = 30; i < 200 && i < damaged.size(); ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    // The first Ogg page has 28 header bytes and the 30-byte identification header, so a cut at 60
    // leaves that page whole and the remaining Vorbis headers missing.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not Ogg", std::string(5000, 'x')},
        {"damaged headers", damaged},
        {"cut in the headers", good.substr(0, 60)}};
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        vexatest::WriteFile(dir / "bad.ogg", bytes);
        EXPECT_THROW(decoder.Open(A("bad.ogg")), CException);
        EXPECT_EQ(decoder.GetLength(), 0);
        // The string serves only as a buffer here; the cases hold their own copy of the damaged
        // bytes.
        EXPECT_EQ(decoder.Read(damaged.data(), 10), 0);
    }
}

TEST_F(OggTest, DamageInTheAudioIsRefusedAtOpen)
{
    // The libraries cannot be trusted with damaged pages (some crash the process), so a file whose
    // audio is damaged is refused whole, with nothing read.
    const std::string good = soundwriter::EncodeOgg({2, 44100, vexatest::Sine(2, 44100, 44100, 300.0, 0.3)});
    // The Vorbis headers stay intact, so a check of the headers alone would let this file through.
    std::string damaged = good;
    // The headers take the first few kilobytes; damage the audio pages behind them.
    for (std::size_t i = good.size() * 3 / 4; i < good.size() * 3 / 4 + 400; ++i)
        damaged[i] = static_cast<char>(i * 31);
    vexatest::WriteFile(dir / "d.ogg", damaged);
    EXPECT_THROW(decoder.Open(A("d.ogg")), CException);
    std::string out(40000, '\0');
    EXPECT_EQ(decoder.Read(out.data(), 40000), 0);
}
