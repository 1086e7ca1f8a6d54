// The music room: the track table, entries enabled by the heard bits on both pages, choosing a piece,
// stepping to the previous and next heard piece across pages, the stop, play and pause radios, the page
// change and the arrow-key map.

#include "game/app/save/CSystemData.h"
#include "game/system/bgmmode/BGMModeKeyMap.h"
#include "game/system/bgmmode/CSceneBGMMode.h"
#include "game/system/look/ScreenInput.h"

#include "support/ScreenTestApp.h"

#include "vexa/Sound/CBGMPlayer.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace
{
// These equal the Windows virtual-key codes of the arrow keys; ArrowOf turns them into what the
// key map takes.
constexpr int LEFT = 37;
constexpr int UP = 38;
constexpr int RIGHT = 39;
constexpr int DOWN = 40;

// An opened music room with a chosen set of heard tracks. The heard bits go in before the scene
// opens, so the first page already shows them as enabled entries.
struct Room
{
    explicit Room(std::initializer_list<int> heard)
    {
        // Eight tracks share a byte, lowest bit first: track 50 is bit 2 of byte 6.
        for (const int track : heard)
            app.m_SystemData->m_Record.bgmHeard[track / 8] |= static_cast<std::uint8_t>(1u << (track % 8));
        scene = boost::make_shared<CSceneBGMMode>();
        app.Open(scene, {});
        // Drops the sounds made by opening, so a later TakeSounds gives only what the test caused.
        app.TakeSounds();
    }
    CSceneBGMModeImpl& Impl() { return scene->GetImpl(); }
    void ClickAt(const Vexa::POINT2DI& p)
    {
        // The pointer leaves the parts first, so that a repeated click on the same button, such as
        // NEXT three times, moves onto it anew.
        app.MoveTo(780, 300); // on no part
        app.MoveTo(p.x, p.y);
        app.Click();
    }
    void ClickEntry(int index) { ClickAt(CSceneBGMModeImpl::EntryPosition(index)); }
    bool Enabled(int id) { return Impl().Part(id).IsEnable(); }
    int Focus() { return vexatest::FocusOf(Impl().m_GUI); }

    vexatest::ScreenTestApp app;
    boost::shared_ptr<CSceneBGMMode> scene;
};

// Screen points of the buttons. In the part ids used by Enabled and the key map, stop, play and
// pause are 3, 4 and 5, previous and next are 6 and 7, and the page buttons are 1 for page 1 and 2
// for page 2.
const Vexa::POINT2DI STOP{355, 478};
const Vexa::POINT2DI PLAY{400, 478};
const Vexa::POINT2DI PAUSE{447, 478};
const Vexa::POINT2DI PREVIOUS{309, 478};
const Vexa::POINT2DI NEXT{493, 478};
const Vexa::POINT2DI NEXT_PAGE{705, 65};
const Vexa::POINT2DI PREVIOUS_PAGE{630, 65};
} // namespace

TEST(MusicRoom, TrackTable)
{
    // A position counts through both pages: page 0 holds 0 to 27 and page 1 holds 28 to 45, so
    // entry 16 of page 1 is position 44, track 99. Positions outside 0 to 45 give -1.
    const std::pair<int, int> rows[] = {{0, 1},    {21, 22},  {22, 50}, {30, 58}, {31, 103},
                                        {34, 109}, {35, 150}, {36, 30}, {43, 37}, {44, 99},
                                        {45, 98},  {46, -1},  {-1, -1}, {55, -1}};
    for (const auto& [position, track] : rows)
        EXPECT_EQ(CSceneBGMModeImpl::TrackAt(position), track) << position;
}

