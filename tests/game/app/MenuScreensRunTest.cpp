// The in-game menu and the screens it leads to, run whole over the game placeholder on the demo
// archives after a quick load of a fixture save (three cards, roster states 0 to 3): the menu's sound
// and fades, the help band, config and roster and back, captured and checked at pixels and against
// frames looked at once.

#include "GameRun.h"

#include "game/app/save/SaveIndex.h"
#include "game/app/save/SavePaths.h"
#include "game/story/CGameRoutine.h"

#include "support/GoldenFrame.h"

#include <algorithm>

namespace
{
using namespace gamerun;

#ifdef VEXA_CONTENT_GAME_DIR
// The quick save the runs load with F6: the game placeholder with three cards and the roster's first
// entries in states 0, 1, 3 and 2 (the rest blank).
void WriteFixtureSave()
{
    CGameRoutineImpl routine;
    routine.m_LastSceneId = SCENE_ADV;
    routine.m_Cards = {20, 21, 22};
    const int states[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i)
        routine.m_StoryVariables[200 + i] = states[i];
    ASSERT_TRUE(routine.Save(QUICKSAVE_SLOT));
    SaveIndexMap index;
    index[QUICKSAVE_SLOT] = SAVEDATAINDEX{};
    WriteSaveIndex(index);
}

void WriteSettings(GameRun& run, int windowAlpha, bool firstRecollection = false)
{
    auto data = std::make_unique<CSystemData>();
    data->m_Record.kaisouUnlock[0] = firstRecollection ? 1 : 0;
    data->m_Record.isSupportReport = 0;
    data->m_Record.screenMode = 2;
    data->m_Record.windowAlpha = windowAlpha;
    WriteFile(run.SaveFolder() / "system.dat",
              std::string(reinterpret_cast<const char*>(data->Bytes()), CSystemData::RECORD_SIZE));
}

// F6 at 70 loads the fixture (60-frame fade); Esc at 150 opens the menu; the card in the middle is
// hovered from 170 and left at 180.
const std::string LOAD_AND_MENU =
    "60 move 300 300\n70 keydown F6\n71 keyup F6\n"
    "150 keydown Escape\n151 keyup Escape\n170 move 400 305\n180 move 400 200\n";

// A point of the band where its frame leaves the background to show.
constexpr int BAND_X = 400, BAND_Y = 560;

TEST(MenuScreensRun, MenuOverTheGameWithItsBandConfigRosterAndBack)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    WriteSettings(run, 200);
    WriteFixtureSave();
    const std::string script =
        LOAD_AND_MENU +
        // Config from the menu, its text page, Esc back to the menu.
        "190 move 400 105\n192 down left\n193 up left\n220 move 309 560\n222 down left\n"
        "223 up left\n240 keydown Escape\n241 keyup Escape\n"
        // The roster and back, then Esc closes the menu.
        "260 move 555 105\n262 down left\n263 up left\n290 keydown Escape\n"
        "291 keyup Escape\n310 keydown Escape\n311 keyup Escape\n";
    std::vector<OBSERVEDPASS> passes;
    std::set<int> frames = {149, 172, 182, 212, 235, 255, 280, 315};
    for (int pass = 150; pass <= 158; ++pass)
        frames.insert(pass);
    for (int pass = 194; pass <= 202; ++pass)
        frames.insert(pass);
    ASSERT_EQ(run.Run(boost::make_shared<ObservedApp>(passes), 320, frames, script, SCENE_ADV), 0);
    ASSERT_GE(passes.size(), 316u);

