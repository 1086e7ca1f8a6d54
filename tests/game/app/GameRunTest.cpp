// The game program run whole, headless, on fixture files made here: start-up frames, the notice, the
// support report, quick save and load over the game placeholder with their banners, the system keys'
// screens, the focus going and coming back, the exit through the close box.

#include "GameRun.h"

#include "game/app/CApp.h"
#include "game/app/CAppImpl.h"
#include "game/app/launch/CLaunchDialog.h"
#include "game/app/launch/CLaunchDialogView.h"
#include "game/app/save/CSystemData.h"
#include "game/app/save/SaveIndex.h"
#include "game/app/scene/SceneId.h"

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "support/DemoHitMaps.h"
#include "support/GoldenFrame.h"
#include "support/HeadlessRun.h"
#include "support/SaveFolder.h"
#include "vexa/Graphic/MouseCursorFiles.h"

#include "tools/imagewriter/ImageWriter.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/Windows/CShell.h"
#include "vexa/FrameWork/Windows/CSingleWindowAppWindows.h"

#include "platform/system/Clock.h"
#include "platform/system/TestMode.h"

#include <boost/make_shared.hpp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace gamerun;

// The colour scaled by alpha over black, each channel within one step.
void ExpectNear(std::uint32_t actual, std::uint32_t rgb, int alpha)
{
    for (int shift : {0, 8, 16})
    {
        const int want = static_cast<int>((rgb >> shift) & 0xFF) * alpha / 255;
        const int got = static_cast<int>((actual >> shift) & 0xFF);
        EXPECT_NEAR(got, want, 2) << "channel " << shift << " alpha " << alpha;
    }
}

// The centre of a launch dialog control, in the dialog window's pixels, as "x y".
std::string DialogPoint(int id)
{
    for (const auto& control : CLaunchDialog::GetTemplate())
        if (control.id == id)
        {
            const Vexa::RECT2DI r = CLaunchDialogView::ToPixels(control.rect);
            return std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2);
        }
    return "0 0";
}

TEST(GameRun, TheLaunchDialogStartsTheGameInTheWindowItChose)
{
    GameRun run;
    run.WriteSettings(false, 0);
    const fs::path script = run.CaptureOf(0).parent_path() / "dialog.txt";
    WriteFile(script, "1 move " + DialogPoint(CLaunchDialog::ID_WINDOW) +
                          "\n2 down left\n3 up left\n4 move " + DialogPoint(CLaunchDialog::ID_START) +
                          "\n5 down left\n6 up left\n");
    setenv("VEXA_DIALOG_SCRIPT", script.c_str(), 1);
    const int code = run.Run(5, {2}, "", 0, "--launch=dialog");
    unsetenv("VEXA_DIALOG_SCRIPT");
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(run.HasCapture(2)) << "the game window showed its frames";
    EXPECT_EQ(IntAt(ReadFile(run.SaveFolder() / "system.dat"), 8), 2);
}

TEST(GameRun, LeavingTheLaunchDialogEndsBeforeAnyGameWindowWithTheSettingsAsLoaded)
{
    for (const std::string way : {"escape", "quit"})
    {
        GameRun run;
        run.WriteSettings(true, 1);
        const std::string before = ReadFile(run.SaveFolder() / "system.dat");
        const fs::path script = run.CaptureOf(0).parent_path() / "dialog.txt";
        WriteFile(script, "2 move " + DialogPoint(CLaunchDialog::ID_WINDOW) +
                              "\n3 down left\n4 up left\n5 keydown Escape\n");
        setenv("VEXA_DIALOG_SCRIPT", script.c_str(), 1);
        const int code = run.Run(30, {0, 1}, "", 0, way == "escape" ? "--launch=dialog" : "--launch=quit");
        unsetenv("VEXA_DIALOG_SCRIPT");
        EXPECT_EQ(code, 0) << way;
        EXPECT_FALSE(run.HasCapture(0)) << way << ": a game frame was shown";
        const std::string after = ReadFile(run.SaveFolder() / "system.dat");
        EXPECT_EQ(after.size(), CSystemData::RECORD_SIZE) << way;
        EXPECT_EQ(IntAt(after, 8), 1) << way;
        EXPECT_EQ(after, before) << way;
    }
}

