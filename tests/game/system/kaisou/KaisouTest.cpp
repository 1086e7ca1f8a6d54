// The recollection screen: which cells a tab enables, the arrow-key map with its column preference,
// the choice of an entry and the ways out, and the music it plays.

#include "game/app/save/CSystemData.h"
#include "game/app/scene/SceneRecords.h"
#include "game/system/kaisou/CSceneKaisou.h"
#include "game/system/kaisou/KaisouKeyMap.h"
#include "game/system/look/ScreenInput.h"

#include "support/ScreenTestApp.h"

#include "vexa/Sound/CBGMPlayer.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace
{
// Windows virtual-key codes. Press takes them as they are, while the key map needs them turned
// into arrows by ArrowOf.
constexpr int LEFT = 37;
constexpr int UP = 38;
constexpr int RIGHT = 39;
constexpr int DOWN = 40;

// The pattern lists the nine cells row by row, three to a row. An 'x' enables a cell and another
// character locks it; a pattern needs at least nine characters.
KAISOUKEYCONTEXT Cells(const char* pattern, int tab = 0)
{
    KAISOUKEYCONTEXT context;
    for (std::size_t i = 0; i < 9; ++i)
        context.cellEnabled[i] = pattern[i] == 'x';
    context.shownTab = tab;
    return context;
}

// Opens the screen with the given entries unlocked and drops the opening sounds, so a test sees
// only the sounds it causes.
struct Screen
{
    explicit Screen(std::initializer_list<int> unlocked, int group = 0)
    {
        // The unlock bytes are set before Open, so that the first tab shown already reflects them.
        for (const int e : unlocked)
            app.m_SystemData->m_Record.kaisouUnlock[e] = 1;
        scene = boost::make_shared<CSceneKaisou>();
        auto input = boost::make_shared<CSceneKaisouInput>();
        input->m_Group = group;
        app.Open(scene, input);
        app.TakeSounds();
    }
    CSceneKaisouImpl& Impl() { return scene->GetImpl(); }
    bool Enabled(int cell) { return Impl().m_ThumbButtons[static_cast<std::size_t>(cell)].IsEnable(); }
    int Focus() { return vexatest::FocusOf(Impl().m_GUI); }
    // Finalizes the scene and reads the choice. The value -100 stands for a missing output and
    // cannot be confused with -1, which is a real output with no entry chosen.
    int Output()
    {
        boost::shared_ptr<Vexa::ISceneOutput> output;
        scene->Finalize(output);
        const auto chosen = boost::dynamic_pointer_cast<CSceneKaisouOutput>(output);
        return chosen ? chosen->m_Selection : -100;
    }

    vexatest::ScreenTestApp app;
    boost::shared_ptr<CSceneKaisou> scene;
};
} // namespace

TEST(KaisouKeyMap, MovesFromTheBackButtonTabsAndCells)
{
    struct CASE
    {
        const char* name;
        const char* cells;
        int tab;
        int focused;
        int key;
        int target;
    };
    // Targets are part ids: 0 is the back button, 1 to 3 are the tabs and 4 to 12 the cells, so a
    // cell's id is 4 plus its index. In "x---x----" the last enabled cell is 4, hence the target
    // 8. A target of -1 means that the key does nothing.
    const CASE cases[] = {
        {"all locked: down from a tab goes to back", "---------", 1, 2, DOWN, 0},
        {"all locked: up from back goes to tab 1", "---------", 1, 0, UP, 1},
        {"all locked, tab 0 shown: up from back goes to tab 2", "---------", 0, 0, UP, 2},
        {"up from back: the last enabled cell", "x---x----", 0, 0, UP, 8},
        {"down from a tab: the first enabled cell", "---x-x---", 0, 1, DOWN, 7},
        {"left from tab 3 skips the shown tab 2", "---------", 1, 3, LEFT, 1},
        {"left from tab 2 past the shown tab 1 is nothing", "---------", 0, 2, LEFT, -1},
        {"right from tab 1 to tab 2", "---------", 2, 1, RIGHT, 2},
        {"right from tab 3 is nothing", "---------", 0, 3, RIGHT, -1},
        {"a tab takes no up", "xxxxxxxxx", 0, 1, UP, -1},
        {"up from the top row: tab 1", "x--------", 1, 4, UP, 1},
        {"up from the top row with tab 0 shown: tab 2", "x--------", 0, 4, UP, 2},
        {"down from the bottom row: back", "------x--", 0, 10, DOWN, 0},
        {"left: the nearest enabled in the row", "x-x------", 0, 6, LEFT, 4},
        {"left from column 0 is nothing", "x--x-----", 0, 4, LEFT, -1},
        {"right skips a gap", "x-x------", 0, 4, RIGHT, 6},
        {"right into nothing", "x--------", 0, 4, RIGHT, -1},
        {"down to the same column first", "-x--x--x-", 0, 5, DOWN, 8},
        {"down skips an empty row", "x-------x", 0, 4, DOWN, 12},
    };
    for (const CASE& c : cases)
    {
        // Reset for each case, because a vertical move can change it and would otherwise influence
        // the next case.
        bool preferLeft = true;
        EXPECT_EQ(KaisouKeyTarget(c.focused, vexatest::ArrowOf(c.key), Cells(c.cells, c.tab), preferLeft),
                  c.target)
            << c.name;
    }
}

