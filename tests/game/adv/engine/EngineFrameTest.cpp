// The engine's frame: the text waits with their click, auto and skip rules, the window's hiding, the
// player's keys and buttons, the voice groups, the load fade and the scene fade's layer steps.

#include "EngineRun.h"

#include "game/adv/layer/TestDrawable.h"

#include "vexa/Graphic/DrawingTestSupport.h"

#include <gtest/gtest.h>

using enginetest::EngineRun;
using enginetest::Lines;

namespace
{
// The keys by their Windows virtual-key codes. VK_PRIOR is Page Up, and a letter's code is that of
// its capital, so R is 82.
constexpr unsigned char VK_RETURN = 13;
constexpr unsigned char VK_CONTROL = 17;
constexpr unsigned char VK_SPACE = 32;
constexpr unsigned char VK_PRIOR = 33;
constexpr unsigned char VK_R = 82;

// The speed is the frames a character takes to appear; autoWait is added to it for each character
// in auto mode. With skipUnread off, skipping stops at texts not marked as read.
CAdventureEngine::SETTINGS Settings(bool skipUnread = false, int speed = 2, int autoWait = 0)
{
    CAdventureEngine::SETTINGS settings;
    settings.skipUnread = skipUnread;
    settings.textSpeed = speed;
    settings.autoWait = autoWait;
    settings.fontFace = uitest::A("IPAGothic");
    return settings;
}
} // namespace

TEST(EngineFrameTest, RevealThenLineWaitKeepsTheTextAndPageWaitLogsAndClears)
{
    EngineRun run("<TEXTSPEED 2><Name Ann><Text abc><LW><Text de><PW><Text f><PW>");
    run.Apply(Settings());
    run.Start();
    run.MoveTo(100, 100);
    EXPECT_EQ(run.engine.m_State, CAdventureEngine::STATE_LINEWAIT);
    // Three characters at two frames each; the wait holds through the reveal and after it.
    run.Frames(10);
    EXPECT_EQ(run.engine.m_TextWindow.GetVisibleCount(), 3);
    // A frame's line starts with the engine's state, 1 for a line wait and 2 for a page wait; its
    // third number is the request.
    EXPECT_EQ(run.frames.back(), "1 0 0 0");
    run.Click();
    EXPECT_EQ(run.engine.m_State, CAdventureEngine::STATE_PAGEWAIT);
    EXPECT_EQ(run.Text(), "abcde") << "a line wait keeps the text";
    // A text is reported as read when its wait ends, not when it is shown, so text 1, now on the
    // screen, is not in the list yet.
    EXPECT_EQ(run.readCalls, (std::vector<int>{0}));
    // Two more characters need four frames; without them the click would finish the reveal and not
    // turn the page.
    run.Frames(6);
    run.Click();
    EXPECT_EQ(run.Text(), "f") << "the page turned";
    // The back-log takes a page as one entry when the page turns, so both texts, joined across the
    // line wait, are stored together with the name.
    ASSERT_EQ(run.engine.m_BackLog.GetCount(), 1);
    EXPECT_EQ(Vexa::String::ToSJIS(run.engine.m_BackLog.GetEntries()[0].text), "abcde");
    EXPECT_EQ(Vexa::String::ToSJIS(run.engine.m_BackLog.GetEntries()[0].name), "Ann");
    // The text number counts the waits that have ended, line waits and page waits alike.
    EXPECT_EQ(run.engine.m_TextNo, 2);
    EXPECT_EQ(run.readCalls, (std::vector<int>{0, 1}));
}

TEST(EngineFrameTest, ClickDuringTheRevealShowsTheWholeTextWithoutAdvancing)
{
    EngineRun run("<TEXTSPEED 5><Text abcdef><PW><Text g><PW>");
    run.Apply(Settings());
    run.Start();
    run.MoveTo(100, 100);
    // Six characters at five frames each need 30 frames, so the click below falls well inside the
    // reveal.
    run.Frames(2);
    EXPECT_LT(run.engine.m_TextWindow.GetVisibleCount(), 6);
    run.Click();
    EXPECT_EQ(run.engine.m_TextWindow.GetVisibleCount(), 6);
    EXPECT_EQ(run.engine.m_TextWindow.m_AutoWait, 0);
    EXPECT_EQ(run.Text(), "abcdef") << "the click did not advance";
    // The first click was used up by the reveal, so the page's wait still stands and a second
    // click is needed to turn it.
    EXPECT_EQ(run.engine.m_TextNo, 0);
    run.Click();
    EXPECT_EQ(run.Text(), "g");
}