TEST(GameRun, StartupTextThenTheNoticeFadesInAndHandsOverToTheTitle)
{
    GameRun run;
    run.WriteSettings(false);
    std::set<int> frames;
    for (const int pass : {0, 61, 62, 79, 97, 241, 242, 300})
        frames.insert(pass + CAPTURE_OF_PASS);
    ASSERT_EQ(run.Run(301, frames), 0);
    for (const int f : frames)
        ASSERT_TRUE(run.HasCapture(f)) << f;

    // Start-up: only the text at the top left, nothing of the notice.
    for (const int f : {0, 61})
    {
        SCOPED_TRACE(f);
        EXPECT_EQ(run.Pixel(f, 400, 300), 0u);
        bool text = false;
        for (int y = 0; y < 16 && !text; ++y)
            for (int x = 0; x < 64 && !text; ++x)
                text = run.Pixel(f, x, y) == 0xFFFFFFu;
        EXPECT_TRUE(text);
    }
    ExpectNear(run.Pixel(62, 400, 300), NOTICE_COLOUR, 7);
    ExpectNear(run.Pixel(79, 400, 300), NOTICE_COLOUR, 127);
    ExpectNear(run.Pixel(97, 10, 590), NOTICE_COLOUR, 255);
    ExpectNear(run.Pixel(241, 400, 300), NOTICE_COLOUR, 255);
    // The title starts under the picture of the notice, which then fades away.
    ExpectNear(run.Pixel(242, 400, 300), NOTICE_COLOUR, 255);
    EXPECT_NE(run.Pixel(300, 400, 300), run.Pixel(242, 400, 300));
    // The title's pictures are missing here, its backdrop's too: it goes straight to its menu, and
    // nothing of it shows.
    EXPECT_EQ(run.Pixel(300, 50, 50), 0u);

    // The whole pictures, as looked at once.
    const struct
    {
        int pass;
        std::uint64_t hash;
    } golden[] = {{61, 0xd5b878d1db90aa77},
                  {62, 0x47679c22c08571a2},
                  {97, 0x3e2aa1c3fd156ba2},
                  {242, 0x3e2aa1c3fd156ba2},
                  {300, 0x2ed8cde68975e9a2}};
    for (const auto& g : golden)
        vexatest::ExpectFrame(run.CaptureOf(g.pass), g.hash, "notice_pass" + std::to_string(g.pass));
}

TEST(GameRun, SupportReportHoldsTheThreeTextsAndTheOptions)
{
    GameRun run;
    run.WriteSettings(true);
    ASSERT_EQ(run.Run(90, {}), 0);
    const std::string report = ReadFile(run.m_Save / "SystemInfo.txt");
    // The system report comes first (its memory figures change from moment to moment).
    std::string windows = Vexa::String::ToSJIS(Vexa::CShell::GetWindowsCaps());
    windows = windows.substr(0, windows.find("UsedPageFile"));
    EXPECT_EQ(report.substr(0, windows.size()), windows);
    const std::string tail = "Config Caps----------------------------------------------------------------\r\n"
                             "IsSoftwareTnL    ON\r\n"
                             "IsVSyncWait      ON\r\n"
                             "Is16BitTexture   OFF\r\n"
                             "ExtendScreen     OFF\r\n";
    ASSERT_GT(report.size(), windows.size() + tail.size());
    EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
}

