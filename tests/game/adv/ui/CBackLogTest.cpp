/*
 * Drives the back log window with simulated mouse, keyboard and frames and checks its scrolling,
 * closing, row layout and voice replay. Entries go in first through AddEntry; Open then puts the
 * slider at the newest one, and the slider's value is the index of the entry in the top row. Step
 * updates the log once for a frame of the test bench. Two flags stand for the voice, so a test
 * acts as the sound device: it clears loading or playing and runs a frame to see what the log does
 * next.
 */
#include "UITestBench.h"

#include "game/adv/ui/CBackLog.h"
#include "game/adv/ui/UIText.h"

#include <gtest/gtest.h>

using namespace Vexa;
using uitest::A;
using uitest::Bytes;

namespace
{
// A replay voice whose loading and playing the test decides.
class ListeningBackLog : public CBackLog
{
public:
    std::vector<std::string> log;
    bool loading = false;
    bool playing = false;

protected:
    void LoadVoice(const mstring& name) override
    {
        log.push_back("load " + Bytes(name));
        // Stays set until the test clears it, and the log must not play before that.
        loading = true;
    }
    bool IsVoiceLoading() override { return loading; }
    void PlayVoice() override
    {
        log.push_back("play");
        playing = true;
    }
    bool IsVoicePlaying() override { return playing; }
};

struct BackLogTest : uitest::WindowTest
{
    ListeningBackLog log;

    BackLogTest() { log.Initialize(&bench.mouse, &bench.keybord, &bench.g.graphic); }
    void Step() override { log.Update(); }
    int Focus() { return FocusOf(log.GetGUIManager()); }

    // Entry i has the text "page i", so a text that is shown tells the entry's index.
    void Pages(int n)
    {
        for (int i = 0; i < n; ++i)
            log.AddEntry(CBackLog::LOGDATA{A("N"), A(("page " + std::to_string(i)).c_str()), {}});
    }
    // The pages the visible rows show, top first.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> shown;
        for (auto& row : log.GetRows())
        {
            if (row.IsVisible())
                shown.push_back(
                    Bytes(static_cast<BackLogLabelButtonListener&>(*row.GetListener()).GetText()));
        }
        return shown;
    }
};

using Lines = std::vector<std::string>;
} // namespace

// A lone entry gets the range 1, not the 0 that count minus 1 would give, so the range does not
// tell whether there is anything to scroll; the disabled slider and arrows do.
TEST_F(BackLogTest, OneEntryDisablesTheSliderAndArrows)
{
    Pages(1);
    log.Open();
    EXPECT_EQ(log.GetSlider().GetRange(), 1);
    EXPECT_EQ(log.GetSlider().GetValue(), 0);
    EXPECT_FALSE(log.GetSlider().IsEnable());
    EXPECT_FALSE(log.GetArrows()[0].IsEnable());
    EXPECT_FALSE(log.GetArrows()[1].IsEnable());
    EXPECT_EQ(Shown(), (Lines{"page 0"}));
    EXPECT_FALSE(log.IsClosing());
}

// Opening puts the newest entry in the top row with nothing below it. A step up lowers the value
// by 1 and brings one more row into view; at 0 a further step is ignored.
TEST_F(BackLogTest, FiveEntriesOpenAtTheNewestAndFourStepsUpShowAll)
{
    Pages(5);
    log.Open();
    EXPECT_EQ(log.GetSlider().GetRange(), 4);
    EXPECT_EQ(log.GetSlider().GetValue(), 4);
    EXPECT_TRUE(log.GetSlider().IsEnable());
    EXPECT_TRUE(log.GetArrows()[0].IsEnable());
    EXPECT_EQ(Shown(), (Lines{"page 4"}));
    for (int i = 0; i < 4; ++i)
        log.ScrollUp();
    EXPECT_EQ(Shown(), (Lines{"page 0", "page 1", "page 2", "page 3", "page 4"}));
    log.ScrollUp();
    EXPECT_EQ(log.GetSlider().GetValue(), 0);
}

