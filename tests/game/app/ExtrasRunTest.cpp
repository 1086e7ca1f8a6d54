// The recollection screen, the CG gallery and the music room run whole on the demo archives with a
// fixture settings record (unlocked entries 0, 4, 9 and 18; CG 0 seen in variants 0 and 2, CGs 2 and 24
// in variant 0; heard tracks 1, 22, 50, 57, 98 and 99): captured frames of each tab and page, the
// viewer and the full view, a recollection play and its way back, checked at pixels, against hashes of
// frames looked at once and against a record of the scene stack.

#include "GameRun.h"

#include "game/system/bgmmode/CSceneBGMMode.h"
#include "game/system/cg/CSceneCG.h"
#include "game/system/fade/CSceneFadeOut.h"
#include "game/system/kaisou/CSceneKaisou.h"
#include "game/system/movie/CSceneMovie.h"

#include "support/GoldenFrame.h"
#include "support/SoundFixtures.h"
#include "tools/soundwriter/SoundWriter.h"
#include "tools/vexa-pack/PackWriter.h"

#include "vexa/Auxiliary/FileIO/CPackFileManager.h"

namespace
{
using namespace gamerun;

#ifdef VEXA_CONTENT_GAME_DIR
void WriteExtrasSettings(GameRun& run)
{
    auto data = std::make_unique<CSystemData>();
    data->m_Record.isSupportReport = 0;
    data->m_Record.screenMode = 2;
    for (const int entry : {0, 4, 9, 18})
        data->m_Record.kaisouUnlock[entry] = 1;
    data->m_Record.cgSeenMask[0] = 0b101;
    data->m_Record.cgSeenMask[2] = 1;
    data->m_Record.cgSeenMask[24] = 1;
    for (const int track : {1, 22, 50, 57, 98, 99})
        data->m_Record.bgmHeard[track / 8] |= static_cast<std::uint8_t>(1u << (track % 8));
    WriteFile(run.SaveFolder() / "system.dat",
              std::string(reinterpret_cast<const char*>(data->Bytes()), CSystemData::RECORD_SIZE));
}

// What one pass left of the scene flow and of the screen on top.
struct EXTRASPASS
{
    std::vector<int> stack;
    bool kaisouMode = false;
    int kaisouGroup = -1;
    int tab = -1;    // the recollection screen's
    int cgMode = -1; // the gallery's
    int cgPage = -1;
    int variant = -1;
    int scrollX = 0;
    int fadeSteps = -1;          // the fade-out scene's frames
    int roomPage = -1;           // the music room's
    int track = -1;              // the music player's current track
    int picture = -1;            // the movie's picture shown
    int clock = 0;               // the music clock, ms
    bool managerLoading = false; // the scene manager draws nothing while its own pictures load
    unsigned int late = 0;       // the pacer's late count: no scene is drawn in a late pass
};

class ExtrasApp : public CApp
{
public:
    explicit ExtrasApp(std::vector<EXTRASPASS>& passes) : m_Passes(passes) {}

protected:
    void LocalUpdateFrame() override
    {
        CApp::LocalUpdateFrame();
        CAppImpl& impl = GetImpl();
        EXTRASPASS pass;
        for (const auto& entry : impl.m_SceneManager.GetStack())
        {
            pass.stack.push_back(entry.id);
            if (auto* kaisou = dynamic_cast<CSceneKaisou*>(entry.scene.get()))
                pass.tab = kaisou->GetImpl().m_Tab;
            if (auto* cg = dynamic_cast<CSceneCG*>(entry.scene.get()))
            {
                pass.cgMode = cg->GetImpl().m_Mode;
                pass.cgPage = cg->GetImpl().m_Page;
                pass.variant = cg->GetImpl().m_Variant;
                pass.scrollX = cg->GetImpl().m_ScrollX;
            }
            if (auto* movie = dynamic_cast<CSceneMovie*>(entry.scene.get()))
                pass.picture = movie->GetImpl().m_CurrentPicture;
            if (auto* fade = dynamic_cast<CSceneFadeOut*>(entry.scene.get()))
                pass.fadeSteps = fade->GetImpl().m_Alpha.step;
            if (auto* room = dynamic_cast<CSceneBGMMode*>(entry.scene.get()))
                pass.roomPage = room->GetImpl().m_Page;
        }
        pass.kaisouMode = impl.m_SceneManager.IsKaisouMode();
        pass.kaisouGroup = impl.m_SceneManager.GetKaisouGroup();
        pass.track = impl.m_BGMPlayer.GetCurrentTrack();
        pass.clock = impl.m_BGMPlayer.m_Position;
        pass.managerLoading = impl.m_SceneManager.IsLoading();
        pass.late = impl.m_FrameRate.GetLateCount();
        pass.managerLoading =
            pass.managerLoading || !impl.m_IsInitialized; // the start-up passes draw no scene
        // Kept under the pass number the input script counts (the start-up passes record nothing).
        const std::size_t number = static_cast<std::size_t>(impl.GetPassNumber());
        if (m_Passes.size() <= number)
            m_Passes.resize(number + 1);
        m_Passes[number] = pass;
    }

private:
    std::vector<EXTRASPASS>& m_Passes;
};

bool HasFade(const EXTRASPASS& pass)
{
    return std::find(pass.stack.begin(), pass.stack.end(), int(SCENE_FADEOUT)) != pass.stack.end();
}

int Top(const EXTRASPASS& pass)
{
    for (auto it = pass.stack.rbegin(); it != pass.stack.rend(); ++it)
        if (*it != SCENE_FADEOUT)
            return *it;
    return -1;
}

// The passes from first on while the stack holds a fade-out scene.
int FadePasses(const std::vector<EXTRASPASS>& passes, int first)
{
    int count = 0;
    for (std::size_t p = static_cast<std::size_t>(first); p < passes.size() && HasFade(passes[p]); ++p)
        ++count;
    return count;
}

// The first pass from `from` whose top scene is the id.
int FirstWithTop(const std::vector<EXTRASPASS>& passes, int from, int id)
{
    for (std::size_t p = static_cast<std::size_t>(from); p < passes.size(); ++p)
        if (Top(passes[p]) == id)
            return static_cast<int>(p);
    return -1;
}

TEST(ExtrasRun, RecollectionTabsAPlayAndTheWayBackToItsTab)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    WriteExtrasSettings(run);
    const std::string script = "100 move 780 300\n" // the cursor where every run shows it
                               "150 move 650 75\n152 down left\n153 up left\n"  // tab 1
                               "170 move 695 75\n172 down left\n173 up left\n"  // tab 2
                               "200 move 318 158\n"                             // entry 18 hovered
                               "210 down left\n211 up left\n"                   // entry 18 chosen
                               "300 keydown 0\n301 keyup 0\n"                   // the play ends
                               "400 move 605 75\n402 down left\n403 up left\n"  // tab 0
                               "420 move 484 295\n422 down left\n423 up left\n" // entry 4
                               "520 keydown 0\n521 keyup 0\n";
    std::vector<EXTRASPASS> passes;
    ASSERT_EQ(run.Run(boost::make_shared<ExtrasApp>(passes), 640, {140, 165, 195, 205}, script, SCENE_KAISOU),
              0);
    ASSERT_GE(passes.size(), 630u);
    EXPECT_EQ(passes[140].tab, 0);
    EXPECT_EQ(passes[165].tab, 1);
    EXPECT_EQ(passes[195].tab, 2);
    EXPECT_EQ(passes[140].track, 57);

