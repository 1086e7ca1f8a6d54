// The title screen's intro, menu, focus, clicks and voices, driven frame by frame on the scene manager.

#include "TitleTestApp.h"

#include "game/app/ContentNames.h"
#include "game/app/save/CSystemData.h"
#include "game/app/scene/SceneId.h"
#include "game/system/title/TitleButtonListener.h"

#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/DrawingTestSupport.h"
#include "vexa/Graphic/Vertex2D.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace
{
using titletest::TitleApp;
using Impl = CSceneTittleImpl;

constexpr int VK_RETURN = 13, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40;

std::string Ascii(const Vexa::mstring& text)
{
    return Vexa::String::ToSJIS(text);
}

TEST(Title, TheIntroRunsOnTitleFramesIntoTheMenu)
{
    TitleApp app;
    app.StartTitle();
    Impl& t = app.Title();
    EXPECT_EQ(t.m_Frame, 1);
    EXPECT_EQ(app.GetCursor().m_Mode.back(), -1);
    // The backdrop, the camera and the menu frame move from frame 246 on, the veil from 840; the music
    // starts on 246 and the menu comes at the intro's length less 3.
    const struct
    {
        int frame; // the title frame the next update sees
        int state, camera, frameAlpha, veil, musicStarts;
    } cases[] = {
        {245, Impl::STATE_INTRO, 0, 0, 0, 0},     {246, Impl::STATE_INTRO, 0, 0, 0, 0},
        {247, Impl::STATE_INTRO, 1, 1, 0, 1},     {840, Impl::STATE_INTRO, 594, 594, 0, 1},
        {841, Impl::STATE_INTRO, 595, 595, 1, 1}, {1017, Impl::STATE_INTRO, 771, 771, 177, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frame);
        app.RunToFrame(c.frame);
        ASSERT_EQ(t.m_Frame, c.frame);
        EXPECT_EQ(t.m_State, c.state);
        EXPECT_EQ(t.m_CameraX.nowstep, c.camera);
        EXPECT_EQ(t.m_CameraY.nowstep, c.camera);
        EXPECT_EQ(t.m_FrameAlpha.nowstep, c.frameAlpha);
        EXPECT_EQ(t.m_Veil.nowstep, c.veil);
        EXPECT_EQ(t.m_MusicStarts, c.musicStarts);
    }
    // Frame 1017 = 1020 - 3: the menu, and nothing else moves on that update.
    app.Frame();
    EXPECT_EQ(t.m_State, Impl::STATE_MENU);
    EXPECT_EQ(t.m_Frame, Impl::MENU_FRAME);
    EXPECT_EQ(t.m_CameraX.nowstep, 771);
    EXPECT_EQ(app.GetCursor().m_Mode.back(), 0);
    EXPECT_EQ(t.m_CameraX.GetValue(), 744);
    EXPECT_EQ(t.m_CameraY.GetValue(), 560);
    EXPECT_EQ(t.m_Veil.GetValue(), 51);
    EXPECT_EQ(t.m_FrameAlpha.GetValue(), 255);
    // The menu keeps the backdrop going.
    app.Frame();
    EXPECT_EQ(t.m_Frame, Impl::MENU_FRAME + 1);
    EXPECT_EQ(t.m_CameraX.nowstep, 772);
    EXPECT_EQ(t.m_MusicStarts, 1);
}

TEST(Title, ARightClickInTheIntroShowsTheMenuAndStartsTheMusicOnce)
{
    // Before frame 246 the skip starts the music; on or after it the music is already asked for.
    for (const int frame : {1, 100, 245, 246, 247, 600})
    {
        SCOPED_TRACE(frame);
        TitleApp app;
        app.StartTitle();
        app.RunToFrame(frame);
        app.RightClick();
        Impl& t = app.Title();
        EXPECT_EQ(t.m_State, Impl::STATE_MENU);
        EXPECT_EQ(t.m_Frame, Impl::MENU_FRAME + 2); // the frame of the click and the next
        EXPECT_EQ(t.m_MusicStarts, 1);
        EXPECT_TRUE(app.GetBGMPlayer().IsPlaying());
        EXPECT_EQ(app.GetCursor().m_Mode.back(), 0);
        // The menu's buttons: the four of the main group only.
        for (int id = 0; id < Impl::BUTTON_COUNT; ++id)
        {
            const bool shown = id <= 2 || id == 4;
            EXPECT_EQ(t.m_Buttons[id].IsVisible(), shown) << id;
            EXPECT_EQ(t.m_Buttons[id].IsEnable(), shown) << id;
        }
        for (int i = 0; i < 5; ++i)
            app.Frame();
        EXPECT_EQ(t.m_MusicStarts, 1);
    }
}

TEST(Title, ANewGameResetsTheStoryStateForTheBackdrop)
{
    TitleApp app;
    CGameRoutineImpl& story = app.m_Routine.GetImpl();
    story.m_StoryVariables[0] = 1234;
    story.m_IsStarted = true;
    story.m_Cards = {3, 4};
    app.GetSystemData().m_Record.bgmHeard[0] = 0;
    app.StartTitle();
    EXPECT_EQ(g_pGameRoutine, &app.m_Routine);
    EXPECT_EQ(story.m_pSystemData, &app.GetSystemData());
    EXPECT_EQ(story.m_StoryVariables[0], 0);
    EXPECT_TRUE(story.m_Cards.empty());
    EXPECT_FALSE(story.m_IsStarted);
    EXPECT_EQ(app.Title().m_Backdrop->m_pGameRoutine, &app.m_Routine.GetImpl());
    EXPECT_EQ(app.GetSystemData().m_Record.bgmHeard[0], 0x02); // track 1's heard bit
}

// Enters the menu by a right click in the intro.
void ToMenu(TitleApp& app)
{
    app.StartTitle();
    app.RightClick();
    app.m_Sounds.clear();
}

TEST(Title, ArrowKeysMoveTheFocusByTheTable)
{
    TitleApp app;
    ToMenu(app);
    // Without a focus the table moves nothing; the key then focuses the first button.
    app.Press({VK_DOWN});
    EXPECT_EQ(app.FocusId(), 0);
    const struct
    {
        std::initializer_list<int> keys;
        int focus;
    } steps[] = {
        {{VK_DOWN}, 1}, {{VK_DOWN}, 2}, {{VK_DOWN}, 4},        {{VK_DOWN}, 0}, {{VK_UP}, 4},
        {{VK_UP}, 2},   {{VK_UP}, 1},   {{VK_UP, VK_DOWN}, 2}, {{VK_LEFT}, 2}, {{VK_RIGHT}, 2},
        {{VK_UP}, 1},   {{VK_UP}, 0},   {{VK_UP}, 4},          {{VK_DOWN}, 0},
    };
    int moves = 0;
    for (const auto& s : steps)
    {
        const int before = app.FocusId();
        app.Press(s.keys);
        EXPECT_EQ(app.FocusId(), s.focus) << "from " << before;
        moves += s.focus != before ? 1 : 0;
    }
    // Each focus change played the focus sound, and nothing else played.
    EXPECT_EQ(app.m_Sounds, std::vector<int>(static_cast<std::size_t>(moves + 1), 0));
    // The focused button is highlighted, the others not.
    for (const int id : {0, 1, 2, 4})
        EXPECT_EQ(static_cast<TitleButtonListener&>(*app.Title().m_Buttons[id].GetListener()).m_IsHighlighted,
                  id == 0)
            << id;
}

TEST(Title, HoverFocusesAndAClickActs)
{
    // The button under the pointer, what a click on it leaves on the stack, whether the title ended, and
    // the sounds (the config screen and the exit dialog sound the menu opening as they start).
    const struct
    {
        int id;
        std::vector<int> stack;
        bool finished;
        std::vector<int> sounds;
    } cases[] = {
        {0, {SCENE_TITTLE}, true, {0, 1}},
        {1, {SCENE_TITTLE, SCENE_LOAD, SCENE_FADEOUT}, false, {0, 3, 1}},
        {2, {SCENE_TITTLE, SCENE_CONFIG, SCENE_FADEOUT}, false, {0, 3, 1}},
        {4, {SCENE_TITTLE, SCENE_EXITMENU, SCENE_FADEOUT}, false, {0, 3, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        TitleApp app;
        ToMenu(app);
        const Vexa::POINT2DI at = Impl::BUTTONS[c.id].position;
        app.MoveTo(at.x, at.y);
        EXPECT_EQ(app.FocusId(), c.id);
        EXPECT_EQ(app.m_Sounds, std::vector<int>{0});
        app.Click(at.x, at.y);
        EXPECT_EQ(app.m_Sounds, c.sounds);
        EXPECT_EQ(app.StackIds(), c.stack);
        EXPECT_EQ(app.Title().m_pOwner->m_IsFinished, c.finished);
        if (c.finished)
        {
            ASSERT_TRUE(app.Title().m_Output);
            EXPECT_EQ(app.Title().m_Output->m_Choice, 0);
        }
    }
}

TEST(Title, HiddenButtonsTakeNoFocus)
{
    TitleApp app;
    ToMenu(app);
    // Button 3's place lies outside every shown button's hit box.
    app.MoveTo(326, 469);
    EXPECT_EQ(app.FocusId(), -1);
    EXPECT_TRUE(app.m_Sounds.empty());
}

TEST(Title, ANewGameEndsTheTitleIntoTheAdventureWithTheMusicFadingOut)
{
    // The story's first script is not here: the game placeholder stands in for the adventure scene.
    setenv("VEXA_ADV_STAND_IN", "1", 1);
    TitleApp app;
    app.GetSystemData().m_Record.newGameCount = 4;
    ToMenu(app);
    const Vexa::POINT2DI at = Impl::BUTTONS[0].position;
    app.Click(at.x, at.y);
    app.Frame(); // the manager finds the title finished
    EXPECT_EQ(app.StackIds(), (std::vector<int>{SCENE_ADV, SCENE_FADEOUT}));
    EXPECT_EQ(app.GetSystemData().m_Record.newGameCount, 5);
    EXPECT_EQ(app.GetBGMPlayer().GetCurrentTrack(), -1);
    unsetenv("VEXA_ADV_STAND_IN");
}

TEST(Title, TheExitButtonOverAnOpenExitScreenOpensNoSecond)
{
    TitleApp app;
    ToMenu(app);
    app.GetSceneManager().OpenExitMenu();
    const std::vector<int> once = app.StackIds();
    ASSERT_EQ(once, (std::vector<int>{SCENE_TITTLE, SCENE_EXITMENU, SCENE_FADEOUT}));
    app.GetSceneManager().OpenExitMenu();
    EXPECT_EQ(app.StackIds(), once);
}

TEST(Title, TheExtrasGroupGoesBackToTheMainGroupOnARightClick)
{
    TitleApp app;
    ToMenu(app);
    Impl& t = app.Title();
    t.SwitchGroup(1);
    for (int id = 0; id < Impl::BUTTON_COUNT; ++id)
        EXPECT_EQ(t.m_Buttons[id].IsVisible(), id >= 5) << id;
    app.RightClick();
    EXPECT_EQ(t.m_ExtrasShown, 0);
    EXPECT_EQ(app.m_Sounds, std::vector<int>{2});
    for (int id = 0; id < Impl::BUTTON_COUNT; ++id)
    {
        const bool shown = id <= 2 || id == 4;
        EXPECT_EQ(t.m_Buttons[id].IsVisible(), shown) << id;
        EXPECT_EQ(t.m_Buttons[id].IsEnable(), shown) << id;
    }
    // The shown buttons slide and fade in again over 10 frames.
    const auto& look = static_cast<TitleButtonListener&>(*t.m_Buttons[1].GetListener());
    EXPECT_EQ(look.m_Slide.start, -30);
    EXPECT_EQ(look.m_Alpha.start, 0);
    EXPECT_EQ(look.m_Slide.nowstep, 2); // the GUI updates of the click's frame and the next
    // A right click in the main group does nothing.
    app.m_Sounds.clear();
    app.RightClick();
    EXPECT_TRUE(app.m_Sounds.empty());
}

TEST(Title, TheVoicesOfAFirstGameAndOfLaterOnes)
{
    Vexa::mstring title, start;
    Impl::ChooseVoices(0, title, start);
    EXPECT_EQ(Ascii(title), "se\\system\\TittleCallAll.wav");
    EXPECT_EQ(Ascii(start), "se\\system\\StartCallChara01.wav");
    // With seed 1 the generator's first words give the title call and the start call.
    Vexa::SeedRandom(1);
    const unsigned int first = Vexa::GetRandom32(), second = Vexa::GetRandom32();
    Vexa::SeedRandom(1);
    Impl::ChooseVoices(3, title, start);
    const int titleEntry = static_cast<int>(first % 7), startEntry = static_cast<int>(second % 6);
    EXPECT_EQ(Ascii(title), titleEntry == 6 ? std::string(ContentNames::TITLE_CALL_ALL)
                                            : ContentNames::TitleCall(titleEntry));
    EXPECT_EQ(Ascii(start), ContentNames::StartCall(startEntry));
    // Every entry of both lists is reachable, the all-characters call as the seventh title call.
    bool titles[7] = {}, starts[6] = {};
    for (int i = 0; i < 400; ++i)
    {
        Impl::ChooseVoices(1, title, start);
        for (int k = 0; k < 7; ++k)
            titles[k] = titles[k] || Ascii(title) == (k == 6 ? std::string(ContentNames::TITLE_CALL_ALL)
                                                             : ContentNames::TitleCall(k));
        for (int k = 0; k < 6; ++k)
            starts[k] = starts[k] || Ascii(start) == ContentNames::StartCall(k);
    }
    for (const bool seen : titles)
        EXPECT_TRUE(seen);
    for (const bool seen : starts)
        EXPECT_TRUE(seen);
}

TEST(TitleButtonListener, TheHitBoxIsTheRectangleLessFiveEachWay)
{
    drawingtest::FakeTexture picture(960, 680);
    TitleButtonListener look(&picture, {744, 0, 216, 40}, {744, 40, 216, 40});
    const struct
    {
        int x, y;
        bool hit;
    } cases[] = {{0, 0, true},    {-103, 0, true},   {-104, 0, false}, {102, 0, true},
                 {103, 0, false}, {0, -15, true},    {0, -16, false},  {0, 14, true},
                 {0, 15, false},  {-103, -15, true}, {102, 14, true},  {103, 15, false}};
    for (const auto& c : cases)
        EXPECT_EQ(look.IsCollision(Vexa::POINT2DI{c.x, c.y}), c.hit) << c.x << "," << c.y;
}

TEST(TitleButtonListener, HighlightFollowsTheFocusAndStateChangesClearIt)
{
    drawingtest::FakeTexture picture(960, 680);
    TitleButtonListener look(&picture, {744, 0, 216, 40}, {744, 40, 216, 40});
    look.OnFocusIn();
    EXPECT_TRUE(look.m_IsHighlighted);
    look.OnFocusOut();
    EXPECT_FALSE(look.m_IsHighlighted);
    look.OnFocusIn();
    look.OnChangeState(true, true);
    EXPECT_FALSE(look.m_IsHighlighted);
}

TEST(TitleButtonListener, DrawsTheShadowThenTheLookAtTheSlideAndFade)
{
    drawingtest::Graphics g;
    drawingtest::FakeTexture picture(1024, 1024);
    TitleButtonListener look(&picture, {744, 0, 216, 40}, {744, 40, 216, 40});
    look.StartShow();
    for (int i = 0; i < 5; ++i)
        look.UpdateFrame();
    look.OnFocusIn();
    look.Draw(Vexa::POINT2DI{180, 322}, g.graphic);
    const auto draws = drawingtest::Draws<Vexa::VERTEX_SPRITE>(g.frame);
    ASSERT_EQ(draws.size(), 2u);
    // Half-way: slide -15, alpha 127. The shadow 3 right and 5 down, both about their centres.
    const struct
    {
        float left, top, u, v;
    } want[] = {{180 - 15 + 3 - 108, 322 + 5 - 20, 744, 640}, {180 - 15 - 108, 322 - 20, 744, 40}};
    for (int d = 0; d < 2; ++d)
    {
        SCOPED_TRACE(d);
        const Vexa::VERTEX_SPRITE& v = draws[d].front();
        EXPECT_NEAR(v.x, want[d].left, 0.51f);
        EXPECT_NEAR(v.y, want[d].top, 0.51f);
        EXPECT_NEAR(v.u * 1024, want[d].u, 0.01f);
        EXPECT_NEAR(v.v * 1024, want[d].v, 0.01f);
        EXPECT_EQ(v.diffuse.a, 127);
    }
}

} // namespace
