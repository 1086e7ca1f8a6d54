// The title screen in the whole game program on the demo data set: the intro's pictures, effects,
// voices and music on their title frames, the skip, the menu's focus and buttons, a new game, the
// screens pushed over the title.

#include "TitleRun.h"

#include "game/app/save/CSystemData.h"
#include "game/app/scene/SceneId.h"
#include "game/system/title/CSceneTittle.h"

#include "support/GoldenFrame.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
using titlerun::TitleRun;
using Impl = CSceneTittleImpl;

// Started at the title, the title leaves its loading state on pass 62, so the update of title frame f
// runs on pass FIRST_PASS + f. Started as a player starts, the title comes after the notice on pass 243,
// and from frame 37 on (the pass that removes the notice's fade updates nothing else) frame f runs on
// pass FIRST_PASS_FROM_START + f.
constexpr int FIRST_PASS = 62;
constexpr int FIRST_PASS_FROM_START = 244;

std::int32_t NewGameCount(const std::string& settings)
{
    std::int32_t count = -1;
    if (settings.size() == static_cast<std::size_t>(CSystemData::RECORD_SIZE))
        std::memcpy(&count, settings.data() + offsetof(CSystemData::RECORD, newGameCount), 4);
    return count;
}

std::string Line(int pass, const std::string& what)
{
    return std::to_string(pass) + " " + what + "\n";
}