TEST(MusicRoom, KeyMap)
{
    // One key press on a described screen. Focus and target share one numbering: 0 is return, 1 to
    // 7 are the buttons, and entry n is 8 + n. Entries 0 to 13 form the left column and 14 to 27
    // the right, so id 27 is entry 19, row 5 of the right column. A target of -1 means the focus
    // stays.
    struct CASE
    {
        const char* name;
        const char* buttons; // ids 0 to 7, 'x' enabled
        const char* entries; // entries 0 to 27
        bool stopChecked;
        int focused;
        int key;
        int target;
    };
    // With no entry enabled, the moves between columns and page buttons fall through to the play
    // buttons or to return.
    const char* none = "----------------------------";
    const CASE cases[] = {
        {"nothing heard: up from return to page 2", "x-x-----", none, true, 0, UP, 2},
        {"up from return: stop", "xx-xxxxx", none, false, 0, UP, 3},
        {"up from return: play when stop is checked", "xx-xxxxx", none, true, 0, UP, 4},
        {"up from return: the highest enabled entry", "xx------", "x-x-------------------------", true, 0, UP,
         10},
        {"down from a page button: the lowest entry", "x-x-----", "--x---------x---------------", true, 2,
         DOWN, 10},
        {"down from a page button, no entry, no play: return", "x-x-----", none, true, 2, DOWN, 0},
        {"left from page 2 with page 1 disabled", "x-x-----", none, true, 2, LEFT, -1},
        {"left from stop to previous", "xx-xxxxx", none, true, 3, LEFT, 6},
        {"left from stop, previous disabled", "xx-xxx-x", none, true, 3, LEFT, -1},
        {"left from next to pause", "xx-xxxxx", none, true, 7, LEFT, 5},
        {"right from play to pause", "xx-xxxxx", none, true, 4, RIGHT, 5},
        {"right from pause, next disabled", "xx-xxxx-", none, true, 5, RIGHT, -1},
        {"right from previous to stop", "xx-xxxxx", none, true, 6, RIGHT, 3},
        {"down from a play button: return", "xx-xxxxx", none, true, 5, DOWN, 0},
        {"up from a play button: the highest entry", "xx-xxxxx", "x------------x--------------", true, 4, UP,
         21},
        {"up in the column", "x-x-----", "x-x---------------------x---", true, 10, UP, 8},
        {"up from the top entry: page 2", "x-x-----", "x---------------------------", true, 8, UP, 2},
        {"down from the bottom entry: play", "x-xxxxxx", "x-----------------------x---", true, 32, DOWN, 4},
        {"down from the bottom, no play: return", "x-x-----", "x-----------------------x---", true, 8, DOWN,
         0},
        // The right column's left key from row 5: rows 5 and 4 of the left column disabled, row 6 enabled.
        {"left search: the row, up, down", "x-x-----", "xxxx--x--------------x------", true, 27, LEFT, 14},
        {"left search follows the longer side", "x-x-----", "x--------------------------x", true, 35, LEFT,
         8},
        {"left with the left column empty", "x-x-----", "--------------xxxxxxxxxxxxxx", true, 27, LEFT, -1},
        {"left from the left column is nothing", "x-x-----", "xxxxxxxxxxxxxxxxxxxxxxxxxxxx", true, 9, LEFT,
         -1},
        {"right search", "x-x-----", "-----x---------------------x", true, 13, RIGHT, 35},
    };
    for (const CASE& c : cases)
    {
        BGMMODEKEYCONTEXT context;
        // The loops read a fixed 8 and 28 characters with no check for the string's end, so a new
        // case must spell out both strings in full.
        for (std::size_t i = 0; i < 8; ++i)
            context.buttonEnabled[i] = c.buttons[i] == 'x';
        for (std::size_t i = 0; i < 28; ++i)
            context.entryEnabled[i] = c.entries[i] == 'x';
        context.isStopChecked = c.stopChecked;
        EXPECT_EQ(BGMModeKeyTarget(c.focused, vexatest::ArrowOf(c.key), context), c.target) << c.name;
    }
}

