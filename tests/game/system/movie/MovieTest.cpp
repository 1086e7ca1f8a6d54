// The opening movie over a small movie archive and a music clock set by hand: the picture follows the
// clock, passed pictures are skipped and never decoded, the guards against a clock that stops or goes
// back, the ways the movie ends, the tiles and the archive's mount.

#include "game/app/save/CSystemData.h"
#include "game/app/scene/SceneRecords.h"
#include "game/system/movie/CSceneMovie.h"

#include "support/ScreenTestApp.h"
#include "tools/imagewriter/ImageWriter.h"
#include "tools/vexa-pack/PackWriter.h"

#include "vexa/Auxiliary/FileIO/CPackFileManager.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/DrawingTestSupport.h"
#include "vexa/Sound/CBGMPlayer.h"

#include <boost/make_shared.hpp>
#include <cstdio>
#include <gtest/gtest.h>

namespace
{
constexpr int LAST = CSceneMovieImpl::LAST_PICTURE;

// Encodes a 32 x 24 picture with green, blue and alpha at 255 and red set to n. Red is cut to
// eight bits, so numbers that are 256 apart give the same picture.
std::string Jpeg(int n)
{
    imagewriter::Image image;
    image.width = 32;
    image.height = 24;
    image.rgba.assign(32 * 24 * 4, 255);
    for (std::size_t p = 0; p < image.rgba.size(); p += 4)
        image.rgba[p] = static_cast<std::uint8_t>(n);
    return imagewriter::EncodeJPEG(image);
}

// Pads the number to seven digits: 12 gives no0000012.jpg. The names must match the ones the movie
// asks for in the archive.
std::string PictureName(int n)
{
    char name[32];
    std::snprintf(name, sizeof(name), "no%07d.jpg", n);
    return name;
}

// Looks for picture 0 through the mount, so an archive without that picture would read as not
// mounted.
bool IsMovieMounted()
{
    return Vexa::CPackFileManager::GetInstance().IsExist(Vexa::String::FromASCII("opening\\no0000000.jpg"));
}

int DrawCalls(const Vexa::RENDERFRAME& frame)
{
    int calls = 0;
    // Counts the lines that start with "DP ". Searching backwards from position 0 matches at the
    // start of the line alone.
    for (const std::string& line : drawingtest::Describe(frame))
        calls += line.rfind("DP ", 0) == 0 ? 1 : 0;
    return calls;
}

// A movie of pictures 0 to count - 1 and the last one (unless left out), and an entry that is no JPEG
// where asked.
struct Movie
{
    explicit Movie(int count = 150, bool archive = true, int broken = -1)
    {
        // The archive must be on disk before Initialize runs at the end of this constructor,
        // because that call mounts it. The count has to stay at or below LAST, or the last picture
        // would be entered twice.
        if (archive)
        {
            std::vector<VexaPack::Entry> entries;
            for (int n = 0; n < count; ++n)
                entries.push_back(
                    {PictureName(n), n == broken ? std::string("not a picture") : Jpeg(n), {}, {}});
            entries.push_back({PictureName(LAST), Jpeg(LAST), {}, {}});
            std::string error;
            EXPECT_TRUE(VexaPack::WriteArchive(app.m_Folder / "opening.dat", entries, {}, error)) << error;
        }
        scene = boost::make_shared<CSceneMovie>();
        // The scene is wired to the app by hand: it gets the app's address, and the app gets the
        // scene so that its frames update it.
        scene->m_pApp = &app;
        app.m_Scene = scene;
        scene->Initialize(boost::make_shared<CSceneMovieInput>());
    }
    // The pack manager is a single shared instance, so a mount left by a test that does not call
    // End would still be there for the next one. After End there is nothing to unmount, hence the
    // check.
    ~Movie()
    {
        if (IsMovieMounted())
            Vexa::CPackFileManager::GetInstance().Unmount(Vexa::String::FromASCII("opening.dat"));
    }
    CSceneMovieImpl& Impl() { return scene->GetImpl(); }
    // One game frame with the music clock at ms: update, then draw. The first frame starts the music
    // (the clock then reads its start), so the clock set by hand counts from the frame after it.
    void Frame(int ms)
    {
        if (!started)
        {
            started = true;
            app.Frame();
        }
        // Set after the starting frame, as that frame puts the clock at its own start and would
        // overwrite the value.
        app.m_BGM.m_Position = ms;
        app.Frame();
        // Drops what the update sent, so the frame holds just the messages of this Draw when the
        // draw calls are counted.
        app.m_Frame.messages.clear();
        scene->Draw(app.GetGraphic());
    }
    void End()
    {
        boost::shared_ptr<Vexa::ISceneOutput> output;
        scene->Finalize(output);
    }

    vexatest::ScreenTestApp app;
    boost::shared_ptr<CSceneMovie> scene;
    bool started = false;
};
} // namespace

