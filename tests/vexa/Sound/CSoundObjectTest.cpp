// Sound objects over the storage thread and the sound core: loading, sharing a static file, playing,
// counted pause, volumes, and the state the game thread reads back.

#include "SoundWorld.h"

using namespace Vexa;
using soundtest::A;
using soundtest::FakeBuffer;

namespace
{
// Gives each test a sound world with the master and the three type volumes at 10000, so an
// object's own volume is also its effective one until a test changes something. Calls on a sound
// object post messages, and world.Pass runs the sound core once and returns the log lines this
// caused.
class SoundObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.sound.SetMasterVolume(10000);
        for (SOUNDTYPE type : {SOUNDTYPE_SE, SOUNDTYPE_BGM, SOUNDTYPE_VOICE})
            world.sound.SetVolume(type, 10000);
    }

    // A loaded static object and its buffer (after the load message ran).
    FakeBuffer* LoadStatic(CSoundObject& object, const char* name = "a.wav")
    {
        // Load returns before the file is read. WaitLoaded waits for the storage thread, and the
        // pass after it lets the sound core create the buffer, which is then the driver's newest
        // one.
        object.Load(SOUNDTYPE_SE, A(name), false);
        soundtest::SoundWorld::WaitLoaded(object);
        world.Pass();
        return world.driver->Last();
    }

    soundtest::SoundWorld world;
};

// Compares whole lines, so "static17640 stop" does not match the line of a clone, whose name ends
// in a quote mark.
bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
} // namespace

TEST_F(SoundObjectTest, LoadedStaticSoundPlaysCountTimesFromTheStart)
{
    CSoundObject effect;
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_EQ(effect.GetPosition(), 0);
    FakeBuffer* buffer = LoadStatic(effect);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->name, "static17640");
    // A stopped buffer takes its volume when it starts.
    EXPECT_TRUE(buffer->volumes.empty());

    effect.Play(3);
    // True before the pass: the object answers from its own state and does not wait for the buffer
    // to start.
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_EQ(world.Pass(), (std::vector<std::string>{"static17640 loop off", "static17640 position 0",
                                                      "static17640 play"}));
    EXPECT_EQ(buffer->volumes.front(), 10000);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(effect.IsPlaying());
        // Stands for the buffer reaching its end. The next pass notices it and starts the sound
        // again while plays are left: plays goes from 1 to 2, then to 3, and the third end leaves
        // the object stopped.
        buffer->playing = false;
        world.Pass();
    }
    EXPECT_EQ(buffer->plays, 3);
    EXPECT_FALSE(effect.IsPlaying());
}

TEST_F(SoundObjectTest, PlayWithCountZeroPostsNothingAndIsNotPlaying)
{
    CSoundObject effect;
    FakeBuffer* buffer = LoadStatic(effect);
    effect.Play(0);
    EXPECT_FALSE(effect.IsPlaying());
    // The empty log shows that a count of 0 never reaches the driver, not even as a loop or
    // position change.
    EXPECT_TRUE(world.Pass().empty());
    EXPECT_EQ(buffer->plays, 0);
}

TEST_F(SoundObjectTest, PlayEndlesslyLoopsUntilStopWhichKeepsThePosition)
{
    CSoundObject ambience;
    FakeBuffer* buffer = LoadStatic(ambience);
    ambience.Play(-1);
    // Endless play uses the loop flag of the buffer, so the sound core does not have to restart it
    // at each end.
    EXPECT_TRUE(Contains(world.Pass(), "static17640 loop on"));
    buffer->position = 250;
    // The position the object reports is brought over by a pass, so it is current only as of the
    // last one.
    world.Pass();
    EXPECT_EQ(ambience.GetPosition(), 250);
    ambience.Stop();
    EXPECT_FALSE(ambience.IsPlaying());
    EXPECT_EQ(world.Pass(), std::vector<std::string>{"static17640 stop"});
    EXPECT_EQ(ambience.GetPosition(), 250);
}