TEST(KaisouKeyMap, TwoVerticalMovesThroughAGapComeBackTowardTheStartColumn)
{
    // The middle of the middle row is locked: from the top middle, down finds the left side first (the
    // preference starts on the left).
    const KAISOUKEYCONTEXT context = Cells("xxxx-xxxx");
    bool preferLeft = true;
    // From cell 1 the cell straight below, 4, is locked. The left side is tried first and gives
    // cell 3, and the preference then flips to the right.
    EXPECT_EQ(KaisouKeyTarget(5, vexatest::ArrowOf(DOWN), context, preferLeft), 4 + 3) << "row 1, column 0";
    EXPECT_FALSE(preferLeft);
    // Cell 6 is straight below cell 3 and enabled, so the column is kept and the preference plays
    // no part.
    EXPECT_EQ(KaisouKeyTarget(7, vexatest::ArrowOf(DOWN), context, preferLeft), 4 + 6)
        << "row 2, column 0 (same column)";

    // Enabled are the middle of the top and bottom rows and both sides of the middle row, so no
    // vertical move can keep its column.
    const KAISOUKEYCONTEXT gaps = Cells("-x-x-x-x-");
    preferLeft = true;
    EXPECT_EQ(KaisouKeyTarget(5, vexatest::ArrowOf(DOWN), gaps, preferLeft), 4 + 3)
        << "left of the middle first";
    EXPECT_FALSE(preferLeft);
    // Below cell 3 in column 0 cell 6 is locked. The preference now points right, so the move
    // lands on cell 7, back in the middle column.
    EXPECT_EQ(KaisouKeyTarget(7, vexatest::ArrowOf(DOWN), gaps, preferLeft), 4 + 7)
        << "back toward the start column";
    // The second sideways move flips the preference again, which is why the move up below tries
    // the left side once more.
    EXPECT_TRUE(preferLeft);
    EXPECT_EQ(KaisouKeyTarget(11, vexatest::ArrowOf(UP), gaps, preferLeft), 4 + 3)
        << "up tries the left side again";
}

TEST(KaisouScreen, TabsEnableTheUnlockedEntriesOnly)
{
    struct CASE
    {
        int group;
        int tabShown;
        std::array<bool, 9> enabled;
    };
    // An entry belongs to tab number / 9 and cell number % 9: entry 4 is cell 4 of tab 0, 9 is
    // cell 0 of tab 1 and 18 is cell 0 of tab 2. A group outside 0 to 2 is brought to the nearest
    // tab, so -1 shows tab 0 and 5 shows tab 2.
    const CASE cases[] = {
        {0, 0, {true, false, false, false, true, false, false, false, false}},
        {-1, 0, {true, false, false, false, true, false, false, false, false}},
        {1, 1, {true, false, false, false, false, false, false, false, false}},
        {2, 2, {true, false, false, false, false, false, false, false, false}},
        {5, 2, {true, false, false, false, false, false, false, false, false}},
    };
    for (const CASE& c : cases)
    {
        // Unlock bytes 21 to 26 belong to cells with no picture and no script: they stay locked.
        Screen screen({0, 4, 9, 18, 21, 22, 26}, c.group);
        EXPECT_EQ(screen.Impl().m_Tab, c.tabShown) << "input " << c.group;
        EXPECT_TRUE(screen.Impl().m_TabButtons[static_cast<std::size_t>(c.tabShown)].GetCheck());
        for (int cell = 0; cell < 9; ++cell)
        {
            EXPECT_EQ(screen.Enabled(cell), c.enabled[static_cast<std::size_t>(cell)])
                << "input " << c.group << " cell " << cell;
            // The picture goes with the button: a locked cell shows none.
            EXPECT_EQ(screen.Impl().Look(cell).m_HasPicture, c.enabled[static_cast<std::size_t>(cell)]);
        }
    }
    Screen screen({4});
    const Vexa::RECT2DI rect = screen.Impl().Look(4).m_Source;
    // Cell 4 is in row 1 and column 1, so its picture starts one step of 165 across and 136 down
    // from the margin of 20, at (185, 156).
    EXPECT_EQ(rect.x, 20 + 165);
    EXPECT_EQ(rect.y, 20 + 136);
    EXPECT_EQ(rect.w, 150);
    EXPECT_EQ(rect.h, 113);
    EXPECT_EQ(screen.Impl().Look(0).m_Source.w, 0) << "a locked cell has an empty rectangle";
}