    // Entry 18 plays as a recollection of group 2; its end comes back to tab 2 under a 36-frame fade.
    const int play = FirstWithTop(passes, 206, SCENE_ADV);
    ASSERT_GT(play, 0);
    EXPECT_TRUE(passes[static_cast<std::size_t>(play)].kaisouMode);
    EXPECT_EQ(passes[static_cast<std::size_t>(play)].kaisouGroup, 2);
    const int back = FirstWithTop(passes, play, SCENE_KAISOU);
    ASSERT_GT(back, 300);
    EXPECT_EQ(passes[static_cast<std::size_t>(back)].tab, 2);
    EXPECT_FALSE(passes[static_cast<std::size_t>(back)].kaisouMode);
    EXPECT_EQ(passes[static_cast<std::size_t>(back)].fadeSteps, 36);
    EXPECT_EQ(FadePasses(passes, back), 36 + 2)
        << "made in its pass, 36 frames, removed in a pass of its own";

    // Entry 4 is group 0, and its end comes back to tab 0.
    const int play4 = FirstWithTop(passes, 404, SCENE_ADV);
    ASSERT_GT(play4, 0);
    EXPECT_EQ(passes[static_cast<std::size_t>(play4)].kaisouGroup, 0);
    const int back4 = FirstWithTop(passes, play4, SCENE_KAISOU);
    ASSERT_GT(back4, 520);
    EXPECT_EQ(passes[static_cast<std::size_t>(back4)].tab, 0);
    EXPECT_EQ(passes[static_cast<std::size_t>(back4)].fadeSteps, 36);

