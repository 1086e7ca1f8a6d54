// Storage functions 4 and 5: the decoder chosen by the file name's extension, the whole-file decode,
// the open stream, and failures that leave their request failed while the storage thread goes on.

#include "vexa/Storage/DefaultFunction/SoundFileLoader/SoundFileLoader.h"

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "support/SoundFixtures.h"
#include "tools/soundwriter/SoundWriter.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Storage/CStorage.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderOggVorbis.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderWave.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace Vexa;

namespace
{
mstring A(const char* text)
{
    return String::FromASCII(text);
}

// The member pcm keeps the exact sample bytes of the stereo WAVE file, so a test can compare a
// load with what was written.
class SoundFileLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "se" / "system");
        // The dot in this folder name is there to mislead a search for the extension that doesn't
        // stop at the path separator.
        std::filesystem::create_directories(dir / "bgm.v2");
        pcm = vexatest::Pcm16(vexatest::Sine(2, 44100, 4410, 441.0, 0.5));
        vexatest::WriteFile(dir / "se" / "system" / "se0102000.wav",
                            soundwriter::EncodePCMWAVE(2, 44100, 16, pcm));
        vexatest::WriteFile(dir / "bgm.v2" / "track.wav",
                            soundwriter::EncodePCMWAVE(1, 22050, 8, "\x80\x81\x82\x83"));
        // The name is in capitals while tests load it as bgm01.ogg and BGM01.ogg, so both the
        // choice of decoder and the file lookup have to ignore case.
        vexatest::WriteFile(dir / "BGM01.OGG",
                            soundwriter::EncodeOgg({2, 44100, vexatest::Sine(2, 44100, 22050, 300.0, 0.4)}));
        // This file exists, so a request for it fails because of its extension and not because it
        // is missing.
        vexatest::WriteFile(dir / "readme.txt", "text");
    }

    vexatest::ScopedWorkingDir dir;
    std::string pcm;
};
} // namespace

TEST_F(SoundFileLoaderTest, TheFileNamesExtensionChoosesTheDecoder)
{
    // The decoder is a temporary that lives until the end of the statement, long enough for the
    // cast on its raw pointer.
    EXPECT_TRUE(dynamic_cast<CSoundDecoderWave*>(CreateSoundDecoder(A("se\\system\\se0102000.wav")).get()));
    EXPECT_TRUE(dynamic_cast<CSoundDecoderOggVorbis*>(CreateSoundDecoder(A("BGM01.OGG")).get()));
    // A dot in a folder name does not count.
    EXPECT_TRUE(dynamic_cast<CSoundDecoderWave*>(CreateSoundDecoder(A("bgm.v2\\track.wav")).get()));
    // Only the last dot counts. No such file was written, so the decoder is chosen from the name
    // alone, without opening anything.
    EXPECT_TRUE(dynamic_cast<CSoundDecoderOggVorbis*>(CreateSoundDecoder(A("bgm\\a.b.ogg")).get()));
    // One name has its only dot in the folder part, one is the bare word wav without a dot, and
    // a.wave merely begins like a known extension.
    for (const char* name : {"readme.txt", "bgm.v2\\track", "noextension", "wav", "a.wave"})
        EXPECT_THROW(CreateSoundDecoder(A(name)), CException) << name;
}

TEST_F(SoundFileLoaderTest, StaticLoadDecodesTheWholeFile)
{
    auto result = boost::dynamic_pointer_cast<LoadSoundStaticReturn>(LoadSoundStatic(
        A("se\\system\\se0102000.wav"), boost::shared_ptr<StorageFunction::IFunctionParam>()));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->channels, 2);
    EXPECT_EQ(result->samplesPerSecond, 44100);
    EXPECT_EQ(result->bitsPerSample, 16);
    ASSERT_TRUE(result->data);
    EXPECT_EQ(std::string(result->data->begin(), result->data->end()), pcm);

    auto ogg = boost::dynamic_pointer_cast<LoadSoundStaticReturn>(
        LoadSoundStatic(A("bgm01.ogg"), boost::shared_ptr<StorageFunction::IFunctionParam>()));
    ASSERT_TRUE(ogg);
    // 22050 frames of two 16-bit channels give 88200 bytes.
    EXPECT_EQ(ogg->data->size(), 22050u * 4);
    EXPECT_EQ(ogg->bitsPerSample, 16);
}

TEST_F(SoundFileLoaderTest, StreamLoadHandsOverAnOpenDecoderAtTheStart)
{
    auto result = boost::dynamic_pointer_cast<LoadSoundStreamReturn>(
        LoadSoundStream(A("bgm.v2\\track.wav"), boost::shared_ptr<StorageFunction::IFunctionParam>()));
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->decoder);
    EXPECT_EQ(result->decoder->GetPosition(), 0);
    EXPECT_EQ(result->decoder->GetLength(), 4);
    EXPECT_EQ(result->decoder->GetChannels(), 1);
    char bytes[8] = {};
    // The file holds four one-byte samples, so a request for 8 bytes returns 4.
    EXPECT_EQ(result->decoder->Read(bytes, 8), 4);
    EXPECT_EQ(std::string(bytes, 4), "\x80\x81\x82\x83");
}

TEST_F(SoundFileLoaderTest, AFailingLoadLeavesItsRequestFailedAndTheStorageThreadGoesOn)
{
    vexatest::CapturedWarnings warnings;
    CStorage storage;
    storage.Initialize();
    CStorageCore& core = storage.GetCore();
    const boost::shared_ptr<StorageFunction::IFunctionParam> none;
    const int missing = core.PostRequest(none, STORAGEFUNCTION_LOADSOUNDSTATIC, A("se\\none.wav"));
    const int text = core.PostRequest(none, STORAGEFUNCTION_LOADSOUNDSTREAM, A("readme.txt"));
    // The good request is posted after the two that fail, so its result shows that neither failure
    // stopped the storage thread.
    const int good = core.PostRequest(none, STORAGEFUNCTION_LOADSOUNDSTREAM, A("BGM01.ogg"));
    const auto start = std::chrono::steady_clock::now();
    // Waits until none of the requests is executing, for at most 30 seconds, so a stuck thread
    // can't keep this loop running for ever. The steady clock isn't affected by changes to the
    // system time.
    while ((core.IsExecuting(missing) || core.IsExecuting(text) || core.IsExecuting(good)) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The error from the storage thread reaches the caller only here, when the result is taken.
    EXPECT_THROW(core.TakeResult(missing), CException);
    EXPECT_THROW(core.TakeResult(text), CException);
    auto result = boost::dynamic_pointer_cast<LoadSoundStreamReturn>(core.TakeResult(good));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->decoder->GetLength(), 22050 * 4);
}