// Where the pointer stands and which input comes decide whether a shown text's wait ends.
TEST(EngineFrameTest, TextWaitEndsOnlyOnAnAdvanceWithThePointerOnTheScreen)
{
    struct CASE
    {
        int x, y;
        bool enter;
        bool ends;
    };
    // The screen is 800 x 600 and its edges count as inside: 0 and 799 or 599 advance, while -1,
    // 800 and 600 do not. Enter obeys the pointer's place just as a click does.
    const CASE cases[] = {
        {100, 100, false, true},  {0, 0, false, true},     {799, 599, false, true}, {800, 100, false, false},
        {100, 600, false, false}, {-1, 100, false, false}, {100, 100, true, true},  {900, 700, true, false},
    };
    for (const CASE& c : cases)
    {
        EngineRun run("<TEXTSPEED 0><Text a><LW><Text b><LW>");
        run.Apply(Settings(false, 0));
        run.Start();
        run.MoveTo(c.x, c.y);
        // At speed 0 two frames are enough to have the text shown, so the input that follows acts
        // on the wait and not on the reveal.
        run.Frames(2);
        if (c.enter)
            run.Press(VK_RETURN);
        else
            run.Click();
        EXPECT_EQ(run.engine.m_TextNo, c.ends ? 1 : 0)
            << c.x << "," << c.y << (c.enter ? " enter" : " click");
    }
}

TEST(EngineFrameTest, AutoModeWaitsPerCharacterAndSpeedAndAClickOnlyEndsIt)
{
    // Speed 2 and 3 more frames a character: the reveal takes 8 frames, the auto wait 4 x 5 = 20.
    EngineRun run("<Text abcd><PW><Text ef><PW><Text g><PW>");
    run.Apply(Settings(false, 2, 3));
    run.MoveTo(100, 100);
    // Auto mode is switched on before Start, so that the first text is counted from its beginning.
    run.Press(VK_R);
    EXPECT_EQ(run.engine.m_Request, CAdventureEngine::REQUEST_NONE) << "the frame after the switch";
    EXPECT_TRUE(run.engine.m_IsAuto);
    run.Start();
    // The sum is 20 and not 28: the countdown runs alongside the reveal's 8 frames and is not
    // added after them.
    const int frames = run.FramesUntilText("ef", 200);
    EXPECT_EQ(frames, 20) << "the countdown of four characters at five frames";
    // A click during the next page's wait (ten frames) only turns auto mode off.
    run.Frames(5);
    // The button is pressed and released by hand, because the request stands only in the frame of
    // the press and has to be looked at before the release.
    run.bench.mouseDriver->left = true;
    run.Frame();
    EXPECT_FALSE(run.engine.m_IsAuto);
    EXPECT_EQ(run.engine.m_Request, CAdventureEngine::REQUEST_AUTOOFF);
    run.bench.mouseDriver->left = false;
    run.Frame();
    EXPECT_EQ(run.Text(), "ef");
    // Three times the ten frames that auto mode would have taken to turn this page.
    run.Frames(30);
    EXPECT_EQ(run.Text(), "ef") << "without auto mode the page waits";
    run.Click();
    EXPECT_EQ(run.Text(), "g");
}

TEST(EngineFrameTest, RKeySwitchesAutoModeWithItsRequests)
{
    EngineRun run("<Text a><PW>");
    run.Apply(Settings());
    run.Start();
    run.bench.Key(VK_R, true);
    // The third number is the request: 5 as auto mode goes on and 6 as it goes off. It lasts one
    // frame, so the frame with the key up shows 0 although the mode stays on.
    EXPECT_EQ(run.Frame(), "2 0 5 0");
    run.bench.Key(VK_R, false);
    EXPECT_EQ(run.Frame(), "2 0 0 0");
    run.bench.Key(VK_R, true);
    EXPECT_EQ(run.Frame(), "2 0 6 0");
}