TEST_F(SoundObjectTest, TwoObjectsOfOneFileShareOneLoadAndPlayIndependently)
{
    CSoundObject first;
    CSoundObject second;
    first.Load(SOUNDTYPE_SE, A("a.wav"), false);
    // The name differs only in case and must be found as the same file. The second object then
    // gets a clone, which the log shows with a quote mark after the name.
    second.Load(SOUNDTYPE_SE, A("A.WAV"), false);
    soundtest::SoundWorld::WaitLoaded(first);
    soundtest::SoundWorld::WaitLoaded(second);
    EXPECT_EQ(world.Pass(), (std::vector<std::string>{"create static17640", "create static17640'"}));
    first.Play(1);
    world.Pass();
    second.Play(1);
    world.Pass();
    ASSERT_EQ(world.driver->buffers.size(), 2u);
    EXPECT_EQ(world.driver->buffers[0]->plays, 1);
    EXPECT_EQ(world.driver->buffers[1]->plays, 1);
    // Stopping one object must leave the buffer of the other alone, although both play the same
    // loaded data.
    first.Stop();
    world.Pass();
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
}

TEST_F(SoundObjectTest, CountedPauseAndResume)
{
    CSoundObject effect;
    LoadStatic(effect);
    effect.Play(-1);
    world.Pass();
    effect.Pause();
    effect.Pause();
    EXPECT_EQ(effect.GetPauseCount(), 2);
    // Two pauses reach the driver as one stop. The first Resume lowers the count from 2 to 1 and
    // causes nothing, and the second brings it to 0 and starts the buffer again. No position line
    // is logged, so the sound goes on where it stopped.
    EXPECT_EQ(world.Pass(), std::vector<std::string>{"static17640 stop"});
    effect.Resume();
    EXPECT_TRUE(world.Pass().empty());
    effect.Resume();
    EXPECT_EQ(world.Pass(), std::vector<std::string>{"static17640 play"});
    EXPECT_TRUE(effect.IsPlaying());

    // Resume without a pause does nothing, so the next Pause still stops the sound.
    effect.Resume();
    EXPECT_EQ(effect.GetPauseCount(), 0);
    effect.Pause();
    EXPECT_EQ(world.Pass(), std::vector<std::string>{"static17640 stop"});

    // Stop sets the count back; a stopped object keeps its count through Resume.
    effect.Stop();
    EXPECT_EQ(effect.GetPauseCount(), 0);
    effect.Pause();
    effect.Resume();
    // The object is stopped, so Pause still counts up to 1 but Resume leaves the count as it is.
    EXPECT_EQ(effect.GetPauseCount(), 1);
}

TEST_F(SoundObjectTest, ReactivatingAOneShotThatEndedDoesNotLeaveItPlaying)
{
    CSoundObject effect;
    FakeBuffer* buffer = LoadStatic(effect);
    effect.Play(1);
    world.Pass();
    buffer->playing = false;
    world.Pass();
    EXPECT_FALSE(effect.IsPlaying());
    // The sound ended by itself before the pause, so resuming everything must not start it a
    // second time. The play count stays at 1.
    world.sound.PauseAll();
    world.sound.ResumeAll();
    world.Pass();
    EXPECT_EQ(buffer->plays, 1);
    EXPECT_FALSE(effect.IsPlaying());
}

