// Damaged and crafted Ogg Vorbis files are refused with a clear error before the libraries see them,
// and good files next to them still decode. The crafted cases are files the fuzzer made the libraries
// crash with: a good file of the test encoder with one setup-header byte changed (the codebook then
// makes no prefix code; the library's set-up fails, and the decode after a seek divides by zero).
#include "vexa/Storage/DefaultFunction/SoundFileLoader/OggVorbisCheck.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderOggVorbis.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/SoundFileLoader.h"

#include "fixtures/Checksums.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "support/SoundFixtures.h"
#include "tools/soundwriter/SoundWriter.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

using namespace Vexa;

namespace
{
std::string Ogg(int channels, int rate, const std::vector<std::int16_t>& samples, float quality = 0.4f)
{
    soundwriter::OggOptions options;
    options.quality = quality;
    return soundwriter::EncodeOgg({channels, rate, samples}, options);
}

mstring A(const char* text)
{
    return String::FromASCII(text);
}

std::string Short()
{
    return Ogg(1, 8000, vexatest::Sine(1, 8000, 300, 300, 0.9), -0.1f);
}
std::string Mono()
{
    return Ogg(1, 22050, vexatest::Sine(1, 22050, 4000, 440, 0.5));
}
std::string Stereo()
{
    return Ogg(2, 44100, vexatest::Sine(2, 44100, 9000, 660, 0.3), 0.1f);
}
// Long enough for several audio pages.
std::string Long()
{
    return Ogg(2, 44100, vexatest::Sine(2, 44100, 88200, 500, 0.3));
}

// Decodes as the engine does: read, seek to the middle, near the end and back, read again.
std::string Exercise(CSoundDecoderOggVorbis& decoder)
{
    std::string pcm(1 << 16, '\0');
    std::string out;
    const int length = decoder.GetLength();
    int n = decoder.Read(pcm.data(), static_cast<int>(pcm.size()));
    out.append(pcm.data(), static_cast<std::size_t>(n));
    decoder.Seek(length / 2, 0);
    decoder.Read(pcm.data(), 4096);
    decoder.Seek(-4096, 1);
    decoder.Read(pcm.data(), 4096);
    decoder.Seek(0, 0);
    out.clear();
    while ((n = decoder.Read(pcm.data(), static_cast<int>(pcm.size()))) > 0)
        out.append(pcm.data(), static_cast<std::size_t>(n));
    return out;
}

struct PageInfo
{
    std::size_t offset, length;
};

std::vector<PageInfo> Pages(const std::string& bytes)
{
    std::vector<PageInfo> pages;
    std::size_t at = 0;
    while (at + 27 <= bytes.size())
    {
        const std::size_t segments = static_cast<std::uint8_t>(bytes[at + 26]);
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += static_cast<std::uint8_t>(bytes[at + 27 + i]);
        pages.push_back({at, 27 + segments + body});
        at += 27 + segments + body;
    }
    return pages;
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(v >> (8 * i));
}

void Put64(std::string& bytes, std::size_t at, std::uint64_t v)
{
    Put32(bytes, at, static_cast<std::uint32_t>(v));
    Put32(bytes, at + 4, static_cast<std::uint32_t>(v >> 32));
}

// An empty page (no segments) of the file's stream.
std::string EmptyPage(const std::string& file, std::uint32_t sequence, std::uint64_t granule)
{
    std::string page = "OggS";
    page += '\0';
    page += '\0';
    page += std::string(8, '\0');
    Put64(page, 6, granule);
    page += file.substr(14, 4); // serial number
    page += std::string(4, '\0');
    Put32(page, 18, sequence);
    page += std::string(4, '\0'); // checksum, repaired by the caller
    page += '\0';
    return page;
}

struct Bad
{
    const char* name;
    std::function<std::string()> make;
};

// One setup-header byte of a good file changed (offset, the byte the encoder wrote, the new byte).
std::string Crafted(const std::string& good, std::size_t at, std::uint8_t was, std::uint8_t now)
{
    std::string bytes = good;
    EXPECT_EQ(static_cast<std::uint8_t>(bytes.at(at)), was) << "the encoder no longer writes this file";
    bytes[at] = static_cast<char>(now);
    return vexatest::RepairedOggPages(bytes);
}

const Bad BAD[] = {
    {"crafted codebook, crash on the decode after a seek", [] { return Crafted(Short(), 425, 0xBA, 0xEA); }},
    {"crafted codebook of a stereo file", [] { return Crafted(Stereo(), 810, 0x3C, 0x5B); }},
    {"crafted codebook, crash on the first read", [] { return Crafted(Mono(), 621, 0x38, 0x32); }},
    {"damaged audio page",
     []
     {
         std::string b = Long();
         const PageInfo last = Pages(b).back();
         b[last.offset + last.length - 10] ^= 0x55;
         return b;
     }},
    {"page of a second stream",
     []
     {
         std::string b = Long();
         Put32(b, Pages(b).back().offset + 14, 999);
         return vexatest::RepairedOggPages(b);
     }},
    {"page missing from the sequence",
     []
     {
         std::string b = Long();
         const auto pages = Pages(b);
         EXPECT_GE(pages.size(), 4u);
         b.erase(pages[pages.size() - 2].offset, pages[pages.size() - 2].length);
         return b;
     }},
    {"empty page of a negative granule position before the last (the seek looped for ever)",
     []
     {
         std::string b = Short();
         const PageInfo last = Pages(b).back();
         const std::uint32_t sequence = static_cast<std::uint32_t>(Pages(b).size()) - 1;
         Put32(b, last.offset + 18, sequence + 1);
         b.insert(last.offset, EmptyPage(b, sequence, static_cast<std::uint64_t>(-6124895493223874260LL)));
         return vexatest::RepairedOggPages(b);
     }},
    {"granule position going back",
     []
     {
         std::string b = Long();
         Put64(b, Pages(b).back().offset + 6, 1);
         return vexatest::RepairedOggPages(b);
     }},
    {"bytes after the last page", [] { return Long() + "OggS"; }},
    {"last page cut short", [] { return Long().substr(0, Long().size() - 5); }},
    {"setup header cut short",
     []
     {
         std::string b = Stereo();
         const auto pages = Pages(b);
         return b.substr(0, pages[1].offset + pages[1].length - 200);
     }},
};
} // namespace

