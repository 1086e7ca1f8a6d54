/*
 * Checks WAVE files byte by byte and Ogg files by decoding them again. WAVE output is compared as
 * hex text, including chunks whose stated size is deliberately false. Ogg output is lossy, so
 * DecodeOgg reads it from memory with vorbisfile, and the test compares layout, comments and
 * sample count exactly but the signal only by its average level.
 */
#include "tools/soundwriter/SoundWriter.h"

#include "fixtures/TestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vorbis/vorbisfile.h>

namespace
{
// The Ogg file read back with vorbisfile: layout, comments and decoded samples.
struct Decoded
{
    int channels = 0;
    long rate = 0;
    std::vector<std::string> comments;
    std::vector<std::int16_t> samples;
};

// The read position in a string that it does not own; the string must outlive the decoding.
struct Memory
{
    const std::string* bytes;
    std::size_t at = 0;
};

bool DecodeOgg(const std::string& bytes, Decoded& out)
{
    Memory memory{&bytes};
    // Only reading is provided. Without a seek function vorbisfile treats the source as a stream
    // and decodes it from front to back.
    ov_callbacks callbacks{};
    callbacks.read_func = [](void* to, std::size_t size, std::size_t count, void* source) -> std::size_t
    {
        auto* m = static_cast<Memory*>(source);
        const std::size_t n = std::min(size * count, m->bytes->size() - m->at);
        std::memcpy(to, m->bytes->data() + m->at, n);
        m->at += n;
        // Like fread, returns the number of items and not bytes; 0 tells vorbisfile that the data
        // has ended.
        return size ? n / size : 0;
    };
    OggVorbis_File file;
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0)
        return false;
    const vorbis_info* info = ov_info(&file, -1);
    out.channels = info->channels;
    out.rate = info->rate;
    const vorbis_comment* comment = ov_comment(&file, -1);
    for (int i = 0; i < comment->comments; ++i)
        out.comments.emplace_back(comment->user_comments[i],
                                  static_cast<std::size_t>(comment->comment_lengths[i]));
    char buffer[4096];
    int section = 0;
    long n = 0;
    // Asks for little-endian, 16-bit, signed samples. The return value is a count of bytes, 0 at
    // the end and negative on an error, so the function succeeds only if the loop ended with 0.
    while ((n = ov_read(&file, buffer, sizeof(buffer), 0, 2, 1, &section)) > 0)
    {
        const std::size_t at = out.samples.size();
        out.samples.resize(at + static_cast<std::size_t>(n) / 2);
        std::memcpy(out.samples.data() + at, buffer, static_cast<std::size_t>(n) / 2 * 2);
    }
    ov_clear(&file);
    return n == 0;
}
} // namespace

TEST(SoundWriterTest, WaveBytes)
{
    struct Case
    {
        soundwriter::Sound sound;
        int bits;
        const char* hex;
    };
    // In 8 bits the samples are unsigned: -32768, 0 and 32767 become 00, 80 and FF. Three data
    // bytes need a padding byte, which the RIFF size 28 (40) includes but the data size 3 does
    // not.
    const Case cases[] = {
        {{1, 8000, {-32768, 0, 32767}},
         8,
         "52 49 46 46 28 00 00 00 57 41 56 45 66 6D 74 20 10 00 00 00 01 00 01 00 40 1F 00 00 40 1F 00 00 "
         "01 00 08 00 64 61 74 61 03 00 00 00 00 80 FF 00"},
        {{2, 44100, {1, -2, 256, 0x7FFF}},
         16,
         "52 49 46 46 2C 00 00 00 57 41 56 45 66 6D 74 20 10 00 00 00 01 00 02 00 44 AC 00 00 10 B1 02 00 "
         "04 00 10 00 64 61 74 61 08 00 00 00 01 00 FE FF 00 01 FF 7F"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vexatest::ToHex(soundwriter::EncodeWAVE(c.sound, c.bits)), c.hex);
}

TEST(SoundWriterTest, WaveChunksKeepForgedSizesAndPadding)
{
    // A size of -1 stands for the real length, while 99 is written as given (63) in front of a
    // single byte. The RIFF size 21 (33) counts the bytes present and ignores the false 99.
    const std::string file = soundwriter::EncodeWAVEChunks(
        {{"abcd", "xyz", true, -1}, {"efgh", "q", false, 99}, {"data", "", true, -1}});
    EXPECT_EQ(vexatest::ToHex(file),
              "52 49 46 46 21 00 00 00 57 41 56 45 61 62 63 64 03 00 00 00 78 79 7A 00 "
              "65 66 67 68 63 00 00 00 71 64 61 74 61 00 00 00 00");
}

TEST(SoundWriterTest, RefusesLayoutsItCannotWrite)
{
    // In order: three channels, 24 bits, three samples that do not fill two channels evenly, and
    // no channels at all.
    EXPECT_THROW(soundwriter::EncodeWAVE({3, 44100, {0, 0, 0}}), std::runtime_error);
    EXPECT_THROW(soundwriter::EncodeWAVE({1, 44100, {0}}, 24), std::runtime_error);
    EXPECT_THROW(soundwriter::EncodeWAVE({2, 44100, {0, 0, 0}}), std::runtime_error);
    EXPECT_THROW(soundwriter::EncodeOgg({0, 44100, {}}), std::runtime_error);
}

TEST(SoundWriterTest, OggDecodesToItsLayoutCommentsAndSignal)
{
    soundwriter::Sound sound;
    sound.channels = 2;
    sound.rate = 22050;
    for (int i = 0; i < 11025; ++i) // a quarter-level square wave on the left, silence on the right
        sound.samples.insert(sound.samples.end(), {std::int16_t((i / 50) % 2 ? 8000 : -8000), 0});
    soundwriter::OggOptions options;
    options.comments = {{"LOOPSTART", "1234"}, {"TITLE", "tone"}};
    const std::string file = soundwriter::EncodeOgg(sound, options);
    EXPECT_EQ(file, soundwriter::EncodeOgg(sound, options)); // deterministic
    Decoded d;
    ASSERT_TRUE(DecodeOgg(file, d));
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.rate, 22050);
    EXPECT_EQ(d.comments, (std::vector<std::string>{"LOOPSTART=1234", "TITLE=tone"}));
    ASSERT_EQ(d.samples.size(), sound.samples.size());
    double left = 0, right = 0;
    for (std::size_t i = 0; i < d.samples.size(); i += 2)
        left += std::abs(d.samples[i]), right += std::abs(d.samples[i + 1]);
    // The sums run over 11025 frames. The left mean may fall from 8000 because of the lossy
    // coding, and the silent side may pick up a little noise.
    EXPECT_GT(left / 11025, 6000);
    EXPECT_LT(right / 11025, 300);

    soundwriter::OggOptions other = options;
    other.serial = 7;
    EXPECT_NE(soundwriter::EncodeOgg(sound, other), file);
}