TEST(TitleRun, TheIntroPlaysOnItsFramesThenTheMenuTakesFocusAndStartsANewGame)
{
    TitleRun run;
    run.WriteSettings(0);
    // From the start: the notice, then the title.
    constexpr int FIRST_PASS = FIRST_PASS_FROM_START;
    constexpr int MENU_PASS = FIRST_PASS + 1017;
    const int hover = MENU_PASS + 11;
    std::string script = Line(hover, "move 180 322");
    // DOWN four times, then UP twice, each key held one pass.
    const char* keys[] = {"Down", "Down", "Down", "Down", "Up", "Up"};
    for (int k = 0; k < 6; ++k)
        script += Line(hover + 5 + 5 * k, std::string("keydown ") + keys[k]) +
                  Line(hover + 6 + 5 * k, std::string("keyup ") + keys[k]);
    const int click = hover + 40;
    // The pointer leaves and comes back, so that the button under it takes the focus from the keys.
    script += Line(click - 2, "move 400 100") + Line(click, "move 180 322") + Line(click + 1, "down left") +
              Line(click + 2, "up left");
    // A quick save over the adventure placeholder writes the settings.
    const int save = click + 80;
    script += Line(save, "keydown F5") + Line(save + 1, "keyup F5");
    const std::set<int> captures = {FIRST_PASS + 200, FIRST_PASS + 270, FIRST_PASS + 900, hover + 2};
    ASSERT_EQ(run.Run(save + 10, script, captures, true), 0);

    // The effects and the voices, each once, on their title frames.
    const struct
    {
        int sound, frame;
    } plays[] = {{Impl::SOUND_FLASH, 65},
                 {Impl::SOUND_CHIME, 158},
                 {Impl::SOUND_SPARKLE, 555},
                 {Impl::SOUND_TITLE_CALL, 840},
                 {Impl::SOUND_START_CALL, 980}};
    for (const auto& p : plays)
        EXPECT_EQ(run.SoundStarts(p.sound), std::vector<int>{p.frame}) << p.sound;
    // A first game: the all-characters call and the first character's start call.
    EXPECT_EQ(run.m_Passes[MENU_PASS].titleCall, "se\\system\\TittleCallAll.wav");
    EXPECT_EQ(run.m_Passes[MENU_PASS].startCall, "se\\system\\StartCallChara01.wav");
    // The music: asked for once, on frame 246, and playing from then on.
    const int music = run.PassOfTitleFrame(246);
    ASSERT_EQ(music, FIRST_PASS + 246);
    EXPECT_EQ(run.m_Passes[music - 1].musicStarts, 0);
    EXPECT_FALSE(run.m_Passes[music - 1].musicPlaying);
    for (int p = music; p < click; ++p)
    {
        ASSERT_EQ(run.m_Passes[p].musicStarts, 1) << p;
        ASSERT_TRUE(run.m_Passes[p].musicPlaying) << p;
    }
    // The menu comes at 1,020 - 3.
    EXPECT_EQ(run.m_Passes[MENU_PASS - 1].state, Impl::STATE_INTRO);
    EXPECT_EQ(run.m_Passes[MENU_PASS].state, Impl::STATE_MENU);
    EXPECT_EQ(run.m_Passes[MENU_PASS].frame, Impl::MENU_FRAME);

    // The focus: the hover on button 0, then DOWN to 1, 2, 4 and back to 0, UP to 4 and 2; the focus
    // sound each time it moved.
    EXPECT_EQ(run.m_Passes[hover].focus, 0);
    const int after[] = {1, 2, 4, 0, 4, 2};
    std::vector<int> focusSounds = {hover};
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(run.m_Passes[hover + 5 + 5 * k].focus, after[k]) << k;
        focusSounds.push_back(hover + 5 + 5 * k);
    }
    // Back to button 0 under the pointer, then the click's sound as it ends the title.
    focusSounds.push_back(click);
    EXPECT_EQ(run.SystemSoundStarts(0), focusSounds);
    EXPECT_EQ(run.SystemSoundStarts(1), std::vector<int>{click + 2});

    // New game: the title ends, the adventure placeholder comes under a 36-frame fade.
    EXPECT_EQ(run.m_Passes[click + 2].stack, std::vector<int>{SCENE_TITTLE});
    EXPECT_EQ(run.m_Passes[click + 3].stack, (std::vector<int>{SCENE_ADV, SCENE_FADEOUT}));
    int gone = click + 3;
    while (gone < static_cast<int>(run.m_Passes.size()) && run.m_Passes[gone].stack.size() > 1)
        ++gone;
    // The fade is made on the pass of the change, runs its 36 frames and the update that ends it, and
    // goes on the next pass.
    EXPECT_EQ(gone, click + 3 + 36 + 2);
    EXPECT_EQ(NewGameCount(vexatest::ReadFile(run.m_Save / "system.dat")), 1);

    const struct
    {
        int pass;
        std::uint64_t hash;
        const char* name;
    } golden[] = {{FIRST_PASS + 200, 0x22865819f130e36a, "title_intro_frame201"},
                  {FIRST_PASS + 270, 0x5e64725dc894d4b6, "title_backdrop_frame271"},
                  {FIRST_PASS + 900, 0x812e8a94a34c41f1, "title_veil_frame901"},
                  {hover + 2, 0x28949f02c503486e, "title_menu_focus0"}};
    // Before frame 246 only the logo on black; then the front yard under the menu frame fading in: the
    // camera's path begins left of the yard's draw origin (1255, -619), so only its corner shows at the
    // top right, leaving the top as the camera moves down; in the menu the focused button in its orange
    // look beside the dark blue of the others.
    EXPECT_EQ(run.Pixel(FIRST_PASS + 200, 400, 400), 0u);
    EXPECT_NE(run.Pixel(FIRST_PASS + 200, 520, 165), 0u);
    EXPECT_EQ(run.Pixel(FIRST_PASS + 270, 400, 300), 0u);
    EXPECT_NE(run.Pixel(FIRST_PASS + 270, 760, 90), 0u);
    EXPECT_EQ(run.Pixel(FIRST_PASS + 200, 760, 90), 0u);
    const auto red = [](std::uint32_t c) { return static_cast<int>(c >> 16); };
    const auto blue = [](std::uint32_t c) { return static_cast<int>(c & 0xFF); };
    EXPECT_GT(red(run.Pixel(hover + 2, 130, 322)), blue(run.Pixel(hover + 2, 130, 322)) + 100);
    EXPECT_GT(blue(run.Pixel(hover + 2, 260, 371)), red(run.Pixel(hover + 2, 260, 371)) + 40);
    for (const auto& g : golden)
        vexatest::ExpectFrame(run.CaptureOf(g.pass), g.hash, g.name);
}

TEST(TitleRun, ANewGameIsCountedInTheSettingsFileAtOnceThoughTheProgramEndsWithoutSaving)
{
    // Four games so far; the menu at once, a click on the new game, and the program ends (no save, no
    // exit screen) once the adventure placeholder runs.
    TitleRun run;
    run.WriteSettings(4);
    const std::string before = vexatest::ReadFile(run.m_Save / "system.dat");
    const int skip = FIRST_PASS + 10, click = skip + 20;
    const std::string script = Line(skip, "down right") + Line(skip + 1, "up right") +
                               Line(click - 2, "move 180 322") + Line(click, "down left") +
                               Line(click + 1, "up left");
    ASSERT_EQ(run.Run(click + 60, script), 0);
    ASSERT_EQ(run.m_Passes[click + 3].stack, (std::vector<int>{SCENE_ADV, SCENE_FADEOUT}));
    // The file is the one the run started from with the count raised, and the title's music marked as
    // heard (the title does that as it starts), byte for byte.
    CSystemData expected;
    ASSERT_TRUE(expected.FromBytes(reinterpret_cast<const unsigned char*>(before.data()), before.size()));
    expected.m_Record.newGameCount = 5;
    expected.m_Record.bgmHeard[Impl::TITLE_TRACK / 8] |=
        static_cast<std::uint8_t>(1u << (Impl::TITLE_TRACK % 8));
    const std::string after = vexatest::ReadFile(run.m_Save / "system.dat");
    EXPECT_EQ(NewGameCount(after), 5);
    const std::string want(reinterpret_cast<const char*>(expected.Bytes()), CSystemData::RECORD_SIZE);
    ASSERT_EQ(after.size(), want.size());
    const auto differ = std::mismatch(after.begin(), after.end(), want.begin());
    EXPECT_TRUE(differ.first == after.end())
        << "first different byte at offset " << (differ.first - after.begin());
}

