// The commands of the text window, the waits, the choice and card menus and the story state, run in
// fixture scripts through the engine's frame.

#include "game/adv/engine/EngineRun.h"
#include "game/adv/layer/TestDrawable.h"

#include "vexa/GUI/GUIMESSAGE.h"

#include <boost/make_shared.hpp>
#include <climits>
#include <gtest/gtest.h>

using enginetest::EngineRun;
using uitest::A;

namespace
{
// The Windows virtual-key code of Ctrl, the key held down to skip.
constexpr unsigned char VK_CONTROL = 17;

// Frames until variable 10 is set, counting from the main task's start (frame 0).
int ResumeFrame(EngineRun& run, int limit = 200)
{
    // Start already runs the script up to its first wait that holds, so a variable set by now met
    // no holding wait: that is frame 0.
    if (run.Int(10) == 1)
        return 0;
    for (int frame = 1; frame <= limit; ++frame)
    {
        run.Frame();
        if (run.Int(10) == 1)
            return frame;
    }
    // The limit keeps a wait that holds too long from hanging the test. No case expects -1, so the
    // comparison fails and prints the case.
    return -1;
}
} // namespace

// A wait holds for trunc(ms x 0.06) frames: 16 gives 0.96 and so none, 17 gives 1.02 and so one,
// 33 gives 1.98 and still one, 1000 gives 60. Zero and negative times do not hold the task.
// Skipping cuts a longer wait to one frame but adds nothing to a wait of no frames.
TEST(TextCommandsTest, WaitResumesAfterItsFramesAndAtOnceWhileSkipping)
{
    struct CASE
    {
        const char* ms;
        bool skipping;
        int frame;
    };
    const CASE cases[] = {
        {"16", false, 0},    {"17", false, 1},  {"33", false, 1},    {"34", false, 2},
        {"1000", false, 60}, {"0", false, 0},   {"-500", false, 0},  {"16", true, 0},
        {"17", true, 1},     {"1000", true, 1}, {"100000", true, 1},
    };
    for (const CASE& c : cases)
    {
        // The closing wait, 6000 frames when not skipped, keeps the main task inside the script
        // once variable 10 is set.
        EngineRun run(std::string("<Wait ") + c.ms + "><Calc 10,1><Wait 100000>");
        CAdventureEngine::SETTINGS settings;
        // No text is marked as read here, so unread ones must be skippable for Ctrl to skip.
        settings.skipUnread = true;
        run.Apply(settings);
        // The key is set and the input taken before Start, because the script meets its first Wait
        // inside Start.
        run.bench.Key(VK_CONTROL, c.skipping);
        run.bench.Input();
        run.Start();
        EXPECT_EQ(ResumeFrame(run), c.frame) << c.ms << (c.skipping ? " skipping" : "");
    }
}

TEST(TextCommandsTest, HugeWaitIsCappedAndASubTaskWaitsApart)
{
    EngineRun run("<TaskStart s,s><Wait 2147483647>", "<TaskName s><Wait 50><Calc 11,1>");
    run.Start();
    EXPECT_EQ(run.engine.m_WaitCount, 128849017) << "trunc(2147483647 x 0.06) - 1, without overflow";
    ASSERT_EQ(run.engine.m_SubTasks.size(), 1u);
    // The sub-task first runs in the first of these frames, where 50 ms gives trunc(3.0) - 1 = 2.
    // The second frame counts that to 1, the third to 0, and the fourth sets variable 11.
    run.Frames(2);
    EXPECT_EQ(run.engine.m_SubTasks.front().waitCount, 1);
    EXPECT_EQ(run.engine.m_WaitCount, 128849015) << "the main task's own count";
    run.Frame();
    EXPECT_EQ(run.Int(11), 0);
    run.Frame();
    EXPECT_EQ(run.Int(11), 1) << "three frames after it started";
}

TEST(TextCommandsTest, WaitsSetByASubTaskHoldTheMainTask)
{
    // Alone, the main task's 17 ms would end in the first frame. The sub-task's LW puts the whole
    // engine into the line wait, so variable 10 stays 0 until a click ends that wait.
    EngineRun run("<TaskStart s,s><Wait 17><Calc 10,1><Wait 100000>", "<TaskName s><LW>");
    run.Start();
    run.MoveTo(100, 100);
    run.Frames(5);
    EXPECT_EQ(run.engine.m_State, CAdventureEngine::STATE_LINEWAIT);
    EXPECT_EQ(run.Int(10), 0) << "the sub-task's LW is the engine's state";
    run.Click();
    EXPECT_EQ(run.Int(10), 1);
}