// Ten entries give the values 0 to 9, starting at 9, and each case goes on from the one before.
// The wheel counts one step however far it turned, and each key adds its own: from 4, a turn of 2
// with Up gives 4 - 1 - 1 = 2, and a turn of -3 with Page Up cancels out at 7.
TEST_F(BackLogTest, WheelAndKeysScrollEachOnItsOwn)
{
    Pages(10);
    log.Open();
    struct Case
    {
        int wheel;
        std::vector<unsigned char> keys;
        int value;
    };
    const Case cases[] = {
        {1, {}, 8},
        {0, {advui::VK_PRIOR}, 7},
        {0, {advui::VK_UP}, 6},
        {0, {advui::VK_PRIOR, advui::VK_UP}, 4},
        {2, {advui::VK_UP}, 2},
        {-1, {}, 3},
        {0, {advui::VK_NEXT}, 4},
        {0, {advui::VK_DOWN}, 5},
        {0, {advui::VK_NEXT, advui::VK_DOWN}, 7},
        {-3, {advui::VK_PRIOR}, 7},
    };
    for (const Case& c : cases)
    {
        bench.mouseDriver->wheel += c.wheel;
        Press(c.keys);
        EXPECT_EQ(log.GetSlider().GetValue(), c.value);
        EXPECT_FALSE(log.IsClosing());
    }
}

TEST_F(BackLogTest, ClosesThreeWays)
{
    enum How
    {
        RIGHT,
        ESCAPE,
        PAST_NEWEST_WHEEL,
        PAST_NEWEST_KEY
    };
    // Step updates log and not fresh, so each round reads the input and calls Update itself.
    for (How how : {RIGHT, ESCAPE, PAST_NEWEST_WHEEL, PAST_NEWEST_KEY})
    {
        ListeningBackLog fresh;
        fresh.Initialize(&bench.mouse, &bench.keybord, &bench.g.graphic);
        for (int i = 0; i < 3; ++i)
            fresh.AddEntry(CBackLog::LOGDATA{A(""), A("p"), {}});
        fresh.Open();
        // Closing comes first: the wheel turned in the same frame scrolls nothing.
        bench.mouseDriver->wheel += how == PAST_NEWEST_WHEEL ? -1 : how == PAST_NEWEST_KEY ? 0 : 1;
        bench.mouseDriver->right = how == RIGHT;
        bench.Key(advui::VK_ESCAPE, how == ESCAPE);
        bench.Key(advui::VK_DOWN, how == PAST_NEWEST_KEY);
        bench.Input();
        fresh.Update();
        EXPECT_TRUE(fresh.IsClosing()) << how;
        EXPECT_EQ(fresh.GetSlider().GetValue(), 2) << how;
        // What was held is released and read once, so that the next round starts from rest and its
        // own press is new.
        bench.mouseDriver->right = false;
        bench.Key(advui::VK_ESCAPE, false);
        bench.Key(advui::VK_DOWN, false);
        bench.Input();
        fresh.Open();
        EXPECT_FALSE(fresh.IsClosing());
    }
}

// The slider stands at 0 with a range of 1 here, so closing cannot hinge on the value having
// reached the range; what counts is that no newer entry is left.
TEST_F(BackLogTest, OneEntryClosesOnTheFirstStepDown)
{
    Pages(1);
    log.Open();
    bench.mouseDriver->wheel -= 1;
    Frame();
    EXPECT_TRUE(log.IsClosing());
}