    // Tab 0 shows the pictures of entries 0 and 4 and the frames of the locked cells; the hovered
    // entry 18 its character picture and caption over the default caption.
    EXPECT_NE(run.Pixel(140, 318, 158), run.Pixel(140, 484, 158)) << "entry 0 against locked entry 1";
    EXPECT_NE(run.Pixel(195, 150, 500), run.Pixel(205, 150, 500)) << "the caption of entry 18";
    vexatest::ExpectFrame(run.CaptureOf(140), 0x2894875b796b7c4d, "kaisou_tab0");
    vexatest::ExpectFrame(run.CaptureOf(165), 0x8ab31793e635a37e, "kaisou_tab1");
    vexatest::ExpectFrame(run.CaptureOf(195), 0xa585c3ae9eacc38, "kaisou_tab2");
    vexatest::ExpectFrame(run.CaptureOf(205), 0xe910573a1a7f3338, "kaisou_entry18");
}

TEST(ExtrasRun, GalleryPagesViewerAndFullView)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    WriteExtrasSettings(run);
    const std::string script = "100 move 780 300\n" // the cursor where every run shows it
                               "160 move 242 90\n162 down left\n163 up left\n"  // page 1
                               "180 move 287 90\n182 down left\n183 up left\n"  // page 2
                               "200 move 197 90\n202 down left\n203 up left\n"  // page 0
                               "210 move 134 162\n212 down left\n213 up left\n" // CG 0
                               "250 move 760 573\n252 down left\n253 up left\n" // variant 2
                               "280 move 705 573\n282 down left\n283 up left\n" // close
                               "290 move 346 162\n292 down left\n293 up left\n" // CG 2
                               "310 move 300 300\n312 down left\n313 up left\n" // full view
                               "320 move 800 300\n340 move 400 300\n"
                               "360 down right\n361 up right\n";
    std::vector<EXTRASPASS> passes;
    ASSERT_EQ(run.Run(boost::make_shared<ExtrasApp>(passes), 380, {140, 175, 195, 240, 270, 330, 350, 370},
                      script, SCENE_CG),
              0);
    ASSERT_GE(passes.size(), 371u);
    EXPECT_EQ(passes[140].cgPage, 0);
    EXPECT_EQ(passes[175].cgPage, 1);
    EXPECT_EQ(passes[195].cgPage, 2);
    EXPECT_EQ(passes[240].cgMode, CSceneCGImpl::MODE_VIEWER);
    EXPECT_EQ(passes[240].variant, 0);
    EXPECT_EQ(passes[270].variant, 2);
    EXPECT_EQ(passes[330].cgMode, CSceneCGImpl::MODE_FULL);
    EXPECT_EQ(passes[330].scrollX, -800);
    EXPECT_EQ(passes[350].scrollX, -400);
    EXPECT_EQ(passes[370].cgMode, CSceneCGImpl::MODE_VIEWER);
    // The wide picture moved by 400 pixels between the two full views.
    EXPECT_EQ(run.Pixel(330, 10, 300), run.Pixel(350, 410, 300));
    EXPECT_NE(run.Pixel(240, 134, 162), run.Pixel(270, 134, 162)) << "variant 2 has both pupils";
    vexatest::ExpectFrame(run.CaptureOf(140), 0x4b78334c3be271a4, "cg_page0");
    vexatest::ExpectFrame(run.CaptureOf(175), 0x26df081f6744afd6, "cg_page1");
    vexatest::ExpectFrame(run.CaptureOf(195), 0xdfd8a3c7b26942f3, "cg_page2");
    vexatest::ExpectFrame(run.CaptureOf(240), 0x36af71fafa480d50, "cg_viewer0");
    vexatest::ExpectFrame(run.CaptureOf(270), 0x8dc3351c40a40f25, "cg_viewer2");
    vexatest::ExpectFrame(run.CaptureOf(330), 0x421c88d041af495c, "cg_full800");
}

TEST(ExtrasRun, MusicRoomPagesAndAChosenPiece)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    WriteExtrasSettings(run);
    const std::string script = "100 move 780 300\n" // the cursor where every run shows it
                               "160 move 241 100\n162 down left\n163 up left\n" // track 1
                               "180 move 705 65\n182 down left\n183 up left\n"; // page 1
    std::vector<EXTRASPASS> passes;
    ASSERT_EQ(run.Run(boost::make_shared<ExtrasApp>(passes), 210, {140, 175, 200}, script, SCENE_BGMMODE), 0);
    ASSERT_GE(passes.size(), 201u);
    EXPECT_EQ(passes[140].track, -1);
    EXPECT_EQ(passes[175].track, 1);
    EXPECT_EQ(passes[200].roomPage, 1);
    EXPECT_NE(run.Pixel(140, 241, 100), run.Pixel(140, 241, 125)) << "a heard title against the placeholder";
    vexatest::ExpectFrame(run.CaptureOf(140), 0x8eed35b8bb8f823, "bgm_page0");
    vexatest::ExpectFrame(run.CaptureOf(175), 0x751277528015d112, "bgm_track1");
    vexatest::ExpectFrame(run.CaptureOf(200), 0x754e9d8262e41a25, "bgm_page1");
}