TEST(MusicRoom, NothingHeardLeavesEveryEntryAndThePlayButtonsDisabled)
{
    // The entries stay visible while disabled, so an unheard piece still has its place in the
    // list. The button to page 1 is hidden as well as disabled while page 1 is shown.
    Room room({});
    for (int i = 0; i < 28; ++i)
    {
        EXPECT_FALSE(room.Impl().EntryButton(i).IsEnable()) << i;
        EXPECT_TRUE(room.Impl().EntryButton(i).IsVisible()) << i;
    }
    for (int id = 3; id <= 7; ++id)
        EXPECT_FALSE(room.Enabled(id)) << id;
    EXPECT_TRUE(room.Impl().m_PlayButtons[0].GetCheck()) << "stop starts checked";
    EXPECT_FALSE(room.Enabled(1));
    EXPECT_FALSE(room.Impl().Part(1).IsVisible());
    // The point lies on the return button, id 0. Up from there finds no entry and no play button
    // enabled and lands on page 2, as in the first key map case.
    room.app.MoveTo(685, 557);
    EXPECT_EQ(room.Focus(), 0);
    room.app.Press({UP});
    EXPECT_EQ(room.Focus(), 2);
    room.ClickEntry(0);
    EXPECT_EQ(room.Impl().m_PlayingTrack, -1) << "an unheard entry takes no click";
}

TEST(MusicRoom, HeardBitsEnableTheEntriesOfBothPages)
{
    // Tracks 1, 22 and 50 sit at positions 0, 21 and 22. Tracks 57, 99 and 98 sit at 29, 44 and
    // 45, which are entries 1, 16 and 17 once the 28 of page 0 are taken off.
    Room room({1, 22, 50, 57, 98, 99});
    const std::vector<int> page0 = {0, 21, 22};
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(room.Impl().EntryButton(i).IsEnable(), std::count(page0.begin(), page0.end(), i) == 1) << i;
    room.ClickAt(NEXT_PAGE);
    EXPECT_EQ(room.Impl().m_Page, 1);
    const std::vector<int> page1 = {1, 16, 17};
    for (int i = 0; i < 28; ++i)
    {
        EXPECT_EQ(room.Impl().EntryButton(i).IsEnable(), std::count(page1.begin(), page1.end(), i) == 1) << i;
        // The second page has only 46 - 28 = 18 pieces, so its last ten buttons are hidden.
        EXPECT_EQ(room.Impl().EntryButton(i).IsVisible(), i < 18) << i;
    }
    EXPECT_TRUE(room.Enabled(1));
    EXPECT_FALSE(room.Enabled(2));
}

TEST(MusicRoom, ChoosingAndSteppingThroughHeardPieces)
{
    // Steps follow positions in the list, not track numbers, so 99 at position 44 comes before 98
    // at position 45.
    Room room({1, 22, 50, 57, 98, 99});
    room.ClickEntry(0);
    EXPECT_EQ(room.Impl().m_PlayingTrack, 1);
    EXPECT_EQ(room.app.m_BGM.GetCurrentTrack(), 1);
    EXPECT_TRUE(room.app.m_BGM.IsPlaying());
    EXPECT_FALSE(room.Enabled(6)) << "previous is disabled at the first piece";
    EXPECT_TRUE(room.Enabled(7));
    for (int id = 3; id <= 5; ++id)
        EXPECT_TRUE(room.Enabled(id)) << id;
    EXPECT_TRUE(room.Impl().m_PlayButtons[1].GetCheck());

    room.ClickAt(NEXT);
    EXPECT_EQ(room.Impl().m_PlayingTrack, 22);
    room.ClickAt(NEXT);
    EXPECT_EQ(room.Impl().m_PlayingTrack, 50) << "the last heard piece of page 0";
    // The search runs past the unheard positions 23 to 28 and stops at 29, turning the page on the
    // way.
    room.ClickAt(NEXT);
    EXPECT_EQ(room.Impl().m_Page, 1);
    EXPECT_EQ(room.Impl().m_PlayingTrack, 57) << "the first heard piece of page 1";
    EXPECT_TRUE(room.Impl().EntryButton(1).GetCheck());
    room.ClickAt(NEXT);
    room.ClickAt(NEXT);
    EXPECT_EQ(room.Impl().m_PlayingTrack, 98);
    EXPECT_FALSE(room.Enabled(7)) << "next is disabled at position 45";
    room.ClickAt(PREVIOUS);
    EXPECT_EQ(room.Impl().m_PlayingTrack, 99);
    // Two steps back from 99: first to 57 at position 29, then over the page border to 50 at
    // position 22.
    room.ClickAt(PREVIOUS);
    room.ClickAt(PREVIOUS);
    EXPECT_EQ(room.Impl().m_Page, 0) << "previous goes on at entry 27 of page 0";
    EXPECT_EQ(room.Impl().m_PlayingTrack, 50);
}