TEST(TextCommandsTest, LoadWaitMapsItsModesAndExpandsItsName)
{
    struct CASE
    {
        const char* args;
        int mode;
        const char* name;
    };
    // The arguments 0, 1 and 2 become the modes 1, 2 and 3, and no argument counts as 0. Any other
    // number here leaves the mode as it was. The name goes through variable expansion: with "x" in
    // variable 3, bg[3] becomes bgx.
    const CASE cases[] = {
        {"", 1, ""},   {" 0", 1, ""},  {" 1", 2, ""},          {" 2", 3, ""},
        {" 5", 7, ""}, {" -1", 7, ""}, {" 1,bg[3]", 2, "bgx"},
    };
    for (const CASE& c : cases)
    {
        EngineRun run(std::string("<LoadWait") + c.args + ">");
        run.engine.SetVariable(3, Vexa::CData{A("x"), 0});
        // A mode that 0, 1 and 2 do not give, so that the cases 5 and -1 show it untouched.
        run.engine.m_LoadWaitMode = 7;
        run.Start();
        // Nothing is loading, yet the wait stands after Start, since its end is decided in a
        // frame.
        EXPECT_EQ(run.engine.m_State, CAdventureEngine::STATE_LOADWAIT) << c.args;
        EXPECT_EQ(run.engine.m_LoadWaitMode, c.mode) << c.args;
        EXPECT_EQ(Vexa::String::ToSJIS(run.engine.m_LoadWaitName), c.name) << c.args;
    }
}

TEST(TextCommandsTest, LoadWaitEndsOnceNothingOfItsKindLoads)
{
    EngineRun run("<LoadWait 1,bg><Calc 10,1><LoadWait 2><Calc 11,1><Wait 100000>");
    const auto layer = run.engine.m_Layers.FindOrCreate(A("bg"));
    const auto picture = boost::make_shared<layertest::CTestDraw>();
    layer->SetDrawable(LAYERTYPE_BG, picture);
    picture->loading = true;
    run.Start();
    run.Frames(3);
    EXPECT_EQ(run.Int(10), 0) << "the named layer loads";
    picture->loading = false;
    run.Frame();
    EXPECT_EQ(run.Int(10), 1);
    // The frame that ends the first wait runs the script on at once: it sets variable 10 and
    // enters the second LoadWait, whose argument 2 is mode 3. That wait is not looked at before
    // the next frame, so variable 11 is still 0.
    EXPECT_EQ(run.engine.m_LoadWaitMode, 3) << "the next LoadWait's";
    EXPECT_EQ(run.Int(11), 0);
    run.Frame();
    EXPECT_EQ(run.Int(11), 1) << "no slot loads: the wait ends on its first frame";
    EXPECT_EQ(run.engine.m_LoadWaitMode, 0);
}

TEST(TextCommandsTest, TextWindowCommandsSetNameSpeedAndFonts)
{
    EngineRun run("<Calc 5,7><Name A[5]><TEXTSPEED -1><NameFont 10,20><TextFont 12,24><Wait 100000>");
    CAdventureEngine::SETTINGS settings;
    settings.textSpeed = 4;
    run.Apply(settings);
    run.Start();
    EXPECT_EQ(Vexa::String::ToSJIS(run.engine.m_TextWindow.m_Name), "A7");
    EXPECT_EQ(run.engine.m_TextWindow.m_Speed, 4) << "a negative speed is the settings' speed";
    EXPECT_EQ(run.engine.m_TextWindow.GetNameFont()->GetSize().w, 10);
    EXPECT_EQ(run.engine.m_TextWindow.GetTextFont()->GetSize().h, 24);

    // Font sets the name's font and the text's font together, where NameFont and TextFont above
    // set one each.
    EngineRun other("<Name><TEXTSPEED 3><Font 8,16><Wait 100000>");
    other.engine.m_TextWindow.m_Name = A("old");
    other.Start();
    EXPECT_TRUE(other.engine.m_TextWindow.m_Name.empty()) << "Name without a name clears it";
    EXPECT_EQ(other.engine.m_TextWindow.m_Speed, 3);
    EXPECT_EQ(other.engine.m_TextWindow.GetNameFont()->GetSize().h, 16);
    EXPECT_EQ(other.engine.m_TextWindow.GetTextFont()->GetSize().w, 8);
}

