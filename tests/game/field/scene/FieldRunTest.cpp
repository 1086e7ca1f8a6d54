// The field's scenes through the game program on the demo data set: start scenes, scripted input and
// captured frames.

#include "game/app/GameRun.h"

#include "game/app/save/SaveIndex.h"
#include "support/GoldenFrame.h"
#include "vexa/Auxiliary/Literal.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

#ifdef VEXA_CONTENT_GAME_DIR
namespace
{
using namespace gamerun;

// The start of a run on the field: the map and the clock of the new game's state.
struct FieldStart
{
    FieldStart(int map, int clock)
    {
        setenv("VEXA_START_MAP", std::to_string(map).c_str(), 1);
        setenv("VEXA_START_CLOCK", std::to_string(clock).c_str(), 1);
    }
    ~FieldStart()
    {
        unsetenv("VEXA_START_MAP");
        unsetenv("VEXA_START_CLOCK");
    }
};

// The pass on which the field map started at pass 0 is ready: its fade begins at alpha 255.
constexpr int MAP_READY = 62;

std::string ReadLog(const fs::path& path)
{
    return fs::exists(path) ? ReadFile(path) : std::string();
}

TEST(FieldRun, TheFieldMapFadesInAndAGroundClickWalksTheHero)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    run.WriteSettings(false);
    FieldStart start(1, 0);
    const int click = MAP_READY + 50;
    const std::string script = std::to_string(click - 2) + " move 250 450\n" + std::to_string(click) +
                               " down left\n" + std::to_string(click + 1) + " up left\n";
    ASSERT_EQ(run.Run(MAP_READY + 120,
                      {MAP_READY - 1, MAP_READY, MAP_READY + 18, MAP_READY + 36, click - 1, MAP_READY + 110},
                      script, SCENE_FIELDMAP),
              0);
    // Black until ready; then the fade from 255 over 36 frames.
    const std::uint32_t full = run.Pixel(MAP_READY + 36, 400, 300);
    ASSERT_NE(full, 0u);
    EXPECT_EQ(run.Pixel(MAP_READY - 1, 400, 300), 0u);
    EXPECT_EQ(run.Pixel(MAP_READY, 400, 300), 0u);
    ExpectBlend(run.Pixel(MAP_READY + 18, 400, 300), 0, full, 128);
    // The hero walked down to the left: the view follows him, so the picture moved.
    const auto before = vexatest::ReadPng(run.CaptureOf(click - 1));
    const auto after = vexatest::ReadPng(run.CaptureOf(MAP_READY + 110));
    ASSERT_TRUE(before && after);
    EXPECT_NE(vexatest::PixelHash(*before), vexatest::PixelHash(*after));
    vexatest::ExpectFrame(run.CaptureOf(MAP_READY + 36), 0xaadd22be3a2e87bc, "fieldmap_ready");
    vexatest::ExpectFrame(run.CaptureOf(MAP_READY + 110), 0xf97327673e8cb9e9, "fieldmap_walked");
}

TEST(FieldRun, ThePaceButtonIsKeptInTheSettings)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    run.WriteSettings(false);
    FieldStart start(1, 0);
    const int click = MAP_READY + 40;
    // The pace button, then the window's close and Yes on the exit question, which writes the settings.
    const std::string script = std::to_string(click - 2) + " move 745 545\n" + std::to_string(click) +
                               " down left\n" + std::to_string(click + 1) + " up left\n" +
                               std::to_string(click + 10) + " close\n" + std::to_string(click + 40) +
                               " move 344 336\n" + std::to_string(click + 42) + " down left\n" +
                               std::to_string(click + 43) + " up left\n";
    ASSERT_EQ(run.Run(MAP_READY + 200, {click - 1, click + 2}, script, SCENE_FIELDMAP), 0);
    const std::string settings = ReadFile(run.m_Save / "system.dat");
    ASSERT_EQ(settings.size(), static_cast<std::size_t>(CSystemData::RECORD_SIZE));
    EXPECT_EQ(static_cast<unsigned char>(settings[38]), 0);
    // The button's look changed from the walking to the running picture.
    EXPECT_NE(run.Pixel(click - 1, 745, 545), run.Pixel(click + 2, 745, 545));
}

