// The BGM player's queue over stream objects, its track list and its music clock.

#include "vexa/Sound/CBGMPlayer.h"
#include "SoundWorld.h"

using namespace Vexa;
using soundtest::A;

namespace
{
// Sets up a player with three listed tracks: 3 and 5 have real Ogg files, 7 names a file that is
// never written. Player calls go into a queue, Update works through it, and a timer step lets the
// sound core act on the result, so most tests repeat Update and Step after a call.
class BGMPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Full master and type volume let the player's own volume reach the stream buffers
        // unchanged.
        world.sound.SetMasterVolume(10000);
        world.sound.SetVolume(SOUNDTYPE_BGM, 10000);
        const std::string ogg =
            soundwriter::EncodeOgg({2, 44100, vexatest::Sine(2, 44100, 4410, 300.0, 0.3)});
        std::filesystem::create_directories(world.dir / "bgm");
        vexatest::WriteFile(world.dir / "bgm" / "t3.ogg", ogg);
        vexatest::WriteFile(world.dir / "bgm" / "t5.ogg", ogg);
        std::filesystem::create_directories(world.dir / "system");
        // Each record holds the track number, a value, the loop position and the file name. The
        // list must be on disk before Initialize reads it.
        vexatest::WriteFile(world.dir / "system" / "BGMDATA.txt", "#bgm 3, 1, 3000, \"bgm\\t3.ogg\"\r\n"
                                                                  "#bgm 5, 2, -700, \"bgm\\t5.ogg\"\r\n"
                                                                  "#bgm 7, 0, 0, \"bgm\\missing.ogg\"\r\n");
        player.Initialize(A("system\\BGMDATA.txt"));
        // Throws away the log lines of the setup, so a test sees just what its own calls cause.
        world.driver->log.Take();
    }

    // Updates until the given number of stream buffers exist.
    void UpdateUntilStreams(std::size_t count)
    {
        // Loading runs on a real thread while world.timer moves only when stepped, so the time
        // limit has to come from the real clock.
        const auto start = std::chrono::steady_clock::now();
        while (world.driver->buffers.size() < count &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
        {
            player.Update();
            world.timer->Step(10);
        }
        // An exact count: a stream too many fails here as well as a timeout.
        ASSERT_EQ(world.driver->buffers.size(), count);
    }

    soundtest::SoundWorld world;
    CBGMPlayer player;
};
} // namespace

TEST_F(BGMPlayerTest, TrackListIsIndexedByTrackNumber)
{
    const auto& list = player.GetTrackList();
    // The largest track number is 7, so the list has 8 entries, 0 to 7. Numbers without a record,
    // such as 4, are entries with an empty file name.
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[3].value, 1);
    EXPECT_EQ(list[3].loopPosition, 3000);
    EXPECT_EQ(list[3].fileName, A("bgm\\t3.ogg"));
    // A negative loop position reads as 0.
    EXPECT_EQ(list[5].loopPosition, 0);
    EXPECT_TRUE(list[4].fileName.empty());
    EXPECT_EQ(player.GetCurrentTrack(), -1);
    EXPECT_EQ(player.GetPlayerVolume(), 10000);
}

TEST_F(BGMPlayerTest, SparseListsGrowToTheLargestNumberAndBadNumbersAreSkipped)
{
    vexatest::CapturedWarnings warnings;
    vexatest::WriteFile(world.dir / "sparse.txt",
                        "#bgm 2, 0, 0, \"a.ogg\"\n#x 40, 0, 10, \"b.ogg\"\n#bgm 2, 9, 0, \"c.ogg\"\n"
                        "#bgm -1, 0, 0, \"neg.ogg\"\n#bgm 9216, 0, 0, \"big.ogg\"\n"
                        "#bgm 2000000000, 0, 0, \"huge.ogg\"\n");
    CBGMPlayer sparse;
    sparse.Initialize(A("sparse.txt"));
    const auto& list = sparse.GetTrackList();
    // The largest accepted number is 40, which gives 41 entries. That record starts with "#x", so
    // the tag does not have to be "#bgm".
    ASSERT_EQ(list.size(), 41u);
    EXPECT_EQ(list[40].fileName, A("b.ogg"));
    EXPECT_EQ(list[2].fileName, A("c.ogg")) << "a later record replaces an earlier one";
    EXPECT_EQ(list[2].value, 9);
    EXPECT_TRUE(list[39].fileName.empty());
    // One warning each for the numbers -1, 9216 and 2000000000. The second record for track 2
    // replaces the first without a warning.
    EXPECT_EQ(warnings.Lines().size(), 3u);
}

TEST_F(BGMPlayerTest, LoadPlayLoadPlayWaitsForEachStreamInTurn)
{
    player.Load(3);
    player.Play(-1, true);
    player.Load(5);
    player.Play(-1, true);
    // No stream exists yet, so this answer comes from the Play that waits in the queue.
    EXPECT_TRUE(player.IsPlaying());
    // Both loads may finish before one update, which then creates both streams: the log below shows
    // that they started in turn.
    UpdateUntilStreams(2);
    // A few more rounds give the start of track 5 and the release of track 3's buffer time to
    // reach the log.
    for (int i = 0; i < 5; ++i)
    {
        player.Update();
        world.timer->Step(10);
    }
    auto lines = world.driver->log.Take();
    // Track 3's buffer is deleted when track 5 replaces it; when that happens depends on track 5's load.
    const auto released = std::find(lines.begin(), lines.end(), "stream released");
    ASSERT_NE(released, lines.end());
    // Takes out one release line, since its place varies. The remaining lines must match in order,
    // so a second release would fail the comparison.
    lines.erase(released);
    // Track 3 started with its loop position, then track 5 started.
    const std::vector<std::string> expected = {
        "create stream", "stream loop position 3000", "stream loop on", "stream position 0", "stream play",
        "create stream", "stream loop position 0",    "stream loop on", "stream position 0", "stream play"};
    EXPECT_EQ(lines, expected);
    // The fake driver keeps its buffers in order of creation, also after a release, so index 1 is
    // track 5's stream.
    EXPECT_EQ(world.driver->buffers[1]->plays, 1);
    EXPECT_EQ(player.GetCurrentTrack(), 5);
}