TEST(TextCommandsTest, TextShowsWhatFollowsTheLastBlankExpanded)
{
    struct CASE
    {
        const char* tag;
        const char* shown;
    };
    // A blank splits the argument and a comma does not, so "a,b" is shown whole while "x y" loses
    // its x. Variables are expanded inside a word: with 9 in variable 5, v[5]w shows v9w.
    const CASE cases[] = {
        {"<Text abc>", "abc"},   {"<Text a,b>", "a,b"},         {"<Text x y>", "y"},
        {"<Text v[5]w>", "v9w"}, {"<Text 123 hello>", "hello"},
    };
    for (const CASE& c : cases)
    {
        EngineRun run(std::string("<Calc 5,9>") + c.tag + "<Wait 100000>");
        run.Start();
        EXPECT_EQ(run.Text(), c.shown) << c.tag;
        EXPECT_TRUE(run.engine.m_VoiceFiles.empty()) << "no voice file exists";
    }
}

TEST(TextCommandsTest, MenuChoiceReachesTheScriptAsVariableTwo)
{
    EngineRun run("<MenuAdd 11,first><MenuAdd><MenuAdd 33,third><MenuStart>"
                  "<If [2]=33><Calc 10,1><else><Calc 10,2><EndIf><Wait 100000>");
    run.Start();
    EXPECT_EQ(run.engine.m_State, CAdventureEngine::STATE_MENU);
    ASSERT_EQ(run.engine.m_Menu.GetChoices().size(), 3u);
    EXPECT_EQ(run.engine.m_Menu.GetChoices()[1].id, -1) << "MenuAdd without arguments";
    run.Frames(3);
    EXPECT_EQ(run.Int(10), 0);
    // The button number is the choice's place in the list counted from 0. The hidden choice keeps
    // its place, so 2 is the third entry, with the id 33.
    run.engine.m_Menu.OnGUIMessage(2, Vexa::GUIMESSAGE_BUTTONCLICK);
    // The click is only noted; this frame stores the id in variable 2, clears the choices and runs
    // the script on into the If.
    run.Frame();
    EXPECT_EQ(run.Int(2), 33);
    EXPECT_EQ(run.Int(10), 1) << "the If branch of the choice";
    EXPECT_TRUE(run.engine.m_Menu.GetChoices().empty());
}

TEST(TextCommandsTest, MenuOrCardMenuWithNothingToChooseGoesOnWithMinusOne)
{
    for (const char* script :
         {"<MenuStart><Calc 10,1>", "<MenuAdd><MenuAdd><MenuStart><Calc 10,1>", "<CardMenu><Calc 10,1>"})
    {
        // Variable 2 starts at 5, so that the -1 is seen to be written.
        EngineRun run(std::string("<Calc 2,5>") + script + "<Wait 100000>");
        run.Start();
        EXPECT_EQ(run.Int(2), -1) << script;
        EXPECT_EQ(run.Int(10), 1) << script << ": the main task ran on";
        EXPECT_EQ(run.engine.m_State, CAdventureEngine::STATE_RUN) << script;
    }
    // A card-menu wait restored without a card ends on its first frame too.
    EngineRun cards("<Wait 17><Calc 10,1><Wait 100000>");
    cards.Start();
    // The state is set by hand while the main task sits in its one-frame wait. The frame ends the
    // menu with -1 and still counts that wait down, so variable 10 is set in the same frame.
    cards.engine.m_State = CAdventureEngine::STATE_CARDMENU;
    cards.Frame();
    EXPECT_EQ(cards.Int(2), -1);
    EXPECT_EQ(cards.Int(10), 1);
    // A menu wait restored without a choice ends on its first frame.
    EngineRun run("<Wait 17><Calc 10,1><Wait 100000>");
    run.Start();
    run.engine.m_State = CAdventureEngine::STATE_MENU;
    // A hidden choice cannot be chosen, so a menu holding nothing else counts as empty.
    run.engine.m_Menu.AddHiddenChoice();
    run.Frame();
    EXPECT_EQ(run.Int(2), -1);
    EXPECT_EQ(run.Int(10), 1) << "the main task ran on in the same frame";
    EXPECT_EQ(run.engine.m_State, CAdventureEngine::STATE_RUN);
}