TEST(TitleRun, ARightClickAtFrame100ShowsTheMenuAtOnceWithOneMusicPlay)
{
    TitleRun run;
    run.WriteSettings(0);
    const int skip = FIRST_PASS + 100;
    ASSERT_EQ(run.Run(skip + 300, Line(skip, "down right") + Line(skip + 1, "up right"), {skip}), 0);
    EXPECT_EQ(run.m_Passes[skip - 1].state, Impl::STATE_INTRO);
    EXPECT_EQ(run.m_Passes[skip].state, Impl::STATE_MENU);
    EXPECT_EQ(run.m_Passes[skip].musicStarts, 1);
    EXPECT_EQ(run.m_Passes.back().musicStarts, 1);
    for (std::size_t p = skip; p < run.m_Passes.size(); ++p)
        ASSERT_TRUE(run.m_Passes[p].musicPlaying) << p;
    // No effect of the intro's later frames plays.
    for (const int sound : {Impl::SOUND_SPARKLE, Impl::SOUND_TITLE_CALL, Impl::SOUND_START_CALL})
        EXPECT_TRUE(run.SoundStarts(sound).empty()) << sound;
    // The menu in the picture of the same pass: the buttons over the first steps of the backdrop.
    vexatest::ExpectFrame(run.CaptureOf(skip), 0x4fe9fb2db3eb8df8, "title_skipped_at100");
}

TEST(TitleRun, LaterGamesTakeTheVoicesTheGeneratorChooses)
{
    // Seed 1: after one word for each backdrop character's balloon clock, the next two choose title
    // call 1 and start call 2.
    TitleRun run;
    run.WriteSettings(3);
    ASSERT_EQ(run.Run(FIRST_PASS + 2, ""), 0);
    EXPECT_EQ(run.m_Passes.back().titleCall, "se\\system\\TittleCallChara02.wav");
    EXPECT_EQ(run.m_Passes.back().startCall, "se\\system\\StartCallChara03.wav");
}

TEST(TitleRun, LoadAndConfigArePushedOverTheTitleWhichResumesWhereItWas)
{
    // The button, the screen it opens.
    const struct
    {
        int x, y, scene;
    } cases[] = {{229, 371, SCENE_LOAD}, {278, 420, SCENE_CONFIG}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scene);
        TitleRun run;
        run.WriteSettings(0);
        const int skip = FIRST_PASS + 10, click = skip + 20, leave = click + 30;
        const std::string script =
            Line(skip, "down right") + Line(skip + 1, "up right") +
            Line(click - 2, "move " + std::to_string(c.x) + " " + std::to_string(c.y)) +
            Line(click, "down left") + Line(click + 1, "up left") + Line(leave, "keydown Escape") +
            Line(leave + 1, "keyup Escape");
        ASSERT_EQ(run.Run(leave + 20, script), 0);
        const int pushed = click + 1;
        EXPECT_EQ(run.m_Passes[pushed - 1].stack, std::vector<int>{SCENE_TITTLE});
        EXPECT_EQ(run.m_Passes[pushed].stack, (std::vector<int>{SCENE_TITTLE, c.scene, SCENE_FADEOUT}));
        // An 8-frame fade: made on the pass of the click, gone 10 passes later.
        EXPECT_EQ(run.m_Passes[pushed + 9].stack.size(), 3u);
        EXPECT_EQ(run.m_Passes[pushed + 10].stack, (std::vector<int>{SCENE_TITTLE, c.scene}));
        // The title stands still under the screen and goes on from there when it closes.
        const int frame = run.m_Passes[pushed].frame;
        EXPECT_EQ(run.m_Passes[leave].frame, frame);
        EXPECT_EQ(run.m_Passes[leave + 1].stack, std::vector<int>{SCENE_TITTLE});
        EXPECT_EQ(run.m_Passes[leave + 2].frame, frame + 1);
        EXPECT_EQ(run.m_Passes.back().state, Impl::STATE_MENU);
    }
}