TEST(GameRun, QuickSaveAndLoadOverTheGamePlaceholder)
{
    GameRun run;
    run.WriteSettings(false);
    SetSaveClock([] { return platform::system::LocalTime{2009, 12, 3, 9, 5, 0}; });
    // F5 at 70 saves the counter of 9 updates (passes 62 to 70).
    ASSERT_EQ(run.Run(100, {}, "70 keydown F5\n71 keyup F5\n", SCENE_ADV), 0);
    const std::string first = ReadFile(run.m_Save / "resume999.dat");
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(IntAt(first, 0), 9);
    const std::string game = ReadFile(run.m_Save / "game999.dat");
    ASSERT_EQ(game.size(), 5944u);
    EXPECT_EQ(IntAt(game, 0), SCENE_ADV);
    const std::string thumb = ReadFile(run.m_Save / "thumb999.dat");
    ASSERT_EQ(thumb.size(), 20790u);
    EXPECT_EQ(thumb.substr(0, 2), "BM");
    SaveIndexMap index;
    ReadSaveIndexFrom(index, Vexa::Mstr((run.m_Save / "comm.dat").string()));
    ASSERT_TRUE(index.count(999));
    EXPECT_EQ(index[999].comment, Vexa::Mstr("仮のシーン3"));
    EXPECT_EQ(index[999].date, Vexa::String::FromASCII("09/12/03 09:05"));
    EXPECT_EQ(index[999].thumbnail, -1);

    // F6 at 150 restores it; the placeholder runs on under the 60-frame fade and F5 at 230 (keys work
    // again once the fade is gone) saves it after 80 more passes, one of which removed the finished fade
    // and updated nothing else.
    GameRun again;
    again.WriteSettings(false);
    // The load enters the saved map again: map 0, as nothing had entered another.
    vexatest::WriteDemoHitMaps(again.m_Game.Path(), 0);
    WriteFile(again.m_Save / "resume999.dat", first);
    WriteFile(again.m_Save / "game999.dat", game);
    SaveIndexMap one;
    one[999] = index[999];
    WriteSaveIndexTo(one, Vexa::Mstr((again.m_Save / "comm.dat").string()));
    ASSERT_EQ(again.Run(260, {}, "150 keydown F6\n151 keyup F6\n230 keydown F5\n231 keyup F5\n", SCENE_ADV),
              0);
    const std::string second = ReadFile(again.m_Save / "resume999.dat");
    ASSERT_EQ(second.size(), 8u);
    EXPECT_EQ(IntAt(second, 0), 9 + 80 - 1);
    EXPECT_EQ(second.substr(4), first.substr(4));
    EXPECT_EQ(ReadFile(again.m_Save / "game999.dat"), game);
    SetSaveClock(SaveClock());
}

TEST(GameRun, ANewGameFromTheTitleQuickSavesOnMapOneAndAQuickLoadKeepsItsGameFile)
{
    // On the demo data set a right click skips the title's intro and its first button starts a new
    // game: the story state enters map 1, and the adventure placeholder follows under its fade.
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    run.WriteSettings(false);
    const std::string script = "72 down right\n73 up right\n90 move 180 322\n92 down left\n93 up left\n"
                               "200 keydown F5\n201 keyup F5\n";
    ASSERT_EQ(run.Run(210, {}, script, SCENE_TITTLE), 0);
    const std::string game = ReadFile(run.m_Save / "game999.dat");
    ASSERT_EQ(game.size(), 5944u);
    EXPECT_EQ(IntAt(game, 0), SCENE_ADV);
    EXPECT_EQ(IntAt(game, 4), 1);
    EXPECT_EQ(IntAt(game, 8), 1316);
    EXPECT_EQ(IntAt(game, 12), 724);
    EXPECT_EQ(IntAt(game, 4664), 1320); // the trail's first entry
    EXPECT_EQ(IntAt(game, 5864), -1);   // no party

    // The quick save loaded into another run and saved again gives the same game file.
    GameRun again{fs::path(VEXA_CONTENT_GAME_DIR)};
    again.WriteSettings(false);
    WriteFile(again.m_Save / "resume999.dat", ReadFile(run.m_Save / "resume999.dat"));
    WriteFile(again.m_Save / "game999.dat", game);
    SaveIndexMap one;
    one[999] = SAVEDATAINDEX();
    WriteSaveIndexTo(one, Vexa::Mstr((again.m_Save / "comm.dat").string()));
    ASSERT_EQ(again.Run(260, {}, "150 keydown F6\n151 keyup F6\n230 keydown F5\n231 keyup F5\n", SCENE_ADV),
              0);
    EXPECT_EQ(ReadFile(again.m_Save / "game999.dat"), game);
    bool loadFailed = false;
    for (const std::string& line : again.m_Warnings.Lines())
        loadFailed = loadFailed || line.find("game999.dat") != std::string::npos;
    EXPECT_FALSE(loadFailed);
}