// The game runs 60 frames a second and the movie 24 pictures, so a picture stays for 2.5 frames on
// average, which is 2 or 3 in practice. 240 frames are four seconds and reach about picture 96,
// well within the 150 in the archive.
TEST(Movie, ThePictureFollowsTheMusicClockAndEachIsDecodedOnce)
{
    Movie movie;
    ASSERT_FALSE(movie.scene->m_IsFinished);
    EXPECT_EQ(movie.Impl().m_CurrentPicture, 0);
    EXPECT_EQ(movie.app.m_BGM.GetCurrentTrack(), -1) << "the music starts with the first frame";
    movie.app.Frame();
    movie.started = true;
    EXPECT_EQ(movie.app.m_BGM.GetCurrentTrack(), 99);
    EXPECT_TRUE(movie.app.m_BGM.IsPlaying());
    // Starting the track also marks it as heard, one bit a track: 99 / 8 is byte 12 and 99 % 8 is
    // bit 3.
    EXPECT_NE(movie.app.m_SystemData->m_Record.bgmHeard[99 / 8] & (1 << (99 % 8)), 0);
    ASSERT_FALSE(movie.app.m_Cursor.m_Mode.empty());
    EXPECT_EQ(movie.app.m_Cursor.m_Mode.back(), -1);

    int runLength = 0;
    int previous = 0;
    for (int frame = 1; frame <= 240; ++frame)
    {
        const int ms = frame * 1000 / 60;
        movie.Frame(ms);
        // The picture due, rounded down: frame 5 is at 83 ms, and 83 * 24 / 1000 gives 1. The
        // check allows one picture either way.
        const int due = ms * 24 / 1000;
        EXPECT_LE(std::abs(movie.Impl().m_CurrentPicture - due), 1) << "frame " << frame;
        EXPECT_EQ(DrawCalls(movie.app.m_Frame), 1);
        // Counts the frames in a row that show the same picture. The length is checked when the
        // picture changes, so the run still going at the end is not tested.
        if (movie.Impl().m_CurrentPicture == previous)
            ++runLength;
        else
        {
            EXPECT_TRUE(runLength == 2 || runLength == 3) << "picture " << previous << " drawn " << runLength;
            runLength = 1;
        }
        previous = movie.Impl().m_CurrentPicture;
    }
    // Pictures count from 0, so reaching picture n with n + 1 decodes means none was skipped and
    // none decoded twice.
    EXPECT_EQ(movie.Impl().m_Decoded, movie.Impl().m_CurrentPicture + 1) << "one decode a picture";
    EXPECT_EQ(movie.Impl().m_Skipped, 0);
}

TEST(Movie, AStallSkipsThePassedPicturesWithoutDecodingThem)
{
    Movie movie;
    movie.Frame(1000);
    // The jump from 0 to 1000 ms has skipped pictures already, so the counts are taken here and
    // the second jump is measured against them.
    const int decoded = movie.Impl().m_Decoded;
    const int skipped = movie.Impl().m_Skipped;
    const int before = movie.Impl().m_CurrentPicture;
    movie.Frame(1200);
    EXPECT_EQ(movie.Impl().m_Decoded, decoded + 1);
    // The pictures strictly between the two shown. From 1000 to 1200 ms is picture 24 to 28, which
    // passes 25, 26 and 27; the upper bound leaves room for a picture that runs ahead of the
    // clock.
    const int passed = movie.Impl().m_CurrentPicture - before - 1;
    EXPECT_GE(passed, 3);
    EXPECT_LE(passed, 5);
    EXPECT_EQ(movie.Impl().m_Skipped, skipped + passed);
}

TEST(Movie, ARightClickInTheFirstFrameEndsItAndTheExitStopsTheMusicAndUnmounts)
{
    Movie movie;
    EXPECT_TRUE(IsMovieMounted());
    // Set before any frame has run, so the click is seen on the very first update.
    movie.app.m_MouseDriver->right = true;
    movie.Frame(0);
    EXPECT_TRUE(movie.scene->m_IsFinished);
    movie.End();
    EXPECT_FALSE(movie.app.m_BGM.IsPlaying());
    EXPECT_FALSE(IsMovieMounted()) << "the opening mount is gone";

    // The texture goes with the scene.
    movie.app.m_Frame.messages.clear();
    // The app and the test both hold the scene, so both must let go before it is destroyed. The
    // app itself stays alive to record the texture's release.
    movie.app.m_Scene.reset();
    movie.scene.reset();
    const auto lines = drawingtest::Describe(movie.app.m_Frame);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "DT CSceneMovie"), 1);
}

TEST(Movie, RunningTwiceLeavesNoMountBehind)
{
    for (int run = 0; run < 2; ++run)
    {
        Movie movie;
        movie.Frame(100);
        movie.End();
        // Checked before the destructor of Movie runs, since that would unmount the archive itself
        // and hide a mount left by End.
        EXPECT_FALSE(IsMovieMounted()) << run;
    }
}