TEST_F(SoundObjectTest, VolumesCombineByTheVolumeLawAndMutesAreImmediate)
{
    CSoundObject effect;
    FakeBuffer* buffer = LoadStatic(effect);
    world.sound.SetMasterVolume(5000);
    EXPECT_EQ(effect.GetEffectiveVolume(), 5000);
    world.sound.SetVolume(SOUNDTYPE_SE, 5000);
    effect.SetVolume(9999, 0);
    // The volumes are combined in integers with a division after each factor, so the order
    // matters: 5000 * 9999 / 10000 gives 4999, and 4999 * 5000 / 10000 gives 2499.
    EXPECT_EQ(effect.GetEffectiveVolume(), 5000 * 9999 / 10000 * 5000 / 10000);
    effect.SetVolume(20000, 500);
    // 20000 is cut to 10000, and the getter gives the target at once although a fade of 500 ms was
    // asked for. The effective volume is then 5000 * 5000 / 10000 = 2500.
    EXPECT_EQ(effect.GetVolume(), 10000);
    EXPECT_EQ(effect.GetEffectiveVolume(), 2500);

    world.sound.SetMute(SOUNDTYPE_SE, true);
    EXPECT_EQ(effect.GetEffectiveVolume(), 0);
    world.Pass();
    // One pass is enough to silence the buffer: muting does not fade.
    EXPECT_EQ(buffer->volume, 0);
    world.sound.SetMute(SOUNDTYPE_SE, false);
    EXPECT_EQ(effect.GetEffectiveVolume(), 2500);
    // Unmuting fades back in over 20 ms; a playing buffer steps there pass by pass.
    effect.Play(-1);
    world.Pass();
    // Starting the buffer sets the volume directly, without a fade from 0.
    EXPECT_EQ(buffer->volume, 2500);
    world.sound.SetVolume(SOUNDTYPE_SE, 10000);
    world.Pass();
    world.Pass();
    // The target is now 5000, as the master volume still halves it. After two passes the buffer is
    // halfway, at 3750, and the third pass brings it to 5000.
    EXPECT_EQ(buffer->volume, 2500 + 2500 / 2);
    world.Pass();
    EXPECT_EQ(buffer->volume, 5000);
    // Another type's mute changes nothing here.
    world.sound.SetMute(SOUNDTYPE_VOICE, true);
    EXPECT_EQ(effect.GetEffectiveVolume(), 5000);
    world.sound.SetMasterMute(true);
    EXPECT_EQ(effect.GetEffectiveVolume(), 0);
}

// Volumes outside 0 to 10000 are cut to the nearest end and not refused. The voice type is tried
// one step outside each end.
TEST_F(SoundObjectTest, FrontEndClampsVolumes)
{
    world.sound.SetMasterVolume(-5);
    EXPECT_EQ(world.sound.GetMasterVolume(), 0);
    world.sound.SetMasterVolume(12000);
    EXPECT_EQ(world.sound.GetMasterVolume(), 10000);
    world.sound.SetVolume(SOUNDTYPE_VOICE, -1);
    EXPECT_EQ(world.sound.GetVolume(SOUNDTYPE_VOICE), 0);
    world.sound.SetVolume(SOUNDTYPE_VOICE, 10001);
    EXPECT_EQ(world.sound.GetVolume(SOUNDTYPE_VOICE), 10000);
}

// The pause over all sounds is counted like the pause of one object: two PauseAll calls need two
// ResumeAll calls, and IsPlaying is false until the second.
TEST_F(SoundObjectTest, PausingAllTwiceAndResumingOnceLeavesSoundsPaused)
{
    CSoundObject effect;
    LoadStatic(effect);
    effect.Play(-1);
    world.Pass();
    world.sound.PauseAll();
    world.sound.PauseAll();
    world.sound.ResumeAll();
    world.Pass();
    EXPECT_FALSE(effect.IsPlaying());
    world.sound.ResumeAll();
    world.Pass();
    EXPECT_TRUE(effect.IsPlaying());
}

TEST_F(SoundObjectTest, ALoopingEffectThatLoadsAnotherFileStopsTheSharedMasterBuffer)
{
    CSoundObject master;
    CSoundObject other;
    FakeBuffer* buffer = LoadStatic(master);
    // A second object on the same file keeps the loaded data in use after the first one moves on
    // to another file.
    other.Load(SOUNDTYPE_SE, A("a.wav"), false);
    soundtest::SoundWorld::WaitLoaded(other);
    world.Pass();
    master.Play(-1);
    world.Pass();
    // Loading another file has to stop the old buffer itself. It loops, so it would otherwise go
    // on without an object to control it.
    master.Load(SOUNDTYPE_SE, A("b.wav"), false);
    std::vector<std::string> lines = world.Pass();
    EXPECT_TRUE(Contains(lines, "static17640 stop"));
    EXPECT_FALSE(buffer->playing);
    // The new file's buffer is made once its load is seen, which may already be during the first pass.
    soundtest::SoundWorld::WaitLoaded(master);
    const std::vector<std::string> later = world.Pass();
    lines.insert(lines.end(), later.begin(), later.end());
    EXPECT_TRUE(Contains(lines, "create static100"));
}