TEST(EngineFrameTest, CtrlSkipsOnlyReadTextsInOrderAndHoldsAtTheFirstUnread)
{
    EngineRun run("<Text a><PW><Text b><LW><Text c><PW><Text d><PW><Text e><PW>");
    run.Apply(Settings(false));
    // The numbers of the texts already read, counted from 0 for "a". Texts 2 and 4 are left out,
    // so skipping must stop at "c" and at "e".
    run.read = {0, 1, 3};
    run.MoveTo(100, 100);
    run.Start();
    run.bench.Key(VK_CONTROL, true);
    run.Frames(20);
    // Text 3 is marked as read too, but skipping goes in order and cannot pass over text 2 to get
    // there.
    EXPECT_EQ(run.engine.m_TextNo, 2) << "text 2 is unread: the wait holds there";
    EXPECT_EQ(run.Text(), "bc") << "after a line wait";
    EXPECT_EQ(run.readCalls, (std::vector<int>{0, 1}));
    // Each skipped wait took two frames: the text shown whole, then the advance.
    run.bench.Key(VK_CONTROL, false);
    // With Ctrl up, an ordinary click ends the unread text's wait. Held again, Ctrl passes text 3
    // and stops at text 4.
    run.Click();
    run.bench.Key(VK_CONTROL, true);
    run.Frames(20);
    EXPECT_EQ(run.engine.m_TextNo, 4) << "text 3 is read again, text 4 is not";
    EXPECT_EQ(run.Text(), "e");
}

TEST(EngineFrameTest, SkippedWaitsTakeTwoFramesEach)
{
    // At speed 5 the three letters would need 15 frames. Skipping shows them in its first frame
    // and advances in its second.
    EngineRun run("<TEXTSPEED 5><Text abc><PW><Text def><PW><Text g><PW>");
    // No text is marked as read, so without skipUnread Ctrl would skip nothing here.
    run.Apply(Settings(true));
    run.Start();
    run.bench.Key(VK_CONTROL, true);
    run.Frame();
    EXPECT_EQ(run.engine.m_TextWindow.GetVisibleCount(), 3) << "shown whole";
    EXPECT_EQ(run.Text(), "abc");
    run.Frame();
    EXPECT_EQ(run.Text(), "def");
    run.Frames(2);
    EXPECT_EQ(run.Text(), "g");
}

TEST(EngineFrameTest, SkipButtonWillNotStartOnUnreadTextUnlessUnreadMayBeSkipped)
{
    for (const bool skipUnread : {false, true})
    {
        EngineRun run("<TEXTSPEED 0><Text a><PW><Text b><PW>");
        run.Apply(Settings(skipUnread, 0));
        run.Start();
        run.MoveTo(enginetest::ButtonOf(2).x, enginetest::ButtonOf(2).y);
        // The pointer rests on the button for a frame before the click, so that the button has
        // seen it.
        run.Frame();
        run.Click();
        EXPECT_EQ(run.engine.m_IsSkip, skipUnread) << skipUnread;
        // With text 0 read, the second click starts skip mode where the first was refused. Where
        // the first had started it, the second ends it, so the expected value is the other way
        // round.
        run.read = {0};
        run.Click();
        EXPECT_EQ(run.engine.m_IsSkip, !skipUnread) << "read text: the button starts or toggles skip mode";
    }
}

TEST(EngineFrameTest, ButtonsGiveTheirRequestsAndActions)
{
    struct CASE
    {
        int command;
        int request;
    };
    const CASE cases[] = {{5, CAdventureEngine::REQUEST_QUICKSAVE},
                          {6, CAdventureEngine::REQUEST_QUICKLOAD},
                          {7, CAdventureEngine::REQUEST_CONFIG}};
    for (const CASE& c : cases)
    {
        EngineRun run("<TEXTSPEED 0><Text a><PW>");
        run.Apply(Settings(false, 0));
        run.Start();
        run.MoveTo(enginetest::ButtonOf(c.command).x, enginetest::ButtonOf(c.command).y);
        run.Frame();
        // The press and the release take a frame each. The request stands after the release and is
        // gone one frame later.
        run.bench.mouseDriver->left = true;
        run.Frame();
        run.bench.mouseDriver->left = false;
        run.Frame();
        EXPECT_EQ(run.engine.m_Request, c.request) << c.command;
        run.Frame();
        EXPECT_EQ(run.engine.m_Request, 0) << "acted on in one frame";
        EXPECT_EQ(run.engine.m_TextNo, 0) << "a click on a button does not advance";
    }
    // The main task waits with the text shown: the window's buttons take clicks only over a text.
    EngineRun run("<TEXTSPEED 0><Text a><Wait 100000>");
    // The text is unread, so skipUnread must be on for button 2 to start skip mode.
    run.Apply(Settings(true, 0));
    run.Start();
    const auto click = [&](int command)
    {
        run.MoveTo(enginetest::ButtonOf(command).x, enginetest::ButtonOf(command).y);
        run.Frame();
        run.Click();
    };
    click(3);
    EXPECT_TRUE(run.engine.m_IsAuto);
    click(2);
    EXPECT_TRUE(run.engine.m_IsSkip);
    // Button 1 goes back to normal play: neither auto nor skip mode is left on.
    click(1);
    EXPECT_FALSE(run.engine.m_IsAuto);
    EXPECT_FALSE(run.engine.m_IsSkip);
    click(4);
    EXPECT_FALSE(run.engine.m_IsBackLogOpen) << "the back-log holds nothing yet";
    click(8);
    EXPECT_TRUE(run.engine.m_IsWindowHidden);
    // The pointer still stands where button 8 was, yet this click brings the window back and does
    // not hide it again.
    run.Click();
    EXPECT_FALSE(run.engine.m_IsWindowHidden) << "a click shows it again";
}