    // Esc: the menu sounds at once and comes through the game's picture over 8 frames.
    EXPECT_FALSE(passes[149].sound3Playing);
    EXPECT_TRUE(passes[150].sound3Playing);
    const std::uint32_t game = run.Pixel(149, BAND_X, BAND_Y);
    const std::uint32_t band = run.Pixel(158, BAND_X, BAND_Y);
    ASSERT_NE(game, band);
    for (int pass = 150; pass <= 158; ++pass)
        ExpectBlend(run.Pixel(pass, BAND_X, BAND_Y), game, band, 255 * (pass - 150) / 8);
    vexatest::ExpectFrame(run.CaptureOf(182), 0xd7c3041b122d406d, "menu_normal");
    // The hovered card's text in the band, the card itself opaque.
    vexatest::ExpectFrame(run.CaptureOf(172), 0xd2e7a169c04ea4c9, "menu_card_hovered");
    int changed = 0;
    for (int y = 500; y < 568; ++y)
        for (int x = 240; x < 560; ++x)
            changed += run.Pixel(172, x, y) != run.Pixel(182, x, y) ? 1 : 0;
    EXPECT_GT(changed, 1000);
    // Menu to config under an 8-frame fade.
    const std::uint32_t menuPoint = run.Pixel(182, 600, 300);
    const std::uint32_t configPoint = run.Pixel(212, 600, 300);
    ASSERT_NE(menuPoint, configPoint);
    for (int pass = 194; pass <= 202; ++pass)
        ExpectBlend(run.Pixel(pass, 600, 300), menuPoint, configPoint, 255 * (pass - 194) / 8);
    vexatest::ExpectFrame(run.CaptureOf(212), 0x9adb5cecbdf450f7, "config_page0");
    vexatest::ExpectFrame(run.CaptureOf(235), 0xb7b5d67bf51f0f0d, "config_page1");
    // Esc leaves config for the menu again, and the roster leads back to it as well.
    EXPECT_EQ(run.Pixel(255, BAND_X, BAND_Y), band);
    vexatest::ExpectFrame(run.CaptureOf(280), 0xb2afb17e0037092a, "roster");
    // Entry 3 (state 2) has its stamp with its top-left corner at (539, 48): its red ring shows above
    // the face.
    const std::uint32_t ring = run.Pixel(280, 539 + 57, 48 + 5);
    EXPECT_GT(ring >> 16 & 0xFF, 150u);
    EXPECT_LT(ring >> 8 & 0xFF, 110u);
    // Entry 2 (state 3) draws nothing, not even the blank face entry 0 (state 0) shows.
    for (const auto& [dx, dy] : {std::pair{45, 30}, std::pair{45, 70}, std::pair{20, 45}})
        EXPECT_NE(run.Pixel(280, 396 + dx, 61 + dy), run.Pixel(280, 72 + dx, 61 + dy)) << dx << ", " << dy;
    // Entry 1 (state 1) shows its face and plate but no stamp: no ring above its face.
    EXPECT_EQ(run.Pixel(280, 234 - 19 + 57, 48 + 5) >> 16 & 0xFF,
              run.Pixel(280, 72 - 19 + 57, 48 + 5) >> 16 & 0xFF);
    // Esc closes the menu: the game as it was.
    EXPECT_EQ(run.Pixel(315, 20, 300), run.Pixel(149, 20, 300));
}

TEST(MenuScreensRun, TheBandBackgroundTakesTheStoredOpacity)
{
    std::map<int, std::uint32_t> at;
    for (const int alpha : {0, 200, 255})
    {
        GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
        WriteSettings(run, alpha);
        WriteFixtureSave();
        ASSERT_EQ(run.Run(186, {182}, LOAD_AND_MENU, SCENE_ADV), 0);
        at[alpha] = run.Pixel(182, BAND_X, BAND_Y);
    }
    ASSERT_NE(at[0], at[255]);
    ExpectBlend(at[200], at[0], at[255], 200);
}

TEST(MenuScreensRun, TheRecollectionMenuShowsItsThreeButtons)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    WriteSettings(run, 128, true);
    // A click on the recollection screen's entry 0 starts a recollection play; Esc opens its menu.
    const std::string script =
        "140 move 318 158\n150 down left\n151 up left\n250 keydown Escape\n251 keyup Escape\n";
    ASSERT_EQ(run.Run(272, {270}, script, SCENE_KAISOU), 0);
    vexatest::ExpectFrame(run.CaptureOf(270), 0x2a8bf4d5ff26c788, "menu_recollection");
}

TEST(MenuScreensRun, CloseOpensOneExitDialogEscLeavesItAndYesEndsAfterWritingBothFiles)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    WriteSettings(run, 128);
    WriteFixtureSave();
    const std::string script =
        "60 move 300 300\n70 keydown F6\n71 keyup F6\n"
        // The close box opens the dialog; a second close while it is on top opens no other.
        "150 close\n170 close\n190 keydown Escape\n191 keyup Escape\n"
        // Again, then yes.
        "210 close\n230 move 344 336\n232 down left\n233 up left\n";
    std::vector<OBSERVEDPASS> passes;
    std::set<int> frames = {149, 165, 175, 193, 229};
    for (int pass = 150; pass <= 158; ++pass)
        frames.insert(pass);
    ASSERT_EQ(run.Run(boost::make_shared<ObservedApp>(passes), 400, frames, script, SCENE_ADV), 0);
    // The program ended at the yes, long before its frame limit.
    EXPECT_LT(passes.size(), 240u);
    EXPECT_FALSE(passes[149].sound3Playing);
    EXPECT_TRUE(passes[150].sound3Playing);
    // The window's middle comes in over 8 frames. The close arrives before the pass's update, so the
    // fade takes its first step in the pass of the close.
    const std::uint32_t game = run.Pixel(149, 400, 300);
    const std::uint32_t dialog = run.Pixel(158, 400, 300);
    ASSERT_NE(game, dialog);
    for (int pass = 150; pass <= 158; ++pass)
        ExpectBlend(run.Pixel(pass, 400, 300), game, dialog, 255 * std::min(8, pass - 149) / 8);
    vexatest::ExpectFrame(run.CaptureOf(165), 0x80c3a3a8059ac1e5, "exit_dialog");
    vexatest::ExpectFrame(run.CaptureOf(175), 0x80c3a3a8059ac1e5, "exit_dialog");
    // Esc: the game goes on where it was.
    EXPECT_EQ(run.Pixel(193, 400, 300), game);
    EXPECT_EQ(run.Pixel(229, 400, 300), dialog);
    // Both files as the game held them.
    const std::string settings = ReadFile(run.SaveFolder() / "system.dat");
    ASSERT_EQ(settings.size(), static_cast<std::size_t>(CSystemData::RECORD_SIZE));
    EXPECT_EQ(vexatest::ToHex(settings.substr(52, 4)), "80 00 00 00");
    SaveIndexMap index;
    ReadSaveIndexFrom(index, GetSaveIndexPath());
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index.count(QUICKSAVE_SLOT), 1u);
}