TEST_F(SoundObjectTest, CopiesLoadTheSameFileWithTheirOwnBuffers)
{
    CSoundObject original;
    LoadStatic(original);
    original.SetVolume(3000, 0);
    original.Play(-1);
    {
        // A copy takes over the file and loads it for itself, but not the state of the original:
        // its volume is 10000 and not 3000, and it does not play.
        CSoundObject copy(original);
        EXPECT_TRUE(copy.HasFile());
        EXPECT_EQ(copy.GetVolume(), 10000);
        EXPECT_FALSE(copy.IsPlaying());
        soundtest::SoundWorld::WaitLoaded(copy);
        EXPECT_TRUE(Contains(world.Pass(), "create static17640'"));
        CSoundObject assigned;
        assigned = copy;
        soundtest::SoundWorld::WaitLoaded(assigned);
        world.Pass();
        // One buffer each for the original, the copy and the assigned object.
        EXPECT_EQ(world.driver->buffers.size(), 3u);
    }
    // Destroying an object does not release its buffer on the spot. The release happens in the
    // passes that follow, so the timer has to run first.
    world.timer->Run(40);
    // The copies' buffers are gone; the original's still plays.
    const auto lines = world.driver->log.Take();
    // Both clones carry the same name in the log, so the two releases are counted.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "static17640' released"), 2);
    EXPECT_TRUE(original.IsPlaying());
}

TEST_F(SoundObjectTest, CopyOfALoadedStaticPartAttachesItsOwnClone)
{
    CSoundObject owner;
    LoadStatic(owner);
    {
        CSoundFileStatic copy(owner.GetStaticPart());
        // No wait is needed here, unlike with a copied CSoundObject: the data is already loaded,
        // so the copy gets a handle of its own in the constructor. The driver creates the clone in
        // the next pass.
        ASSERT_TRUE(copy.GetHandle());
        EXPECT_NE(copy.GetHandle(), owner.GetStaticPart().GetHandle());
        EXPECT_TRUE(copy.GetHandle()->HasBuffer());
        EXPECT_EQ(world.Pass(), std::vector<std::string>{"create static17640'"});
    }
    world.timer->Run(30);
    EXPECT_EQ(world.driver->log.Take(), std::vector<std::string>{"static17640' released"});
}

TEST_F(SoundObjectTest, StreamsOpenOnTheStorageThreadAndAFailedOneStaysSilent)
{
    vexatest::WriteFile(world.dir / "m.ogg",
                        soundwriter::EncodeOgg({2, 44100, vexatest::Sine(2, 44100, 4410, 300.0, 0.3)}));
    CSoundObject music;
    music.Load(SOUNDTYPE_BGM, A("m.ogg"), true);
    soundtest::SoundWorld::WaitLoaded(music);
    // The driver's stream is created in a pass, after the storage thread has opened the file.
    EXPECT_EQ(world.Pass(), std::vector<std::string>{"create stream"});
    music.SetLoopPosition(2000);
    music.Play(-1);
    EXPECT_EQ(world.Pass(), (std::vector<std::string>{"stream loop position 2000", "stream loop on",
                                                      "stream position 0", "stream play"}));
    // Another file: the old stream's buffer is deleted with its fade.
    music.Load(SOUNDTYPE_BGM, A("missing.ogg"), true);
    world.timer->Run(30);
    // Also empties the log, so the last check sees just what Play causes.
    EXPECT_TRUE(Contains(world.driver->log.Take(), "stream released"));
    // The wait ends for a failed load too. After it, Play must neither mark the object as playing
    // nor post anything to the sound core.
    soundtest::SoundWorld::WaitLoaded(music);
    music.Play(-1);
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_TRUE(world.Pass().empty());
}

TEST_F(SoundObjectTest, FrontEndPassesTheDriverReportOn)
{
    EXPECT_TRUE(world.sound.GetDriverInfo().empty());
    // The report is made on request: the front end has an empty string until a pass has run after
    // this call.
    world.core.RequestDriverInfo();
    world.Pass();
    // Compared with the text as the driver gives it, so the spelling has to stay the same on both
    // sides.
    EXPECT_EQ(world.sound.GetDriverInfo(), A("Unkwon"));
}