TEST(EngineFrameTest, SpacePausesTheMainTaskWhileSubTasksRun)
{
    // The main task's 100 ms last six frames. The sub-task waits 17 ms, one frame, in each round,
    // so variable 11 grows by one a frame and serves as a clock.
    EngineRun run("<TaskStart t,count><Wait 100><Calc 10,1><Wait 1000>",
                  "<TaskName count><Label loop><Calc 11,[11]+1><Wait 17><Jump loop>");
    run.Apply(Settings());
    run.Start();
    run.Press(VK_SPACE);
    EXPECT_TRUE(run.engine.m_IsWindowHidden);
    const int counted = run.Int(11);
    run.Frames(20);
    EXPECT_EQ(run.Int(10), 0) << "the main task waits while the window is hidden";
    // Twenty frames passed; one is allowed for where in its wait the sub-task stood when the count
    // was taken.
    EXPECT_GE(run.Int(11), counted + 19) << "the sub-task runs on";
    run.Press(VK_SPACE);
    EXPECT_FALSE(run.engine.m_IsWindowHidden);
    // Six frames are the whole of the main task's wait, so it ends here however little of it had
    // passed before the pause.
    run.Frames(6);
    EXPECT_EQ(run.Int(10), 1);
}

TEST(EngineFrameTest, RightClickAsksForTheMenuAndPageUpOrTheWheelOpenOnlyAFilledBackLog)
{
    EngineRun run("<TEXTSPEED 0><Text a><PW><Text b><PW>");
    run.Apply(Settings(false, 0));
    run.Start();
    run.MoveTo(100, 100);
    run.bench.mouseDriver->right = true;
    // The right button's request is 3, seen in the frame of the press.
    EXPECT_EQ(run.Frame(), "2 0 3 0");
    run.bench.mouseDriver->right = false;
    // The first page has not turned yet, so the back-log is empty and Page Up leaves it closed.
    // The click then turns the page and fills it.
    run.Press(VK_PRIOR);
    EXPECT_FALSE(run.engine.m_IsBackLogOpen);
    run.Click();
    ASSERT_EQ(run.engine.m_BackLog.GetCount(), 1);
    // 120 is one notch of the wheel as Windows counts it, turned away from the user.
    run.bench.mouseDriver->wheel = 120;
    run.Frame();
    EXPECT_TRUE(run.engine.m_IsBackLogOpen);
    EXPECT_EQ(run.Text(), "b");
}

TEST(EngineFrameTest, EndingModeBlocksEveryKeyAndSkipping)
{
    EngineRun run("<EndingMode on><TEXTSPEED 0><Text a><PW><Text b><PW>");
    // Skipping unread texts is allowed, so that nothing but the lock can keep Ctrl from skipping.
    run.Apply(Settings(true, 0));
    run.Start();
    ASSERT_TRUE(run.engine.m_IsInputLocked);
    run.MoveTo(100, 100);
    run.bench.mouseDriver->right = true;
    run.Frame();
    run.bench.mouseDriver->right = false;
    run.Frame();
    for (const unsigned char vk : {VK_R, VK_PRIOR, VK_SPACE})
        run.Press(vk);
    run.bench.Key(VK_CONTROL, true);
    // Four frames would be enough for skipping to pass both pages, at two frames each.
    run.Frames(4);
    EXPECT_FALSE(run.engine.IsSkipping());
    EXPECT_FALSE(run.engine.m_IsAuto);
    EXPECT_FALSE(run.engine.m_IsWindowHidden);
    EXPECT_FALSE(run.engine.m_IsBackLogOpen);
    EXPECT_EQ(run.engine.m_TextNo, 0);
    // The numbers before the request have one digit each, so it is the character at index 4. The
    // lines kept from all frames so far are looked at, since a request lasts one frame and could
    // be missed afterwards.
    for (const std::string& line : run.frames)
        EXPECT_EQ(line.substr(4, 1), "0") << "no request: " << line;
    run.bench.Key(VK_CONTROL, false);
    // Ctrl is let go first, so that the page is turned by the click alone.
    run.Click();
    EXPECT_EQ(run.Text(), "b") << "the click still advances";
}