TEST_F(BGMPlayerTest, PositionFollowsTheCallsAndThenTheBuffer)
{
    player.Load(3);
    EXPECT_EQ(player.m_Position, 0);
    player.Play(-1, true);
    // Play sets the position within the call, before any stream exists. Selector -1 takes the loop
    // position of track 3, which is 3000.
    EXPECT_EQ(player.m_Position, 3000);
    UpdateUntilStreams(1);
    player.Update();
    world.timer->Step(10);
    world.driver->buffers[0]->position = 4321;
    // Here the step comes before Update: the sound core first has to read the buffer's new
    // position, then Update can bring it into m_Position.
    world.timer->Step(10);
    player.Update();
    EXPECT_EQ(player.m_Position, 4321);
    // Any other selector plays from the start.
    player.Play(0, true);
    EXPECT_EQ(player.m_Position, 0);
}

// IsPlaying looks at the waiting calls first and asks the current sound only if they decide
// nothing. A waiting Play or Resume gives true and a waiting Stop gives false before Update has
// run. A waiting Pause is passed over, so the sound still counts as playing until the pause is
// carried out.
TEST_F(BGMPlayerTest, StopPauseResumeAndIsPlayingReadTheQueueFirst)
{
    player.Load(3);
    player.Play(-1, true);
    UpdateUntilStreams(1);
    player.Update();
    world.timer->Step(10);
    EXPECT_TRUE(player.IsPlaying());
    player.Pause();
    EXPECT_TRUE(player.IsPlaying()) << "a Pause in the queue decides nothing";
    player.Update();
    world.timer->Step(10);
    EXPECT_FALSE(player.IsPlaying());
    player.Resume();
    EXPECT_TRUE(player.IsPlaying());
    player.Update();
    world.timer->Step(10);
    EXPECT_TRUE(player.IsPlaying());
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    player.Update();
    world.timer->Step(10);
    EXPECT_FALSE(player.IsPlaying());
    // Play without a Load restarts the current sound from the beginning.
    world.driver->log.Take();
    player.Play(-1, true);
    player.Update();
    world.timer->Step(10);
    const auto lines = world.driver->log.Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "stream position 0"), lines.end());
    EXPECT_TRUE(player.IsPlaying());
}

TEST_F(BGMPlayerTest, FadeOutKeepsThePlayerVolumeAndSetVolumeKeepsItForTheNextTrack)
{
    // There is no current sound, so this change is dropped and not kept for the first track, which
    // starts at 10000 below.
    player.SetVolume(5000, 0);
    player.Update();
    EXPECT_EQ(player.GetPlayerVolume(), 10000) << "without a current sound nothing happens";
    player.Load(3);
    player.Play(-1, true);
    UpdateUntilStreams(1);
    player.Update();
    world.timer->Step(10);
    EXPECT_EQ(world.driver->buffers[0]->volume, 10000);
    player.SetVolume(5000, 0);
    player.Update();
    world.timer->Step(10);
    EXPECT_EQ(player.GetPlayerVolume(), 5000);
    EXPECT_EQ(world.driver->buffers[0]->volume, 5000);
    player.FadeOut(1000);
    // The track number is given up as soon as FadeOut is called, although the sound is still heard
    // until the fade ends.
    EXPECT_EQ(player.GetCurrentTrack(), -1);
    player.Update();
    // Runs past the 1000 ms of the fade, so the buffer has reached 0.
    world.timer->Run(1100);
    EXPECT_EQ(world.driver->buffers[0]->volume, 0);
    EXPECT_EQ(player.GetPlayerVolume(), 5000);
    player.Load(5);
    player.Play(-1, true);
    UpdateUntilStreams(2);
    player.Update();
    world.timer->Step(10);
    // The fade lowered the old sound and not the player's volume, so the next track starts at 5000
    // and not at 0.
    EXPECT_EQ(world.driver->buffers[1]->volume, 5000);
}

TEST_F(BGMPlayerTest, UnknownTracksAndFailedStreamsDoNotBlockTheQueue)
{
    vexatest::CapturedWarnings warnings;
    player.Load(99);
    player.Play(-1, true);
    player.Load(-4);
    player.Play(-1, true);
    player.Load(7);
    player.Play(-1, true);
    player.Load(3);
    player.Play(-1, true);
    // The warnings come from tracks 99 and -4, which are outside the list of 8 entries. Track 7 is
    // in the list, so its Load is accepted here and its missing file shows up later.
    EXPECT_EQ(warnings.Lines().size(), 2u);
    UpdateUntilStreams(1);
    player.Update();
    world.timer->Step(10);
    // The first buffer belongs to track 3: none of the calls before it created a stream, and their
    // Play calls did not hold up the queue.
    EXPECT_EQ(world.driver->buffers[0]->plays, 1);
    EXPECT_EQ(player.GetCurrentTrack(), 3);
}