TEST(GameRun, ADamagedQuickSaveKeepsTheGameGoing)
{
    const std::string valid(5944, '\0');
    std::string id99 = valid;
    id99[0] = 99;
    for (const std::string& damaged : {std::string("short"), id99})
    {
        SCOPED_TRACE(damaged.size());
        GameRun run;
        run.WriteSettings(false);
        WriteFile(run.m_Save / "game999.dat", damaged);
        SaveIndexMap one;
        one[999] = SAVEDATAINDEX();
        WriteSaveIndexTo(one, Vexa::Mstr((run.m_Save / "comm.dat").string()));
        ASSERT_EQ(run.Run(130, {}, "70 keydown F6\n71 keyup F6\n100 keydown F5\n101 keyup F5\n", SCENE_ADV),
                  0);
        // No load happened: the counter ran on from the start.
        EXPECT_EQ(IntAt(ReadFile(run.m_Save / "resume999.dat"), 0), 100 - 61);
        bool named = false;
        for (const std::string& line : run.m_Warnings.Lines())
            named = named || line.find("game999.dat") != std::string::npos;
        EXPECT_TRUE(named);
    }
}

TEST(GameRun, CloseOpensTheExitScreenWhoseYesEndsTheGame)
{
    GameRun run;
    run.WriteSettings(false, 1);
    // F1 leaves full screen; the close box opens the exit dialog; a click on its yes ends the game.
    const std::string script = "70 keydown F1\n71 keyup F1\n80 close\n100 move 344 336\n102 down left\n"
                               "103 up left\n";
    ASSERT_EQ(run.Run(400, {120 + CAPTURE_OF_PASS}, script, SCENE_ADV), 0);
    EXPECT_FALSE(run.HasCapture(120 + CAPTURE_OF_PASS));
    const std::string settings = ReadFile(run.m_Save / "system.dat");
    ASSERT_EQ(settings.size(), static_cast<std::size_t>(CSystemData::RECORD_SIZE));
    EXPECT_EQ(IntAt(settings, 8), 2);
    EXPECT_TRUE(fs::exists(run.m_Save / "comm.dat"));
}

#ifdef VEXA_CONTENT_GAME_DIR
TEST(GameRun, TheDemoNoticeFadesInOverItsFrames)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    run.WriteSettings(false);
    ASSERT_EQ(run.Run(243, {61, 62, 79, 97, 241, 242}), 0);
    // The notice over black: pass 62 at alpha 7, 79 at 127, 97 opaque until it ends at 241; pass 242 shows
    // its picture over the new title, unchanged.
    for (const auto& [x, y] : {std::pair{400, 120}, std::pair{100, 300}, std::pair{700, 550}})
    {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const std::uint32_t full = run.Pixel(97, x, y);
        EXPECT_EQ(run.Pixel(61, x, y), 0u);
        ExpectNear(run.Pixel(62, x, y), full, 7);
        ExpectNear(run.Pixel(79, x, y), full, 127);
        EXPECT_EQ(run.Pixel(241, x, y), full);
        EXPECT_EQ(run.Pixel(242, x, y), full);
    }
    vexatest::ExpectFrame(run.CaptureOf(97), 0x63340b7e4df61fcc, "demo_notice_pass97");
}

TEST(GameRun, LosingTheFocusPausesEverySoundAndRegainingItResumesWithoutCatchingUp)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    run.WriteSettings(false);
    std::vector<OBSERVEDPASS> passes;
    // Twice away: first with nothing playing, then just after Esc played the menu-open sound.
    const std::string script = "66 deactivate\n80 activate\n"
                               "90 keydown Escape\n91 keyup Escape\n92 deactivate\n110 activate\n";
    // Passes away from the front draw nothing; each of the 98 passes in front presents its picture.
    ASSERT_EQ(run.Run(boost::make_shared<ObservedApp>(passes), 130, {97}, script, SCENE_ADV), 0);
    EXPECT_TRUE(run.HasCapture(97));
    ASSERT_EQ(passes.size(), 130u);
    ASSERT_EQ(passes[65].loadedSounds, CAppImpl::SYSTEM_SOUND_COUNT);
    for (int i = 62; i < 130; ++i)
    {
        SCOPED_TRACE(i);
        const bool away = (i >= 66 && i < 80) || (i >= 92 && i < 110);
        EXPECT_EQ(passes[i].active, !away);
        EXPECT_EQ(passes[i].pausedSounds, away ? CAppImpl::SYSTEM_SOUND_COUNT : 0);
        if (away)
        {
            EXPECT_FALSE(passes[i].sound3Playing);
        }
    }
    EXPECT_TRUE(passes[91].sound3Playing);
    EXPECT_TRUE(passes[110].sound3Playing) << "the menu-open sound plays on";
    // Back in front, every pass is paced one frame after the one before: no late passes run back to back
    // (undrawn) to make up for the time away.
    for (int i = 110; i < 130; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(passes[i].late, 0u);
        if (i > 110)
        {
            EXPECT_NEAR(static_cast<double>(passes[i].time - passes[i - 1].time), 1000.0 / 60, 1.0);
        }
    }
}
#endif