// A line is 32 pixels high. The first row has two, so the second row starts at 64 + 32 = 96 and
// the third at 96 + 32 + 32 = 160. A row is enabled by its voice, so row 0 is visible yet
// disabled, and row 3, which has no entry, is hidden too.
TEST_F(BackLogTest, RowsStandThirtyTwoPixelsBelowTheLastRowsText)
{
    log.AddEntry(CBackLog::LOGDATA{A("Nm"), A("two\nlines"), {}});
    log.AddEntry(CBackLog::LOGDATA{A(""), A("one"), {A("v.ogg")}});
    log.AddEntry(CBackLog::LOGDATA{A(""), A("x"), {}});
    log.Open();
    // Two steps up from value 2 bring entry 0 to the top, so row r shows entry r.
    for (int i = 0; i < 2; ++i)
        log.ScrollUp();
    auto& rows = log.GetRows();
    auto look = [&](std::size_t r) -> BackLogLabelButtonListener&
    { return static_cast<BackLogLabelButtonListener&>(*rows[r].GetListener()); };
    EXPECT_EQ(rows[0].GetPosition().y, 0);
    EXPECT_EQ(look(0).GetHeight(), 64);
    EXPECT_EQ(look(0).GetNameWidth(), 32);
    EXPECT_EQ(look(0).GetWidth(), 750);
    EXPECT_EQ(rows[1].GetPosition().y, 96);
    EXPECT_EQ(rows[2].GetPosition().y, 96 + 32 + 32);
    EXPECT_FALSE(rows[0].IsEnable());
    EXPECT_TRUE(rows[1].IsEnable());
    EXPECT_FALSE(rows[3].IsVisible());
    EXPECT_FALSE(rows[3].IsEnable());
}

TEST_F(BackLogTest, RowsWithoutVoiceStayWhiteAndCannotBeFocused)
{
    log.AddEntry(CBackLog::LOGDATA{A(""), A("silent"), {}});
    log.AddEntry(CBackLog::LOGDATA{A(""), A("spoken"), {A("a.ogg")}});
    log.Open();
    log.ScrollUp();
    auto look = [&](std::size_t r) -> BackLogLabelButtonListener&
    { return static_cast<BackLogLabelButtonListener&>(*log.GetRows()[r].GetListener()); };
    MoveTo(100, 10);
    EXPECT_EQ(Focus(), -1);
    EXPECT_EQ(look(0).GetColour().r, 255);
    EXPECT_EQ(look(0).GetColour().b, 255);
    Click();
    EXPECT_EQ(log.GetReplayState(), 0);
    // The first row is 32 high with 32 below it, so the second begins at 64. Its focus number is 4
    // because arrows and rows share one numbering, in which 0 and 1 are the arrows.
    MoveTo(100, 64 + 10);
    EXPECT_EQ(Focus(), 4);
    const COLOR_A8R8G8B8 yellow = look(1).GetColour();
    EXPECT_EQ(yellow.r, 255);
    EXPECT_EQ(yellow.g, 255);
    EXPECT_EQ(yellow.b, 0);
}

// The replay moves on by one step in an update: the click loads, the end of loading plays, and the
// end of playing loads the next voice at once. After the last voice the state returns to 0.
TEST_F(BackLogTest, ARowReplaysItsVoicesOneAfterAnother)
{
    log.AddEntry(CBackLog::LOGDATA{A(""), A("first"), {A("v1.ogg"), A("v2.ogg")}});
    log.AddEntry(CBackLog::LOGDATA{A(""), A("second"), {}});
    log.Open();
    log.ScrollUp();
    MoveTo(100, 10);
    Click();
    EXPECT_EQ(log.log, (Lines{"load v1.ogg"}));
    EXPECT_EQ(log.GetReplayEntry(), 0);
    Frame();
    EXPECT_EQ(log.log.size(), 1u); // still loading
    log.loading = false;
    Frame();
    EXPECT_EQ(log.log, (Lines{"load v1.ogg", "play"}));
    Frame();
    log.playing = false;
    Frame();
    EXPECT_EQ(log.log, (Lines{"load v1.ogg", "play", "load v2.ogg"}));
    EXPECT_EQ(log.GetReplayVoice(), 1);
    log.loading = false;
    Frame();
    log.playing = false;
    Frame();
    EXPECT_EQ(log.log, (Lines{"load v1.ogg", "play", "load v2.ogg", "play"}));
    EXPECT_EQ(log.GetReplayState(), 0);
}

