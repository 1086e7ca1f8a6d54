/*
 * Checks what the scene manager does with system keys and commands, then how the notice banner and
 * the loading indicator move. The key tests put a scene on the stack, press keys for a frame and
 * compare the stack of ids from bottom to top. The animation tests count frames or updates, since
 * the expected positions depend on how many have run.
 */
#include "SceneTestApp.h"

#include <gtest/gtest.h>

namespace
{
using namespace scenetest;

constexpr int VK_ESCAPE = 27, VK_C = 67, VK_L = 76, VK_S = 83;

TEST(SystemKeys, EachKeyOpensItsScreenOverTheGame)
{
    const struct
    {
        int key;
        int opened;
        bool menuFlag;
        std::vector<int> sounds;
    } cases[] = {
        {VK_C, SCENE_CONFIG, false, {}},
        {VK_S, SCENE_SAVE, false, {}},
        {VK_L, SCENE_LOAD, false, {}},
        {VK_ESCAPE, SCENE_MENU, true, {3}},
    };
    for (const int game : {SCENE_ADV, SCENE_FIELDMAP, SCENE_FIELDSELECT})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "scene " << game << " key " << c.key);
            // A new app for each pair keeps the stack, sounds and menu flag of one case out of the
            // next.
            TestApp app;
            app.Start({game});
            app.Scene(0).m_Caption = Vexa::String::FromASCII("caption");
            app.Press({c.key});
            EXPECT_EQ(app.StackIds(), (std::vector<int>{game, c.opened, SCENE_FADEOUT}));
            EXPECT_EQ(app.m_Manager.IsMenuFromGame(), c.menuFlag);
            EXPECT_EQ(app.m_Sounds, c.sounds);
            const auto fade = boost::dynamic_pointer_cast<CSceneFadeOutInput>(app.Scene(-1).m_Input);
            ASSERT_TRUE(fade);
            EXPECT_EQ(fade->m_Frames, 8);
            EXPECT_TRUE(fade->m_Picture);
            // The game scene was told it is covered.
            EXPECT_NE(std::find(app.m_Log.begin(), app.m_Log.end(), std::to_string(game) + ":Suspend"),
                      app.m_Log.end());
            if (c.opened == SCENE_SAVE)
            {
                const auto input = boost::dynamic_pointer_cast<CSceneSaveInput>(app.Scene(1).m_Input);
                ASSERT_TRUE(input);
                EXPECT_EQ(input->m_Caption, Vexa::String::FromASCII("caption"));
            }
        }
}

TEST(SystemKeys, OnlyTheFirstKeyActsAndOnlyOverGameScenes)
{
    {
        TestApp app;
        app.Start({SCENE_ADV});
        app.Press({VK_S, VK_C, VK_ESCAPE});
        // Of three keys down in the same frame only C acts: 3 is the game scene, 18 the config
        // screen and 2 the fade over it.
        EXPECT_EQ(app.StackIds(), (std::vector<int>{3, 18, 2}));
    }
    for (const int id : {SCENE_HAMMERTHROW, SCENE_MOVIE, SCENE_CLIMBER, SCENE_TITTLE, SCENE_MENU})
    {
        TestApp app;
        app.Start({id});
        app.Press({VK_C});
        app.Press({VK_ESCAPE});
        EXPECT_EQ(app.StackIds(), (std::vector<int>{id})) << id;
    }
    {
        TestApp app;
        app.Start({SCENE_ADV});
        // The scene's own answer switches off all six codes, and the save state stays 0.
        app.Scene(0).m_KeysEnabled = false;
        for (const int key : {VK_C, VK_S, VK_L, VK_ESCAPE, 116, 117})
            app.Press({key});
        EXPECT_EQ(app.StackIds(), (std::vector<int>{3}));
        EXPECT_EQ(app.m_Manager.GetSaveState(), 0);
    }
}

TEST(SystemKeys, AKeyHeldDownActsOnce)
{
    TestApp app;
    app.Start({SCENE_ADV});
    app.m_KeyDriver->keys.set(VK_C);
    app.Frame();
    // TestScene::Update only counts and logs, so the fade has to be marked finished by hand.
    app.Scene(-1).m_IsFinished = true;
    app.Frame(); // the fade ends, the key is still down
    app.Frame();
    EXPECT_EQ(app.StackIds(), (std::vector<int>{3, 18}));
}