TEST(TitleRun, TheExitButtonOpensTheExitScreenAndTheCloseBoxNoSecond)
{
    TitleRun run;
    run.WriteSettings(0);
    const int skip = FIRST_PASS + 10, click = skip + 20;
    const std::string script = Line(skip, "down right") + Line(skip + 1, "up right") +
                               Line(click - 2, "move 374 518") + Line(click, "down left") +
                               Line(click + 1, "up left") + Line(click + 20, "close");
    ASSERT_EQ(run.Run(click + 40, script), 0);
    EXPECT_EQ(run.m_Passes[click + 1].stack, (std::vector<int>{SCENE_TITTLE, SCENE_EXITMENU, SCENE_FADEOUT}));
    EXPECT_EQ(run.m_Passes[click + 20].stack, (std::vector<int>{SCENE_TITTLE, SCENE_EXITMENU}));
    EXPECT_EQ(run.m_Passes.back().stack, (std::vector<int>{SCENE_TITTLE, SCENE_EXITMENU}));
}

TEST(TitleRun, TheExitDialogFromTheTitleSoundsAndEscGivesTheTitleBack)
{
    TitleRun run;
    run.WriteSettings(0);
    const int skip = FIRST_PASS + 10, click = skip + 20, leave = click + 30;
    const std::string script = Line(skip, "down right") + Line(skip + 1, "up right") +
                               Line(click - 2, "move 374 518") + Line(click, "down left") +
                               Line(click + 1, "up left") + Line(leave, "keydown Escape") +
                               Line(leave + 1, "keyup Escape");
    ASSERT_EQ(run.Run(leave + 20, script), 0);
    EXPECT_EQ(run.m_Passes[click + 1].stack, (std::vector<int>{SCENE_TITTLE, SCENE_EXITMENU, SCENE_FADEOUT}));
    const std::vector<int> opens = run.SystemSoundStarts(3);
    EXPECT_NE(std::find(opens.begin(), opens.end(), click + 1), opens.end());
    EXPECT_EQ(run.m_Passes[leave].stack, (std::vector<int>{SCENE_TITTLE, SCENE_EXITMENU}));
    const std::vector<int> cancels = run.SystemSoundStarts(2);
    EXPECT_NE(std::find(cancels.begin(), cancels.end(), leave), cancels.end());
    EXPECT_EQ(run.m_Passes[leave + 1].stack, std::vector<int>{SCENE_TITTLE});
    EXPECT_EQ(run.m_Passes.back().state, Impl::STATE_MENU);
}

TEST(TitleRun, ReturningToTheTitleDropsTheGameAndFadesSixtyFramesIntoANewTitle)
{
    TitleRun run;
    run.WriteSettings(0);
    // A new game from the title's menu, the in-game menu over it, its return-to-title entry, yes.
    const int skip = FIRST_PASS + 10, start = skip + 20, menu = start + 80, choose = menu + 20,
              yes = choose + 20;
    const std::string script =
        Line(skip, "down right") + Line(skip + 1, "up right") + Line(start - 2, "move 180 322") +
        Line(start, "down left") + Line(start + 1, "up left") + Line(menu, "keydown Escape") +
        Line(menu + 1, "keyup Escape") + Line(choose - 2, "move 710 105") + Line(choose, "down left") +
        Line(choose + 1, "up left") + Line(yes - 2, "move 344 336") + Line(yes, "down left") +
        Line(yes + 1, "up left");
    ASSERT_EQ(run.Run(yes + 80, script), 0);
    EXPECT_EQ(run.m_Passes[menu].stack, (std::vector<int>{SCENE_ADV, SCENE_MENU, SCENE_FADEOUT}));
    EXPECT_EQ(run.m_Passes[choose + 12].stack, (std::vector<int>{SCENE_ADV, SCENE_GOTOTITLE}));
    const std::vector<int> decides = run.SystemSoundStarts(1);
    EXPECT_NE(std::find(decides.begin(), decides.end(), yes + 1), decides.end());
    // The game scene is gone at once; the old picture fades for 60 frames over the new title.
    int pass = yes;
    while (pass < static_cast<int>(run.m_Passes.size()) && run.m_Passes[pass].stack.front() != SCENE_TITTLE)
        ++pass;
    ASSERT_LT(pass, static_cast<int>(run.m_Passes.size()));
    EXPECT_EQ(run.m_Passes[pass].stack, (std::vector<int>{SCENE_TITTLE, SCENE_FADEOUT}));
    EXPECT_EQ(run.m_Passes[pass + 60].stack, (std::vector<int>{SCENE_TITTLE, SCENE_FADEOUT}));
    EXPECT_EQ(run.m_Passes[pass + 62].stack, std::vector<int>{SCENE_TITTLE});
}

} // namespace