TEST(FieldRun, TheFieldSelectOfClock9999PopsInItsButtonsAndAClickChoosesThePlace)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    run.WriteSettings(false);
    FieldStart start(1, 9999);
    const fs::path log = run.m_Capture / "scenes.txt";
    setenv("VEXA_SCENE_LOG", log.c_str(), 1);
    // Hover slot 4's button (420, 430) early, before it shows, then click it.
    const std::string script = "70 move 420 430\n150 down left\n151 up left\n";
    ASSERT_EQ(run.Run(200, {100, 140, 300}, script, SCENE_FIELDSELECT), 0);
    unsetenv("VEXA_SCENE_LOG");
    // The click's pass ends the scene with slot 4's place, the front yard: its field map follows with
    // the clock's music and the exits on.
    EXPECT_EQ(ReadLog(log), "152 9 1 -> 8 1 52 1\n");
    vexatest::ExpectFrame(run.CaptureOf(100), 0xc2b6f417700f60fb, "fieldselect_popping");
    vexatest::ExpectFrame(run.CaptureOf(140), 0x7f9e4fafeea68093, "fieldselect_focus");
}

// A quick save made on the field map of map 1 by run one, loaded into a run started on the night yard
// with its resume file as given, then quick-saved again: the resume bytes of the rebuilt scene.
std::string ReloadedResume(const std::string& game, const std::string& resume, GameRun& again)
{
    again.WriteSettings(false);
    WriteFile(again.m_Save / "resume999.dat", resume);
    WriteFile(again.m_Save / "game999.dat", game);
    SaveIndexMap one;
    one[999] = SAVEDATAINDEX();
    WriteSaveIndexTo(one, Vexa::Mstr((again.m_Save / "comm.dat").string()));
    FieldStart night(31, 0);
    EXPECT_EQ(
        again.Run(320, {}, "150 keydown F6\n151 keyup F6\n300 keydown F5\n301 keyup F5\n", SCENE_FIELDMAP),
        0);
    return ReadFile(again.m_Save / "resume999.dat");
}

TEST(FieldRun, AFieldMapSaveLoadsBackAsTheSamePlaceMusicAndExitsAndBadResumeBytesRebuildFromTheGame)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    run.WriteSettings(false);
    {
        FieldStart start(1, 0);
        ASSERT_EQ(run.Run(MAP_READY + 60, {}, "110 keydown F5\n111 keyup F5\n", SCENE_FIELDMAP), 0);
    }
    const std::string game = ReadFile(run.m_Save / "game999.dat");
    const std::string resume = ReadFile(run.m_Save / "resume999.dat");
    ASSERT_EQ(IntAt(game, 0), SCENE_FIELDMAP);
    ASSERT_EQ(resume.size(), 12u);
    EXPECT_EQ(IntAt(resume, 0), 1);
    EXPECT_EQ(resume[8], 1);
    EXPECT_EQ(resume.substr(9), std::string(3, '\0'));

    GameRun again{fs::path(VEXA_CONTENT_GAME_DIR)};
    EXPECT_EQ(ReloadedResume(game, resume, again), resume);
    // An empty and a short resume file: the place, its music and the exits from the game state, with a
    // warning line each.
    for (const std::string& bad : {std::string(), resume.substr(0, 5)})
    {
        SCOPED_TRACE(bad.size());
        GameRun damaged{fs::path(VEXA_CONTENT_GAME_DIR)};
        const std::string rebuilt = ReloadedResume(game, bad, damaged);
        ASSERT_EQ(rebuilt.size(), 12u);
        EXPECT_EQ(IntAt(rebuilt, 0), 1);
        EXPECT_EQ(IntAt(rebuilt, 4), IntAt(resume, 4)); // the first run's track was the map's own
        EXPECT_EQ(rebuilt[8], 1);
        bool warned = false;
        for (const std::string& line : damaged.m_Warnings.Lines())
            warned = warned || line.find("CSceneFieldMap") != std::string::npos;
        EXPECT_TRUE(warned);
    }
}