TEST(MusicRoom, NextWithNoLaterHeardPieceDoesNothing)
{
    // Track 50 is at position 22 and nothing from 23 to 45 is heard, so the search ends without
    // turning the page or touching the playing piece.
    Room room({1, 50});
    room.ClickEntry(22);
    room.ClickAt(NEXT);
    EXPECT_EQ(room.Impl().m_Page, 0);
    EXPECT_EQ(room.Impl().m_PlayingTrack, 50);
}

TEST(MusicRoom, StopPlayAndPauseRadios)
{
    // Track 5 is entry 4. The radio's check and m_PlayState are separate: pause pressed while
    // stopped moves the check to pause but leaves the state stopped, and play then starts the
    // music again.
    Room room({5});
    room.ClickEntry(4);
    room.ClickAt(PAUSE);
    EXPECT_EQ(room.Impl().m_PlayState, CSceneBGMModeImpl::STATE_PAUSED);
    room.ClickAt(PLAY);
    EXPECT_EQ(room.Impl().m_PlayState, CSceneBGMModeImpl::STATE_PLAYING);
    room.ClickAt(STOP);
    EXPECT_EQ(room.Impl().m_PlayState, CSceneBGMModeImpl::STATE_STOPPED);
    EXPECT_FALSE(room.app.m_BGM.IsPlaying());
    room.ClickAt(PAUSE);
    EXPECT_EQ(room.Impl().m_PlayState, CSceneBGMModeImpl::STATE_STOPPED) << "pause while stopped only checks";
    EXPECT_TRUE(room.Impl().m_PlayButtons[2].GetCheck());
    room.ClickAt(PLAY);
    EXPECT_EQ(room.Impl().m_PlayState, CSceneBGMModeImpl::STATE_PLAYING);
    EXPECT_TRUE(room.app.m_BGM.IsPlaying());
}

TEST(MusicRoom, APageChangeUnchecksThePlayingEntryAndComingBackChecksIt)
{
    Room room({3, 57});
    room.ClickEntry(2);
    room.ClickAt(NEXT_PAGE);
    for (int i = 0; i < 28; ++i)
        EXPECT_FALSE(room.Impl().EntryButton(i).GetCheck()) << i;
    // m_Selected is an entry of the shown page, so it is -1 while the playing piece belongs to the
    // other page.
    EXPECT_EQ(room.Impl().m_Selected, -1);
    room.ClickAt(PREVIOUS_PAGE);
    EXPECT_TRUE(room.Impl().EntryButton(2).GetCheck());
    EXPECT_EQ(room.Impl().m_Selected, 2);

    // Next from the other page starts at the playing piece's own page.
    room.ClickAt(NEXT_PAGE);
    // The search starts after position 2, where track 3 is playing, and reaches 57 at position 29.
    room.ClickAt(NEXT);
    EXPECT_EQ(room.Impl().m_PlayingTrack, 57);
}

TEST(MusicRoom, LeavingFadesTheMusicOut)
{
    for (int way = 0; way < vexatest::ScreenTestApp::CANCEL_WAYS; ++way)
    {
        // A finished scene cannot be left twice, so each way of cancelling gets a new room.
        Room room({1});
        room.ClickEntry(0);
        // Drops the sounds of choosing the piece; the comparison below wants exactly one sound,
        // the one made by leaving.
        room.app.TakeSounds();
        room.app.Cancel(way, 685, 557);
        EXPECT_TRUE(room.scene->m_IsFinished) << way;
        EXPECT_EQ(room.app.TakeSounds(), std::vector<int>{2}) << way;
        boost::shared_ptr<Vexa::ISceneOutput> output;
        // The track is checked only after Finalize, and the output pointer goes in empty.
        room.scene->Finalize(output);
        EXPECT_EQ(room.app.m_BGM.GetCurrentTrack(), -1) << way;
    }
}