TEST(SystemKeys, MenuCommandActsAsEscape)
{
    TestApp app;
    app.Start({SCENE_FIELDMAP});
    app.m_Manager.DoSystemCommand(SYSTEMCOMMAND_MENU);
    EXPECT_EQ(app.StackIds(), (std::vector<int>{8, 19, 2}));
    EXPECT_TRUE(app.m_Manager.IsMenuFromGame());
    EXPECT_EQ(app.m_Sounds, (std::vector<int>{3}));
    // No frame runs between the two commands, so the first fade is still on the stack and the
    // config screen goes on top of it with a fade of its own.
    app.m_Manager.DoSystemCommand(SYSTEMCOMMAND_CONFIG);
    EXPECT_EQ(app.StackIds(), (std::vector<int>{8, 19, 2, 18, 2}));
}

TEST(Banner, SlidesInHoldsAndFades)
{
    TestApp app;
    app.Start({SCENE_ADV});
    app.m_Manager.ShowNotice(NOTICEKIND_QUICKSAVE);
    EXPECT_EQ(app.m_Manager.GetNoticeSlide(), 100);
    EXPECT_EQ(app.m_Manager.GetNoticeAlpha(), 0);
    for (int i = 0; i < 10; ++i)
        app.Frame();
    // Halfway through 20 frames: 100 has fallen to 50, and 255 * 10 / 20 = 127.5 is cut to 127.
    EXPECT_EQ(app.m_Manager.GetNoticeSlide(), 50);
    EXPECT_EQ(app.m_Manager.GetNoticeAlpha(), 127);
    for (int i = 0; i < 10; ++i)
        app.Frame();
    EXPECT_EQ(app.m_Manager.GetNoticeSlide(), 0);
    EXPECT_EQ(app.m_Manager.GetNoticeAlpha(), 255);
    // The 20 frames already run count too, so a fade start above 140 means more than 120 frames at
    // full alpha. The limit of 1000 ends the loop if the state never changes.
    int frames = 20;
    while (app.m_Manager.GetNoticeState() != 3 && frames < 1000)
    {
        EXPECT_EQ(app.m_Manager.GetNoticeAlpha(), 255);
        app.Frame();
        ++frames;
    }
    const int fadeStart = frames;
    while (app.m_Manager.GetNoticeState() != 0 && frames < 1000)
    {
        app.Frame();
        ++frames;
    }
    EXPECT_EQ(app.m_Manager.GetNoticeAlpha(), 0);
    EXPECT_EQ(frames - fadeStart, 21); // 20 frames of fading and the frame that hides it
    EXPECT_GT(fadeStart, 140);
    // A new notice starts over whatever the state.
    app.m_Manager.ShowNotice(NOTICEKIND_QUICKLOAD);
    EXPECT_EQ(app.m_Manager.GetNoticeState(), 1);
    EXPECT_EQ(app.m_Manager.GetNoticeKind(), 2);
}

TEST(LoadingIndicator, SlidesBetweenItsTwoPlaces)
{
    CNowLoading loading;
    EXPECT_EQ(loading.m_Offset.GetValue(), 300);
    loading.Start();
    EXPECT_EQ(loading.m_State, CNowLoading::STATE_SLIDING_IN);
    for (int i = 0; i < 18; ++i)
        loading.Update();
    EXPECT_EQ(loading.m_Offset.GetValue(), 150);
    loading.Finish();
    EXPECT_EQ(loading.m_State, CNowLoading::STATE_SLIDING_OUT);
    // Finishing halfway starts the way out at the current 150, not at the end of the slide in.
    EXPECT_EQ(loading.m_Offset.start, 150);
    for (int i = 0; i < 36; ++i)
        loading.Update();
    EXPECT_EQ(loading.m_Offset.GetValue(), 300);
    loading.Update();
    EXPECT_EQ(loading.m_State, CNowLoading::STATE_HIDDEN);
    // 18 updates in, 36 out and the one that hides it make 55.
    EXPECT_EQ(loading.m_FrameCount, 55);
}

} // namespace