TEST_F(BackLogTest, AfterClosingTheSoundingVoicePlaysOutAndOpenResetsTheReplay)
{
    log.AddEntry(CBackLog::LOGDATA{A(""), A("first"), {A("v1.ogg"), A("v2.ogg")}});
    log.AddEntry(CBackLog::LOGDATA{A(""), A("x"), {}});
    log.Open();
    log.ScrollUp();
    MoveTo(100, 10);
    Click();
    log.loading = false;
    Frame();
    ASSERT_EQ(log.GetReplayState(), 2);
    bench.Key(advui::VK_ESCAPE, true);
    Frame();
    bench.Key(advui::VK_ESCAPE, false);
    EXPECT_TRUE(log.IsClosing());
    // The engine stops updating; the next Open starts idle.
    log.playing = false;
    // Were the replay still in state 2, clearing playing would make the next update load v2.ogg.
    // Open has dropped it, so the Frame below adds nothing to the log.
    log.Open();
    EXPECT_EQ(log.GetReplayState(), 0);
    EXPECT_EQ(log.GetReplayVoice(), -1);
    Frame();
    EXPECT_EQ(log.log, (Lines{"load v1.ogg", "play"}));
}

// The shift makes the box lopsided about the cell's point: it reaches 12 pixels to the left but at
// least 22 to the right, and 7 up but at least 17 down. So 788 - 12 hits and 788 - 13 misses.
TEST_F(BackLogTest, ArrowHitBoxLiesFivePixelsRightAndBelowTheCell)
{
    Pages(5);
    log.Open();
    struct Case
    {
        int x, y, focus;
    };
    const Case cases[] = {
        {788 + 20, 10, 0}, {788 - 15, 10, -1}, {788 - 12, 10, 0},  {788 + 22, 10, 0},  {788 - 13, 10, -1},
        {788, 10 - 7, 0},  {788, 10 - 8, -1},  {788, 590 + 17, 1}, {788, 590 - 8, -1},
    };
    for (const Case& c : cases)
    {
        // Leaving the arrows first makes each case gain its focus afresh instead of keeping the
        // last one.
        MoveTo(400, 300);
        MoveTo(c.x, c.y);
        EXPECT_EQ(Focus(), c.focus) << c.x << "," << c.y;
    }
    // A click on the up arrow scrolls up, on the down arrow down.
    MoveTo(790, 12);
    Click();
    EXPECT_EQ(log.GetSlider().GetValue(), 3);
    MoveTo(790, 592);
    Click();
    EXPECT_EQ(log.GetSlider().GetValue(), 4);
}

// Entry 1001 pushes out page 0, so index and page number part by one: the newest entry has index
// 999 and shows page 1000.
TEST_F(BackLogTest, KeepsTheNewestThousandEntries)
{
    Pages(1001);
    ASSERT_EQ(log.GetCount(), 1000);
    EXPECT_EQ(Bytes(log.GetEntries().front().text), "page 1");
    EXPECT_EQ(Bytes(log.GetEntries().back().text), "page 1000");
    log.Open();
    EXPECT_EQ(log.GetSlider().GetValue(), 999);
    EXPECT_EQ(Shown(), (Lines{"page 1000"}));
}

TEST_F(BackLogTest, DrawsOnlyTheVeilWhileItsPictureLoads)
{
    Pages(3);
    log.Open();
    // Drops what was recorded so far, so that the count covers this one Draw.
    bench.g.Clear();
    log.Draw(bench.g.graphic);
    EXPECT_EQ(uitest::DrawCalls(bench.g.frame), 1);
}