TEST(EngineFrameTest, VoiceGroupsFollowTheirSwitches)
{
    struct CASE
    {
        int voice;
        // Enabled with only A on, with only B on.
        bool a, b;
    };
    // The cases stand at the bounds of the number ranges. From 1000000 a voice follows B, from
    // 7000000 A and from 13000000 B again; 900000000 to 949999999 is A's and 950000000 to
    // 990999999 is B's. The cases with two trues play with either switch alone. Negative numbers
    // are among them: -7000000 is not taken for 7000000.
    const CASE cases[] = {
        {0, true, true},          {999999, true, true},     {1000000, false, true},
        {6999999, false, true},   {7000000, true, false},   {12999999, true, false},
        {13000000, false, true},  {26000000, true, true},   {49999999, true, true},
        {50000000, true, true},   {899999999, true, true},  {900000000, true, false},
        {949999999, true, false}, {950000000, false, true}, {990999999, false, true},
        {991000000, true, true},  {-1, true, true},         {-7000000, true, true},
        {2147483647, true, true},
    };
    // No script is needed: the answer depends on the number and the settings, so one engine serves
    // all cases.
    EngineRun run("");
    for (const CASE& c : cases)
    {
        CAdventureEngine::SETTINGS settings = Settings();
        settings.voiceA = true;
        settings.voiceB = false;
        run.Apply(settings);
        EXPECT_EQ(run.engine.IsVoiceEnabled(c.voice), c.a) << c.voice << " with A";
        settings.voiceA = false;
        settings.voiceB = true;
        run.Apply(settings);
        EXPECT_EQ(run.engine.IsVoiceEnabled(c.voice), c.b) << c.voice << " with B";
    }
}

TEST(EngineFrameTest, LoadFadeDrawsBlackFading36Frames)
{
    EngineRun run("<Wait 10000>");
    run.Start();
    // From 255 down to 0 in 36 steps, with none taken yet.
    run.engine.m_LoadFade = Vexa::CLinearCounter<int>{255, 0, 36, 0};
    const auto drawCalls = [&]()
    {
        run.bench.g.Clear();
        run.engine.Draw(run.bench.g.graphic);
        return uitest::DrawCalls(run.bench.g.frame);
    };
    std::vector<int> alphas;
    std::vector<int> calls;
    for (int i = 0; i < 37; ++i)
    {
        run.Frame();
        const Vexa::CLinearCounter<int>& fade = run.engine.m_LoadFade;
        // Once the steps are used up the fade no longer counts, and -1 stands for that, apart from
        // an alpha of 0.
        alphas.push_back(fade.step > fade.nowstep ? fade.GetValue() : -1);
        calls.push_back(drawCalls());
    }
    // A step is 255 / 36, about 7.08, and the fraction of the result is dropped: 247.9 gives 247
    // after one step and 7.08 gives 7 after 35.
    EXPECT_EQ(alphas.front(), 247) << "one step after the first update";
    EXPECT_EQ(alphas[34], 7);
    EXPECT_EQ(alphas[35], -1) << "ended after 36 updates";
    // Index 34 is the last frame with a step left and index 35 the first without, so the one call
    // between them is the rectangle's.
    EXPECT_EQ(calls[34], calls[35] + 1) << "the black rectangle is drawn while the fade runs";
}