TEST(KaisouScreen, ATabClickShowsItsEntries)
{
    Screen screen({0, 4, 9, 18});
    screen.app.MoveTo(650, 75); // tab button 2
    screen.app.TakeSounds();
    screen.app.Click();
    // Tabs count from 0 while their buttons have the ids 1 to 3, so button 2 shows tab 1.
    EXPECT_EQ(screen.Impl().m_Tab, 1);
    EXPECT_TRUE(screen.Enabled(0));
    // On this tab cell 4 stands for entry 9 + 4 = 13, which is locked, although entry 4 was
    // enabled on the tab before.
    EXPECT_FALSE(screen.Enabled(4));
    EXPECT_EQ(screen.app.TakeSounds(), std::vector<int>{1});
}

TEST(KaisouScreen, AnUnlockedEntryEndsTheScreenWithItsNumberAndTheMusicFades)
{
    Screen screen({0, 4, 9, 18});
    EXPECT_EQ(screen.app.m_BGM.GetCurrentTrack(), 57);
    EXPECT_TRUE(screen.app.m_BGM.IsPlaying());
    // One bit for each track: 57 / 8 = 7 selects the byte and 57 % 8 = 1 the bit, so opening the
    // screen marks its music as heard.
    EXPECT_NE(screen.app.m_SystemData->m_Record.bgmHeard[57 / 8] & (1 << (57 % 8)), 0);

    const Vexa::POINT2DI cell4 = CSceneKaisouImpl::CellPosition(4);
    screen.app.MoveTo(cell4.x, cell4.y);
    // Cell 4 has the part id 4 + 4 = 8.
    EXPECT_EQ(screen.Focus(), 8);
    screen.app.TakeSounds();
    screen.app.Click();
    EXPECT_EQ(screen.app.TakeSounds(), std::vector<int>{5});
    // The click only records the choice, so one more frame is needed before the scene reports its
    // end.
    EXPECT_FALSE(screen.scene->m_IsFinished) << "the screen ends on the next frame";
    screen.app.Frame();
    EXPECT_TRUE(screen.scene->m_IsFinished);
    EXPECT_EQ(screen.Output(), 4);
    // Checked after Output, which has run Finalize; -1 means that no track is current.
    EXPECT_EQ(screen.app.m_BGM.GetCurrentTrack(), -1) << "faded out";

    // A locked cell takes no click and the screen goes on.
    Screen locked({0});
    const Vexa::POINT2DI cell1 = CSceneKaisouImpl::CellPosition(1);
    locked.app.MoveTo(cell1.x, cell1.y);
    locked.app.Click();
    // With entry 1 locked the click chooses nothing, so no end is pending.
    EXPECT_FALSE(locked.scene->m_IsFinished);
}

TEST(KaisouScreen, EveryWayOutLeavesWithNoEntry)
{
    for (int way = 0; way < vexatest::ScreenTestApp::CANCEL_WAYS; ++way)
    {
        Screen screen({0, 4});
        // The position is that of the back button, for the way out that clicks on it.
        screen.app.Cancel(way, 685, 557);
        EXPECT_TRUE(screen.scene->m_IsFinished) << way;
        EXPECT_EQ(screen.app.TakeSounds(), std::vector<int>{2}) << way;
        // Leaving still produces an output, with -1 as the selection.
        EXPECT_EQ(screen.Output(), -1) << way;
    }
}

TEST(KaisouScreen, ArrowKeysWalkTheScreenAndTheFadeRunsOnceLoaded)
{
    // Entries 0, 4 and 8 lie on the diagonal, so the moves up between cells have to change column.
    Screen screen({0, 4, 8});
    screen.app.MoveTo(685, 557); // back
    EXPECT_EQ(screen.Focus(), 0);
    screen.app.Press({UP});
    // Up from the back button takes the last enabled cell, which is 8.
    EXPECT_EQ(screen.Focus(), 4 + 8);
    screen.app.Press({UP});
    // Straight above cell 8 is cell 5, which is locked, so the move goes sideways within that row
    // to cell 4.
    EXPECT_EQ(screen.Focus(), 4 + 4);
    screen.app.Press({UP});
    EXPECT_EQ(screen.Focus(), 4 + 0);
    screen.app.Press({UP});
    EXPECT_EQ(screen.Focus(), 2) << "tab 0 is shown: tab button 2";
    screen.app.Press({DOWN});
    // From a tab, down goes to the first enabled cell, 0, and not to the cell left last.
    EXPECT_EQ(screen.Focus(), 4);
    // Forty frames are an upper limit for the fade, not its exact length.
    screen.app.Frames(40);
    EXPECT_TRUE(screen.Impl().m_Fade.IsEnd());
}