TEST(OggVorbisCheckTest, GoodFilesPass)
{
    // The encoder's whole range of layouts: every quality picks other codebooks, floors and residues.
    for (const float quality : {-0.1f, 0.4f, 1.0f})
    {
        for (const int channels : {1, 2})
        {
            for (const int rate : {11025, 44100})
            {
                SCOPED_TRACE(std::to_string(quality) + " " + std::to_string(channels) + " " +
                             std::to_string(rate));
                const std::string good =
                    Ogg(channels, rate, vexatest::Sine(channels, rate, rate / 2, 440, 0.5), quality);
                EXPECT_EQ(
                    OggVorbisCheck::Check(reinterpret_cast<const std::uint8_t*>(good.data()), good.size()),
                    "");
            }
        }
    }
}

TEST(OggVorbisCheckTest, CraftedAndDamagedFilesAreRefusedAndAGoodSoundStillPlays)
{
    vexatest::ScopedWorkingDir dir;
    const std::string good = Stereo();
    vexatest::WriteFile(dir / "good.ogg", good);
    std::string expected;
    {
        CSoundDecoderOggVorbis decoder;
        decoder.Open(A("good.ogg"));
        expected = Exercise(decoder);
        ASSERT_EQ(expected.size(), 9000u * 4);
    }
    for (const Bad& bad : BAD)
    {
        SCOPED_TRACE(bad.name);
        vexatest::WriteFile(dir / "bad.ogg", bad.make());
        CSoundDecoderOggVorbis decoder;
        try
        {
            decoder.Open(A("bad.ogg"));
            Exercise(decoder);
            ADD_FAILURE() << "the file was not refused";
        }
        catch (const CException& e)
        {
            EXPECT_NE(String::ToSJIS(e.GetMessage()).find("bad.ogg"), std::string::npos);
        }
        EXPECT_EQ(decoder.Read(nullptr, 10), 0);
        EXPECT_THROW(LoadSoundStatic(A("bad.ogg"), {}), CException);

        // The same decoder, and a fresh one, play a good sound afterwards.
        decoder.Open(A("good.ogg"));
        EXPECT_EQ(Exercise(decoder), expected);
        CSoundDecoderOggVorbis fresh;
        fresh.Open(A("good.ogg"));
        EXPECT_EQ(Exercise(fresh), expected);
    }
}

TEST(OggVorbisCheckTest, HugeLastGranuleDoesNotLoseTheSound)
{
    // 3 s whose last page claims 2^61 samples and more: the length clamps, and the whole sound loads.
    vexatest::ScopedWorkingDir dir;
    const std::string good = Ogg(2, 44100, vexatest::Sine(2, 44100, 3 * 44100, 440, 0.3));
    for (const std::uint64_t granule :
         {std::uint64_t(1) << 61, std::uint64_t(1) << 62, (std::uint64_t(1) << 63) - 1})
    {
        SCOPED_TRACE(granule);
        std::string b = good;
        Put64(b, Pages(b).back().offset + 6, granule);
        vexatest::WriteFile(dir / "long.ogg", vexatest::RepairedOggPages(b));
        CSoundDecoderOggVorbis decoder;
        decoder.Open(A("long.ogg"));
        EXPECT_EQ(decoder.GetLength(), INT_MAX);
        decoder.Seek(-4000, 1);
        decoder.GetPosition();
        decoder.Seek(0, 0);
        const auto result = LoadSoundStatic(A("long.ogg"), {});
        const auto& data = *boost::dynamic_pointer_cast<LoadSoundStaticReturn>(result)->data;
        EXPECT_GE(data.size(), 3u * 44100 * 4);
    }
}