TEST(MenuScreensRun, ADialogOverTheNoticeHidesTheCursorAgainWhenItCloses)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    WriteSettings(run, 128);
    // The notice hides the cursor; the dialog shows it on a level of its own; Esc brings the notice's
    // hidden cursor back.
    const std::string script = "5 move 300 300\n100 close\n130 keydown Escape\n131 keyup Escape\n";
    std::vector<OBSERVEDPASS> passes;
    ASSERT_EQ(run.Run(boost::make_shared<ObservedApp>(passes), 150, {}, script, 0, "--launch=start"), 0);
    ASSERT_GE(passes.size(), 145u);
    EXPECT_EQ(passes[99].cursorMode, -1);
    EXPECT_EQ(passes[120].cursorMode, 0);
    EXPECT_EQ(passes[140].cursorMode, -1);
}

TEST(MenuScreensRun, ReturnToTitleAsksAndEscOrARightClickGiveTheMenuBack)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    WriteSettings(run, 128);
    WriteFixtureSave();
    const std::string script = LOAD_AND_MENU +
                               // Choice 4: the dialog replaces the menu; Esc gives the menu back.
                               "190 move 710 105\n192 down left\n193 up left\n220 keydown Escape\n"
                               "221 keyup Escape\n"
                               // Again; a right click gives the menu back as well.
                               "240 move 710 100\n242 down left\n243 up left\n260 down right\n"
                               "261 up right\n"
                               // Again, then yes.
                               "280 move 710 105\n282 down left\n283 up left\n300 move 344 336\n"
                               "302 down left\n303 up left\n";
    std::vector<OBSERVEDPASS> passes;
    std::set<int> frames = {182, 215, 235, 255, 275, 303};
    frames.insert(366);
    ASSERT_EQ(run.Run(boost::make_shared<ObservedApp>(passes), 368, frames, script, SCENE_ADV), 0);
    vexatest::ExpectFrame(run.CaptureOf(215), 0xaf2c66d7b910f448, "goto_title_dialog");
    // Esc and the right click each give the menu back.
    EXPECT_EQ(run.Pixel(235, 90, 105), run.Pixel(182, 90, 105));
    EXPECT_EQ(run.Pixel(255, 400, 300), run.Pixel(215, 400, 300));
    EXPECT_EQ(run.Pixel(275, 90, 105), run.Pixel(182, 90, 105));
    // Yes: the game and the dialog are gone and the title runs (its fade is checked with the title's
    // runs): the menu's buttons do not come back.
    EXPECT_NE(run.Pixel(366, 90, 105), run.Pixel(182, 90, 105));
    EXPECT_NE(run.Pixel(366, 400, 300), run.Pixel(303, 400, 300));
}
TEST(MenuScreensRun, TheSaveEntryLeadsToTheSaveScreenAndBackUnderEightFrameFades)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    WriteSettings(run, 200);
    WriteFixtureSave();
    // The save entry at 193; the save screen's cancel (Esc) at 230 gives the menu back.
    const std::string script = LOAD_AND_MENU +
                               "190 move 90 105\n192 down left\n193 up left\n230 keydown Escape\n"
                               "231 keyup Escape\n";
    std::set<int> frames = {182, 250};
    for (int pass = 193; pass <= 203; ++pass)
        frames.insert(pass);
    for (int pass = 230; pass <= 240; ++pass)
        frames.insert(pass);
    ASSERT_EQ(run.Run(252, frames, script, SCENE_ADV), 0);
    const std::uint32_t menu = run.Pixel(193, 400, 300);
    const std::uint32_t save = run.Pixel(203, 400, 300);
    ASSERT_NE(menu, save);
    for (int pass = 194; pass <= 202; ++pass)
        ExpectBlend(run.Pixel(pass, 400, 300), menu, save, 255 * (pass - 194) / 8);
    EXPECT_EQ(run.Pixel(230, 400, 300), save);
    for (int pass = 231; pass <= 239; ++pass)
        ExpectBlend(run.Pixel(pass, 400, 300), save, menu, 255 * (pass - 231) / 8);
    EXPECT_EQ(run.Pixel(250, BAND_X, BAND_Y), run.Pixel(182, BAND_X, BAND_Y));
}
#endif

} // namespace