bool IsMovieMounted()
{
    return Vexa::CPackFileManager::GetInstance().IsExist(Vexa::String::FromASCII("opening\\no0000000.jpg"));
}

TEST(ExtrasRun, TheMovieFollowsTheMusicAndARightClickEndsItIntoTheStory)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    WriteExtrasSettings(run);
    std::vector<EXTRASPASS> passes;
    ASSERT_EQ(run.Run(boost::make_shared<ExtrasApp>(passes), 260, {}, "200 down right\n201 up right\n",
                      SCENE_MOVIE),
              0);
    ASSERT_GE(passes.size(), 250u);
    int shown = 0;
    for (std::size_t p = 0; p < 200; ++p)
    {
        if (Top(passes[p]) != SCENE_MOVIE || passes[p].picture < 0 || passes[p].managerLoading ||
            passes[p].late != 0)
            continue;
        ++shown;
        EXPECT_LE(std::abs(passes[p].picture - passes[p].clock * 24 / 1000), 1) << "pass " << p;
    }
    EXPECT_GT(shown, 100);
    EXPECT_EQ(passes[150].track, 99);
    const int next = FirstWithTop(passes, 150, SCENE_ADV);
    EXPECT_GT(next, 200);
    EXPECT_LT(next, 205) << "the story's scene follows the skipped movie";
    EXPECT_FALSE(IsMovieMounted());
}

TEST(ExtrasRun, WithoutTheMovieArchiveTheMovieEndsAtOnceWithAWarning)
{
    GameRun run;
    run.WriteSettings(false);
    std::vector<EXTRASPASS> passes;
    ASSERT_EQ(run.Run(boost::make_shared<ExtrasApp>(passes), 120, {}, "", SCENE_MOVIE), 0);
    int running = 1; // the first pass that updates the scenes (record 0 is no pass)
    while (static_cast<std::size_t>(running) < passes.size() &&
           passes[static_cast<std::size_t>(running)].managerLoading)
        ++running;
    const int next = FirstWithTop(passes, 0, SCENE_ADV);
    ASSERT_GE(next, 0);
    EXPECT_LE(next, running + 2) << "the first update ends it";
    bool warned = false;
    for (const std::string& line : run.m_Warnings.Lines())
        warned = warned || line.find("opening") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST(ExtrasRun, AShortSilentTrackEndsTheMovieByItself)
{
    GameRun run;
    run.WriteSettings(false);
    std::vector<VexaPack::Entry> entries;
    imagewriter::Image image;
    image.width = 64;
    image.height = 48;
    image.rgba.assign(64 * 48 * 4, 128);
    const std::string jpeg = imagewriter::EncodeJPEG(image);
    for (int n = 0; n < 100; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "no%07d.jpg", n);
        entries.push_back({name, jpeg, {}, {}});
    }
    std::string error;
    ASSERT_TRUE(VexaPack::WriteArchive(run.m_Game.Path() / "opening.dat", entries, {}, error)) << error;
    fs::create_directories(run.m_Game.Path() / "system");
    fs::create_directories(run.m_Game.Path() / "bgm");
    WriteFile(run.m_Game.Path() / "system/BGMDATA.txt", "#bgm 99, 0, 0, \"bgm\\short.wav\"\r\n");
    WriteFile(
        run.m_Game.Path() / "bgm/short.wav",
        soundwriter::EncodePCMWAVE(2, 44100, 16, vexatest::Pcm16(std::vector<std::int16_t>(2 * 44100, 0))));
    std::vector<EXTRASPASS> passes;
    ASSERT_EQ(run.Run(boost::make_shared<ExtrasApp>(passes), 300, {}, "", SCENE_MOVIE), 0);
    const int next = FirstWithTop(passes, 0, SCENE_ADV);
    ASSERT_GT(next, 0) << "the movie ended";
    EXPECT_LT(next, 200);
    int last = 0;
    for (const EXTRASPASS& pass : passes)
        last = std::max(last, pass.picture);
    EXPECT_GE(last, 18) << "about one second of pictures";
    EXPECT_FALSE(IsMovieMounted());
}
#endif

} // namespace