TEST(EngineFrameTest, SceneFadeStepsEachSharedLayerOnceAFrame)
{
    EngineRun run("<Wait 10000>");
    run.Start();
    const auto kept = run.engine.m_Layers.FindOrCreate(uitest::A("kept"));
    const auto gone = run.engine.m_Layers.FindOrCreate(uitest::A("gone"));
    auto fade = boost::make_shared<CAdventureEngine::SCENEFADEINFO>();
    // The copy is taken before "gone" is removed below, so the fade's list still holds that layer
    // while the engine's no longer does.
    fade->layers = run.engine.m_Layers;
    fade->alpha = Vexa::CLinearCounter<int>{255, 0, 10, 0};
    run.engine.m_SceneFade = fade;
    run.engine.m_Layers.Remove(uitest::A("gone"));
    run.Frames(5);
    // A layer's create frame counts its steps.
    EXPECT_EQ(kept->GetCreateFrame(), 5) << "held by both lists, stepped once a frame";
    EXPECT_EQ(gone->GetCreateFrame(), 5) << "held only by the fade's list";
    EXPECT_EQ(fade->alpha.nowstep, 5);
    // Drawn: the old layers into the fade's picture, then that picture over the current layers.
    fade->texture.Create(Vexa::SIZE2DI{800, 600});
    fade->depth.Create(fade->texture.GetTextureSize(), Vexa::PIXELFORMAT_D16);
    const auto drawCalls = [&]()
    {
        run.bench.g.Clear();
        run.engine.Draw(run.bench.g.graphic);
        return uitest::DrawCalls(run.bench.g.frame);
    };
    const int fading = drawCalls();
    // The counter stood at 5 of 10, so six more frames take it past its end and the engine lets
    // the fade go.
    run.Frames(6);
    EXPECT_FALSE(run.engine.m_SceneFade) << "dropped once its counter ended";
    // The layers hold no picture and draw nothing, so the one call more is the fade's picture over
    // the scene.
    EXPECT_EQ(fading, drawCalls() + 1);
}

namespace
{

TEST(EngineFrameTest, LayersAreSteppedAndDrawnThroughTheListAndTheCamera)
{
    EngineRun run("<Wait 10000>");
    run.Start();
    const auto back = boost::make_shared<layertest::CTestDraw>();
    const auto front = boost::make_shared<layertest::CTestDraw>();
    const auto leaving = boost::make_shared<layertest::CTestDraw>();
    run.engine.m_Layers.FindOrCreate(uitest::A("back"))->SetDrawable(LAYERTYPE_BG, back);
    // The priority is given by name before the layer exists and is kept for the layer created on
    // the next line.
    run.engine.m_Layers.SetPriority(uitest::A("front"), -1);
    run.engine.m_Layers.FindOrCreate(uitest::A("front"))->SetDrawable(LAYERTYPE_BG, front);
    run.engine.m_Layers.FindOrCreate(uitest::A("front"))->SetBlendState(1);
    const auto gone = run.engine.m_Layers.FindOrCreate(uitest::A("leaving"));
    gone->SetDrawable(LAYERTYPE_BG, leaving);
    // An erase over no frames ends in the first update: the layer is stepped once more and then
    // leaves the list.
    gone->BeginEraseAlpha(0);
    run.engine.m_Camera.ScrollTo(500, 300, 0, 0);
    run.Frames(3);
    EXPECT_EQ(back->updates, 3);
    EXPECT_EQ(leaving->updates, 1) << "gone in the frame its erase ended";
    EXPECT_FALSE(run.engine.m_Layers.Find(uitest::A("leaving")));

    // Forgets earlier draws, so that the single draw expected of each layer is the one made by
    // DrawLayers below.
    back->draws.clear();
    front->draws.clear();
    run.engine.DrawLayers(0);
    ASSERT_EQ(back->draws.size(), 1u);
    ASSERT_EQ(front->draws.size(), 1u);
    EXPECT_TRUE(leaving->draws.empty());
    // The layer hands its own blend state to its drawable, while the graphic's goes back to normal
    // once the layers are drawn.
    EXPECT_EQ(front->draws[0].blendState, 1);
    EXPECT_EQ(run.bench.g.graphic.m_BlendState, Vexa::CGraphic::BLENDSTATE_NORMAL)
        << "reset after the layers";
    // The graphic took the scene camera, scrolled 100 right, and built its view from it.
    Vexa::CCamera& camera = run.engine.m_Camera.GetCamera();
    EXPECT_TRUE(camera.m_IsViewValid);
    EXPECT_FLOAT_EQ(camera.m_Target.x, 500);
    // The fourth row of the view matrix holds the translation: moving by -500 brings the camera's
    // target to the origin.
    EXPECT_FLOAT_EQ(camera.m_View.m[3][0], -500);
}

} // namespace