TEST(FieldRun, TheFieldSelectsRecordLoadsBackAsTheSameBytes)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    run.WriteSettings(false);
    {
        FieldStart start(1, 9999);
        ASSERT_EQ(run.Run(200, {}, "150 keydown F5\n151 keyup F5\n", SCENE_FIELDSELECT), 0);
    }
    const std::string game = ReadFile(run.m_Save / "game999.dat");
    const std::string resume = ReadFile(run.m_Save / "resume999.dat");
    ASSERT_EQ(IntAt(game, 0), SCENE_FIELDSELECT);
    ASSERT_EQ(resume.size(), 536u);
    // The 21 markers of clock 9999 are in it: the first destinations as the field select offered them.
    EXPECT_NE(resume, std::string(536, '\0'));
    GameRun again{fs::path(VEXA_CONTENT_GAME_DIR)};
    EXPECT_EQ(ReloadedResume(game, resume, again), resume);
}

TEST(FieldRun, ARightClickOpensTheMenuInItsFrameAndTheHeroStandsStillUnderIt)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    run.WriteSettings(false);
    FieldStart start(1, 0);
    const int click = MAP_READY + 50, menu = click + 12;
    // A ground click walks the hero; the right button comes while he walks.
    const std::string script = std::to_string(click - 2) + " move 250 450\n" + std::to_string(click) +
                               " down left\n" + std::to_string(click + 1) + " up left\n" +
                               std::to_string(menu) + " down right\n" + std::to_string(menu + 1) +
                               " up right\n";
    const std::set<int> frames = {menu - 2, menu - 1, menu, menu + 60, menu + 90};
    ASSERT_EQ(run.Run(menu + 100, frames, script, SCENE_FIELDMAP), 0);
    std::map<int, std::uint64_t> hash;
    for (const int f : frames)
    {
        const auto picture = vexatest::ReadPng(run.CaptureOf(f));
        ASSERT_TRUE(picture) << f;
        hash[f] = vexatest::PixelHash(*picture);
    }
    // Walking until the right click; in its frame the field step no longer runs, and under the menu
    // nothing of the field moves.
    EXPECT_NE(hash[menu - 2], hash[menu - 1]);
    EXPECT_EQ(hash[menu - 1], hash[menu]);
    EXPECT_EQ(hash[menu + 60], hash[menu + 90]);
    vexatest::ExpectFrame(run.CaptureOf(menu + 60), 0x86f49d9d429d7bdb, "fieldmap_menu");
}

TEST(FieldRun, AnArrowKeyStepsTheHero)
{
    GameRun run{fs::path(VEXA_CONTENT_GAME_DIR)};
    run.WriteSettings(false);
    FieldStart start(1, 0);
    const int key = MAP_READY + 50;
    // The mouse to a place of its own first (the middle button does nothing on the field), so that the
    // cursor is the same whichever run came before in the process.
    const std::string script = std::to_string(key - 6) + " move 250 450\n" + std::to_string(key - 4) +
                               " down middle\n" + std::to_string(key - 3) + " up middle\n" +
                               std::to_string(key) + " keydown Right\n" + std::to_string(key + 1) +
                               " keyup Right\n";
    ASSERT_EQ(run.Run(key + 60, {key - 1, key + 40}, script, SCENE_FIELDMAP), 0);
    const auto before = vexatest::ReadPng(run.CaptureOf(key - 1));
    const auto after = vexatest::ReadPng(run.CaptureOf(key + 40));
    ASSERT_TRUE(before && after);
    EXPECT_NE(vexatest::PixelHash(*before), vexatest::PixelHash(*after));
    vexatest::ExpectFrame(*after, 0xc22fba0995e74b2, "fieldmap_arrow_step");
}

} // namespace
#endif