// Whether any pixel of the square around the pointer differs from the one at its corner.
bool DrawsSomething(GameRun& run, int pass, int x, int y)
{
    const std::uint32_t ground = run.Pixel(pass, x - 8, y - 8);
    for (int dy = -8; dy < 32; ++dy)
        for (int dx = -8; dx < 32; ++dx)
            if (run.Pixel(pass, x + dx, y + dy) != ground)
                return true;
    return false;
}

TEST(GameRun, AnIdlePointerHidesOverTheAdventureSceneOnly)
{
    for (const int scene : {SCENE_ADV, SCENE_HAMMERTHROW})
    {
        SCOPED_TRACE(scene);
        GameRun run;
        run.WriteSettings(false);
        cursortest::WriteFiles(run.m_Game.Path());
        // The pointer moves at 65 and then rests: the 181st frame without movement (246) hides it, the
        // next movement (250) shows it again.
        const std::string script = "65 move 400 300\n250 move 420 300\n";
        // The mini-game's stand-in: a scene other than the adventure that leaves the pointer alone.
        setenv("VEXA_MINIGAME_STAND_IN", "1", 1);
        const int code = run.Run(252, {245, 247, 249, 251}, script, scene);
        unsetenv("VEXA_MINIGAME_STAND_IN");
        ASSERT_EQ(code, 0);
        for (const std::string& line : run.m_Warnings.Lines())
            EXPECT_EQ(line.find("mouse"), std::string::npos) << line;
        EXPECT_TRUE(DrawsSomething(run, 245, 400, 300));
        EXPECT_EQ(DrawsSomething(run, 247, 400, 300), scene != SCENE_ADV);
        EXPECT_EQ(DrawsSomething(run, 249, 400, 300), scene != SCENE_ADV);
        EXPECT_TRUE(DrawsSomething(run, 251, 420, 300));
    }
}

} // namespace

namespace
{
// The banner's row at the bottom right: its leftmost column that is not the scene's ground, -1 for none.
int BannerLeft(GameRun& run, int pass)
{
    const std::uint32_t ground = run.Pixel(pass, 400, 587);
    for (int x = 500; x < 800; ++x)
        if (run.Pixel(pass, x, 587) != ground)
            return x;
    return -1;
}

TEST(GameRun, TheQuickSaveBannerSlidesInHoldsAndFadesOut)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    run.WriteSettings(false);
    std::set<int> frames;
    for (int pass = 69; pass <= 92; ++pass)
        frames.insert(pass);
    for (int pass = 211; pass <= 233; ++pass)
        frames.insert(pass);
    // The pointer is put in one place, whatever an earlier run in this process left.
    ASSERT_EQ(run.Run(234, frames, "60 move 300 300\n70 keydown F5\n71 keyup F5\n", SCENE_ADV), 0);
    // The banner's left edge comes in 5 pixels a frame from 100 pixels right of its place, so the pass of
    // the save draws it 95 pixels out and the 20th (89) in place; it stays to pass 212.
    EXPECT_EQ(BannerLeft(run, 69), -1);
    for (int pass = 70; pass <= 89; ++pass)
        EXPECT_EQ(BannerLeft(run, pass), 610 + 5 * (89 - pass)) << pass;
    const std::uint32_t ground = run.Pixel(69, 760, 587);
    const std::uint32_t full = run.Pixel(90, 760, 587);
    ASSERT_NE(full, ground);
    for (const int pass : {90, 92, 211, 212})
    {
        EXPECT_EQ(BannerLeft(run, pass), 610) << pass;
        EXPECT_EQ(run.Pixel(pass, 760, 587), full) << pass;
    }
    // Then it fades over 20 frames where it stands and is gone at pass 232.
    for (int pass = 213; pass <= 231; ++pass)
    {
        SCOPED_TRACE(pass);
        EXPECT_EQ(BannerLeft(run, pass), 610);
        ExpectBlend(run.Pixel(pass, 760, 587), ground, full, 255 * (232 - pass) / 20);
    }
    for (const int pass : {232, 233})
        EXPECT_EQ(BannerLeft(run, pass), -1) << pass;
    vexatest::ExpectFrame(run.CaptureOf(90), 0x49f56cb15eb9f5ff, "quicksave_banner_pass90");
}
} // namespace