TEST(Movie, WithoutTheArchiveOrWithABadPictureItEndsWithAWarning)
{
    {
        // With no archive the scene is finished straight after Initialize. A frame after that must
        // be harmless and draw nothing.
        Movie movie(0, false);
        EXPECT_TRUE(movie.scene->m_IsFinished) << "ends at once";
        EXPECT_GE(movie.app.m_Warnings.Lines().size(), 2u) << "the mount and the picture";
        movie.Frame(0);
        EXPECT_EQ(DrawCalls(movie.app.m_Frame), 0);
        movie.End();
    }
    {
        Movie movie(150, true, 12);
        movie.Frame(0);
        const std::size_t before = movie.app.m_Warnings.Lines().size(); // the unlisted track
        // Picture 12 falls due at 500 ms, around frame 30, so 59 frames are ample. The loop stops
        // as soon as the bad picture ends the movie, with 11 still the current one.
        for (int frame = 1; frame < 60 && !movie.scene->m_IsFinished; ++frame)
            movie.Frame(frame * 1000 / 60);
        EXPECT_TRUE(movie.scene->m_IsFinished);
        EXPECT_EQ(movie.Impl().m_CurrentPicture, 11);
        EXPECT_EQ(movie.app.m_Warnings.Lines().size(), before + 1);
        movie.End();
    }
}

// 30 frames of 17 ms reach 510 ms, which is picture 12. Stopped music then ends the movie, and the
// clock's return to 0 must not move the picture back.
TEST(Movie, MusicThatPlaysAndStopsEndsTheMovie)
{
    Movie movie;
    for (int frame = 1; frame <= 30; ++frame)
        movie.Frame(frame * 17);
    EXPECT_FALSE(movie.scene->m_IsFinished);
    movie.app.m_BGM.Stop(); // the short track's end
    movie.Frame(0);
    EXPECT_TRUE(movie.scene->m_IsFinished);
    EXPECT_GE(movie.Impl().m_CurrentPicture, 12) << "the clock going back to 0 takes no picture back";
}

// For the first 59 frames a clock at 0 is taken as music that has not started. After that the
// frame count gives the time: 120 frames at 60 a second are two seconds, times 24 is picture 48.
TEST(Movie, AClockThatNeverMovesHandsThePicturesToTheFrameCount)
{
    Movie movie;
    for (int frame = 1; frame <= 59; ++frame)
        movie.Frame(0);
    EXPECT_EQ(movie.Impl().m_CurrentPicture, 0) << "the music may still be opening";
    for (int frame = 60; frame <= 120; ++frame)
        movie.Frame(0);
    // 120 frames are two seconds: picture 48, give or take the preparation time.
    EXPECT_GE(movie.Impl().m_CurrentPicture, 47);
    EXPECT_LE(movie.Impl().m_CurrentPicture, 49);

    // While another scene is on top the music is paused and the frames do not count.
    movie.scene->Suspend();
    const int held = movie.Impl().m_CurrentPicture;
    for (int frame = 0; frame < 100; ++frame)
        movie.Frame(0);
    EXPECT_EQ(movie.Impl().m_CurrentPicture, held);
    // Resuming must not take the pause for the end of the music.
    movie.scene->Resume();
    EXPECT_FALSE(movie.scene->m_IsFinished);
}

// Half a second past the last picture's time the picture stops at LAST and is still drawn for that
// frame. The scene finishes on the following one.
TEST(Movie, TheLastPictureEndsTheMovie)
{
    Movie movie;
    movie.Frame(LAST * 1000 / 24 + 500);
    EXPECT_EQ(movie.Impl().m_CurrentPicture, LAST) << "never past the last";
    EXPECT_FALSE(movie.scene->m_IsFinished);
    movie.Frame(LAST * 1000 / 24 + 600);
    EXPECT_TRUE(movie.scene->m_IsFinished);
    EXPECT_EQ(movie.Impl().m_IsDone, 1);
}

// The setting counts from 0 to 15 and wraps at 16. n tiles a side take n * n draws, 225 for 15,
// while 0 and 1 both draw a single picture. The frames run here stay below the 60 at which a still
// clock would start to move the pictures.
TEST(Movie, QHeldAndAPressedCyclesTheTilesBackToOnePicture)
{
    Movie movie;
    for (int press = 1; press <= 16; ++press)
    {
        movie.app.m_KeyDriver->keys.set('Q');
        movie.app.m_KeyDriver->keys.set('A');
        movie.Frame(0);
        const int n = press % 16;
        EXPECT_EQ(movie.Impl().m_Tiles, n);
        EXPECT_EQ(DrawCalls(movie.app.m_Frame), n == 0 ? 1 : n * n) << press;
        // A frame with A released is needed, so that setting it again counts as a new press and
        // not as a held key.
        movie.app.m_KeyDriver->keys.reset('A');
        movie.Frame(0);
    }
    movie.app.m_KeyDriver->keys.reset('Q');
    movie.app.m_KeyDriver->keys.set('A');
    movie.Frame(0);
    EXPECT_EQ(movie.Impl().m_Tiles, 0) << "A alone does nothing";
}