TEST(TextCommandsTest, CardsAreAddedAndRemovedInTheStoryAndDealtInTheirOrder)
{
    // A card may be held twice. The hand goes from 3, 8, 3 to 8, 3, as CardDel takes away the
    // first match and no more; removing 99, which is not held, changes nothing.
    EngineRun run("<CardAdd 3><CardAdd 8><CardAdd 3><CardDel 3><CardDel 99><CardMenu><Calc 10,1>");
    run.Start();
    EXPECT_EQ(run.routine.GetCards(), (std::vector<int>{8, 3}));
    EXPECT_EQ(run.engine.m_State, CAdventureEngine::STATE_CARDMENU);
    EXPECT_EQ(run.engine.m_CardMenu.GetCards(), (std::vector<int>{8, 3}));
    EXPECT_EQ(run.Int(10), 0);
}

TEST(TextCommandsTest, AnEleventhCardIsRefusedAndTheScriptGoesOn)
{
    std::string script;
    // Cards 0 to 10 are added, one more than the ten a hand holds, so card 10 is the one left out.
    for (int card = 0; card < 11; ++card)
        script += "<CardAdd " + std::to_string(card) + ">";
    EngineRun run(script + "<Calc 10,1><Wait 100000>");
    run.Start();
    EXPECT_EQ(run.routine.GetCards(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(run.Int(10), 1);
}

TEST(TextCommandsTest, PartyMembersMapToStoryAndScriptVariables)
{
    struct CASE
    {
        int member;
        int variable;
    };
    // Members 1 to 6 go to variable 199 + member and members 21 to 34 to 185 + member, which makes
    // one unbroken run from 200 to 219. The cases stand on both sides of each bound; a member
    // outside them writes nothing.
    const CASE cases[] = {{0, -1},   {1, 200},  {6, 205}, {7, -1}, {20, -1},
                          {21, 206}, {34, 219}, {35, -1}, {-1, -1}};
    for (const CASE& c : cases)
    {
        for (const int value : {1, 2})
        {
            const std::string command = value == 1 ? "NakamaOn" : "NakamaAdd";
            EngineRun run("<" + command + " " + std::to_string(c.member) + "><Wait 100000>");
            run.Start();
            const auto& story = run.routine.GetImpl().m_StoryVariables;
            // The range reaches five variables beyond each end of the run, so a write for member 7
            // or 20 by the neighbouring rule, to 206 or 205, would be seen as well.
            for (int n = 195; n < 225; ++n)
            {
                const int expected = n == c.variable ? value : 0;
                EXPECT_EQ(story[n], expected) << command << " " << c.member << " story " << n;
                EXPECT_EQ(run.Int(n), expected) << command << " " << c.member << " script " << n;
            }
        }
    }
}

TEST(TextCommandsTest, EndingModeLocksOnlyForOnAndMemoryFlagCallsBack)
{
    // The comparison is case-sensitive and comes after the variables are expanded: with "n" in
    // variable 5, o[5] is "on".
    const std::pair<const char*, bool> cases[] = {
        {"on", true}, {"ON", false}, {"off", false}, {"o[5]", true}};
    for (const auto& [argument, locked] : cases)
    {
        EngineRun run(std::string("<EndingMode ") + argument + "><Wait 100000>");
        // Starting from the opposite value shows that any other argument unlocks the input and
        // does not merely leave it alone.
        run.engine.m_IsInputLocked = !locked;
        run.engine.SetVariable(5, Vexa::CData{A("n"), 0});
        run.Start();
        EXPECT_EQ(run.engine.m_IsInputLocked, locked) << argument;
    }
    EngineRun run("<MemoryFlag 4><MemoryFlag [5]+1><Wait 100000>");
    std::vector<int> entries;
    // Set before Start, because both MemoryFlag commands run inside it. The second one's argument
    // is an expression, 9 + 1.
    run.engine.m_OnMemoryFlag = [&](int entry) { entries.push_back(entry); };
    run.engine.SetVariable(5, ScriptExpression::MakeInt(9));
    run.Start();
    EXPECT_EQ(entries, (std::vector<int>{4, 10}));
}