namespace
{
TEST(GameRun, SystemKeysOpenTheirScreensUnderAnEightFrameFadeAndEscReturns)
{
    const struct
    {
        const char* key;
        bool menuSound;
        std::uint64_t hash; // the screen, once faded in
    } cases[] = {{"C", true, 0xf8d11b45fca5479d},
                 {"S", true, 0xd0b7297daa82fa5a},
                 {"L", true, 0x7b0be3d3f338d383},
                 {"Escape", true, 0x4a4761f1970fb875}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
        run.WriteSettings(false);
        std::vector<OBSERVEDPASS> passes;
        std::set<int> frames;
        for (int pass = 69; pass <= 79; ++pass)
            frames.insert(pass);
        for (const int pass : {100, 101, 104})
            frames.insert(pass);
        const std::string key = c.key;
        const std::string script = "60 move 300 300\n70 keydown " + key + "\n71 keyup " + key +
                                   "\n100 keydown Escape\n101 keyup Escape\n";
        ASSERT_EQ(run.Run(boost::make_shared<ObservedApp>(passes), 105, frames, script, SCENE_ADV), 0);
        // The screen's panel at (400, 400) comes through the game's picture over 8 frames from pass 70.
        const std::uint32_t game = run.Pixel(69, 400, 400);
        const std::uint32_t panel = run.Pixel(78, 400, 400);
        ASSERT_NE(game, panel);
        for (int pass = 70; pass <= 78; ++pass)
            ExpectBlend(run.Pixel(pass, 400, 400), game, panel, 255 * (pass - 70) / 8);
        vexatest::ExpectFrame(run.CaptureOf(79), c.hash, std::string("system_key_") + key);
        // Esc, the screen's cancel, goes back to the game at once.
        EXPECT_EQ(run.Pixel(100, 400, 400), panel);
        EXPECT_EQ(run.Pixel(101, 400, 400), game);
        EXPECT_EQ(run.Pixel(104, 400, 400), game);
        // Each of these screens sounds as it opens.
        EXPECT_FALSE(passes[69].sound3Playing);
        EXPECT_EQ(passes[70].sound3Playing, c.menuSound);
    }
}
} // namespace

namespace
{
TEST(GameRun, QuickLoadRebuildsTheGameUnderASixtyFrameFadeWithTheLoadBanner)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    run.WriteSettings(false);
    std::set<int> frames;
    for (int pass = 129; pass <= 180; ++pass)
        frames.insert(pass);
    const std::string script = "60 move 300 300\n70 keydown F5\n71 keyup F5\n130 keydown F6\n131 keyup F6\n";
    ASSERT_EQ(run.Run(183, frames, script, SCENE_ADV), 0);
    // The save's banner still holds at 129; the load's starts sliding in at 130.
    EXPECT_EQ(BannerLeft(run, 129), 610);
    for (int pass = 130; pass <= 149; ++pass)
        EXPECT_EQ(BannerLeft(run, pass), 610 + 5 * (149 - pass)) << pass;
    // The scene's state bar at the bottom left: the running game's reaches x = 60 at 129, the restored
    // one's is shorter until about pass 181, so until then the point shows the picture of pass 130 fading
    // out over 60 frames.
    const std::uint32_t bar = run.Pixel(129, 60, 580);
    const std::uint32_t ground = run.Pixel(129, 400, 300);
    ASSERT_NE(bar, ground);
    for (int pass = 130; pass <= 180; ++pass)
    {
        SCOPED_TRACE(pass);
        ExpectBlend(run.Pixel(pass, 60, 580), ground, bar, 255 * (190 - pass) / 60);
    }
    vexatest::ExpectFrame(run.CaptureOf(160), 0xea0a56498293aa9d, "quickload_pass160");
}
} // namespace
