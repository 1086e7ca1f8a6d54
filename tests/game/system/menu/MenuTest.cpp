// The in-game menu: its key maps as tables, the help band's text, the ways it closes and what it
// gives the scene manager.

#include "game/app/scene/SceneRecords.h"
#include "game/system/look/ScreenInput.h"
#include "game/system/menu/CSceneMenu.h"
#include "game/system/menu/MenuKeyMap.h"

#include "support/ScreenTestApp.h"

#include "vexa/Auxiliary/String.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace
{
using vexatest::FocusOf;

// Windows virtual key codes, as given to Press. They are not the ARROWKEY values that Keys and the
// key map use.
constexpr int L = 37, R = 39, U = 38, D = 40;

// Turns a list of ARROWKEY values into the four flags MenuKeyTarget takes. The values index the
// array unchecked, so they must lie between 0 and 3.
std::array<bool, 4> Keys(std::initializer_list<int> arrows)
{
    std::array<bool, 4> pushed{};
    for (int a : arrows)
        pushed[static_cast<std::size_t>(a)] = true;
    return pushed;
}

// One row of a key map table. The list in keys does not own its values, so a row must not be kept
// longer than its table; the loops below read the rows by reference.
struct KEYCASE
{
    int focused;
    int cards;
    std::initializer_list<int> keys; // ARROWKEY values
    int target;                      // -1: the focus stays
};

// Buttons have ids 0 to 5 and cards start at 7, so the last card is 6 + cards: with six cards it
// is 12. A target is just an id from the map, and whether the menu has such a button is settled
// elsewhere.
TEST(MenuKeyMap, NormalMenuRowsWithNoneOneAndSixCards)
{
    // In the rows with several keys a later key overrides an earlier one only if it finds a
    // target. On 5, LEFT finds 3 and UP then finds 4. On card 12 of six, RIGHT finds nothing, so
    // the 5 found by UP stands.
    const KEYCASE cases[] = {
        // The system row.
        {0, 0, {ARROW_LEFT}, -1},
        {0, 0, {ARROW_RIGHT}, 1},
        {0, 0, {ARROW_UP}, -1},
        {0, 0, {ARROW_DOWN}, 5},
        {3, 0, {ARROW_LEFT}, 2},
        {4, 0, {ARROW_RIGHT}, 5},
        {4, 0, {ARROW_DOWN}, 5},
        {5, 0, {ARROW_LEFT}, 3},
        {5, 0, {ARROW_RIGHT}, -1},
        {5, 0, {ARROW_UP}, 4},
        // DOWN on close goes to the last card: 6 with none (an id the normal menu lacks).
        {5, 0, {ARROW_DOWN}, 6},
        {5, 1, {ARROW_DOWN}, 7},
        {5, 6, {ARROW_DOWN}, 12},
        // Cards.
        {7, 1, {ARROW_LEFT}, -1},
        {7, 1, {ARROW_RIGHT}, -1},
        {7, 1, {ARROW_UP}, 5},
        {7, 1, {ARROW_DOWN}, -1},
        {7, 6, {ARROW_RIGHT}, 8},
        {9, 6, {ARROW_LEFT}, 8},
        {12, 6, {ARROW_RIGHT}, -1},
        {12, 6, {ARROW_LEFT}, 11},
        // Several keys: the last target found wins, in LEFT, RIGHT, UP, DOWN order.
        {2, 0, {ARROW_LEFT, ARROW_RIGHT}, 3},
        {2, 0, {ARROW_RIGHT, ARROW_DOWN}, 5},
        {5, 0, {ARROW_LEFT, ARROW_UP}, 4},
        // On cards the order is UP, LEFT, RIGHT.
        {8, 6, {ARROW_UP, ARROW_LEFT}, 7},
        {8, 6, {ARROW_UP, ARROW_RIGHT}, 9},
        {8, 6, {ARROW_LEFT, ARROW_RIGHT}, 9},
        {12, 6, {ARROW_UP, ARROW_RIGHT}, 5},
        // Card ids above 12 have no entry.
        {13, 7, {ARROW_UP}, -1},
    };
    for (const KEYCASE& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "focused " << c.focused << " cards " << c.cards);
        EXPECT_EQ(MenuKeyTarget(c.focused, Keys(c.keys), c.cards, false), c.target);
    }
}

// This mode has the buttons 2, 6 and 5 in a row, and 6 is a real button here. LEFT and UP on close
// still give 3 and 4, ids this menu lacks, so the focus does not move when they are pressed.
TEST(MenuKeyMap, RecollectionMenuRows)
{
    const KEYCASE cases[] = {
        {2, 0, {ARROW_LEFT}, -1},
        {2, 0, {ARROW_RIGHT}, 6},
        {2, 0, {ARROW_UP}, -1},
        {2, 0, {ARROW_DOWN}, 5},
        {6, 0, {ARROW_LEFT}, 2},
        {6, 0, {ARROW_RIGHT}, 5},
        {6, 0, {ARROW_UP}, -1},
        {6, 0, {ARROW_DOWN}, 5},
        {5, 0, {ARROW_LEFT}, 3},
        {5, 0, {ARROW_RIGHT}, -1},
        {5, 0, {ARROW_UP}, 4},
        {5, 0, {ARROW_DOWN}, -1},
        // Cards have no entry in the recollection map.
        {7, 2, {ARROW_UP}, -1},
        {7, 2, {ARROW_RIGHT}, -1},
    };
    for (const KEYCASE& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "focused " << c.focused);
        EXPECT_EQ(MenuKeyTarget(c.focused, Keys(c.keys), c.cards, true), c.target);
    }
}

// Holds one app and one menu that is not opened yet. A test calls Open first and then drives the
// menu through the app's mouse and keys.
struct MenuTest : testing::Test
{
    vexatest::ScreenTestApp app;
    boost::shared_ptr<CSceneMenu> menu = boost::make_shared<CSceneMenu>();

    void Open(std::vector<int> cards, bool kaisou = false)
    {
        // The cards go in before the menu opens, because the card buttons are made from them
        // during opening.
        app.m_Routine.GetImpl().m_Cards = cards;
        auto input = boost::make_shared<CSceneMenuInput>();
        input->m_IsKaisou = kaisou ? 1 : 0;
        app.Open(menu, input);
    }
    CSceneMenuImpl& Impl() { return menu->GetImpl(); }
    int Focus() { return FocusOf(Impl().m_GUI); }
    // Finalizes the menu and returns the choice in its output. It gives -100 if the output is not
    // a menu output, a value that differs from the choices the tests expect.
    int Choice()
    {
        boost::shared_ptr<Vexa::ISceneOutput> output;
        menu->Finalize(output);
        const auto choice = boost::dynamic_pointer_cast<CSceneMenuOutput>(output);
        return choice ? choice->m_Choice : -100;
    }
};

TEST_F(MenuTest, OpensSilentlyWithTheButtonsOfItsMode)
{
    Open({20, 21, 22});
    EXPECT_TRUE(app.TakeSounds().empty());
    std::vector<int> ids;
    for (const auto& button : Impl().m_SystemButtons)
        ids.push_back(button.GetID());
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Stops here on a wrong count, since the loop below indexes three card buttons.
    ASSERT_EQ(Impl().m_CardButtons.size(), 3u);
    // The row is centred on x = 400 with 130 pixels between centres.
    const int xs[] = {270, 400, 530};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(Impl().m_CardButtons[static_cast<std::size_t>(k)].GetID(), 7 + k);
        EXPECT_EQ(Impl().m_CardButtons[static_cast<std::size_t>(k)].GetPosition().x, xs[k]);
        EXPECT_EQ(Impl().m_CardButtons[static_cast<std::size_t>(k)].GetPosition().y, 305);
    }
    // Half the row's steps lie on either side of 400: six cards have five steps, so the ends are
    // at 400 - 325 = 75 and 400 + 325 = 725.
    EXPECT_EQ(CSceneMenuImpl::CardPosition(0, 6).x, 75);
    EXPECT_EQ(CSceneMenuImpl::CardPosition(5, 6).x, 725);

    // The recollection menu gets an app and a scene of its own, as the fixture's menu is already
    // open in the normal mode.
    auto recollection = boost::make_shared<CSceneMenu>();
    vexatest::ScreenTestApp other;
    auto input = boost::make_shared<CSceneMenuInput>();
    input->m_IsKaisou = 1;
    other.Open(recollection, input);
    ids.clear();
    for (const auto& button : recollection->GetImpl().m_SystemButtons)
        ids.push_back(button.GetID());
    EXPECT_EQ(ids, (std::vector<int>{2, 6, 5}));
}

TEST_F(MenuTest, HoverShowsTheHelpTextAndPlaysTheFocusSound)
{
    Open({20, 21});
    const struct
    {
        int x, y;
        const char* sjis;
    } cases[] = {{90, 105, "83 5A 81 5B 83 75 83 81 83 6A 83 85 81 5B 82 D6"},
                 {245, 105, "83 8D 81 5B 83 68 83 81 83 6A 83 85 81 5B 82 D6"},
                 {400, 105, "83 52 83 93 83 74 83 42 83 4F 83 81 83 6A 83 85 81 5B 82 D6"},
                 {555, 105, "8F 6F 90 C8 95 EB 82 D6"},
                 {710, 105, "83 5E 83 43 83 67 83 8B 82 C9 96 DF 82 E8 82 DC 82 B7"},
                 {730, 150, "83 81 83 6A 83 85 81 5B 82 F0 8F 49 97 B9 82 B5 82 DC 82 B7"},
                 // A card: its text in the card table (card 20's is one line).
                 {335, 305,
                  "81 75 82 C8 82 DD 82 BE 81 76 82 CC 83 4A 81 5B 83 68 81 42 91 E5 90 D8 82 C9 82 B5 82 DC "
                  "82 C1 82 C4 82 A0 82 C1 82 BD 81 42"}};
    // The mouse goes straight from one button to the next, and a single sound 0 is expected for
    // each move. The text is compared as Shift JIS bytes in hex.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sjis);
        app.MoveTo(c.x, c.y);
        EXPECT_EQ(vexatest::ToHex(Vexa::String::ToSJIS(Impl().m_HelpText)), c.sjis);
        EXPECT_EQ(app.TakeSounds(), std::vector<int>{0});
    }
    // Between buttons the focus leaves and the band is empty.
    app.MoveTo(400, 250);
    EXPECT_TRUE(Impl().m_HelpText.empty());
    EXPECT_EQ(Focus(), -1);
}

// The same rule as for the push buttons, now through the mouse and the focus. A width of 160 gives
// 80 - 5 = 75, so the box around 90 starts at 15 and ends before 165.
TEST_F(MenuTest, HitBoxIsHalfTheRectangleLessFive)
{
    Open({20});
    // Button 0: 160 x 50 at (90, 105): x from 15 to 164, y from 85 to 124.
    const struct
    {
        int x, y;
        bool hit;
    } cases[] = {{15, 105, true},
                 {14, 105, false},
                 {164, 105, true},
                 {165, 105, false},
                 {90, 85, true},
                 {90, 84, false},
                 {90, 124, true},
                 {90, 125, false},
                 // The card: +-60 x +-86 about (400, 305).
                 {340, 305, true},
                 {339, 305, false},
                 {459, 390, true},
                 {460, 305, false},
                 {400, 391, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // The stop between the buttons clears the focus first. Without it, a focus left from the
        // row before could pass for a hit.
        app.MoveTo(400, 250);
        app.MoveTo(c.x, c.y);
        EXPECT_EQ(Focus() != -1, c.hit);
    }
}

// The first press only gives the focus to button 0 and does not move on from it, so RIGHT has to
// be pressed twice to reach 1.
TEST_F(MenuTest, ArrowKeysMoveTheFocusAndAMissingTargetKeepsIt)
{
    Open({});
    app.Press({R}); // the first key press focuses the lowest id
    EXPECT_EQ(Focus(), 0);
    app.Press({R});
    EXPECT_EQ(Focus(), 1);
    app.Press({D});
    EXPECT_EQ(Focus(), 5);
    // With no cards DOWN names id 6, which this menu lacks.
    app.Press({D});
    EXPECT_EQ(Focus(), 5);
    app.Press({U});
    EXPECT_EQ(Focus(), 4);
}

TEST_F(MenuTest, RecollectionCloseKeepsTheFocusOnLeftAndUp)
{
    Open({20}, true);
    app.MoveTo(730, 150);
    ASSERT_EQ(Focus(), 5);
    // The key map answers 3 for LEFT and 4 for UP. Neither button exists in this mode, so the
    // focus must stay on 5.
    for (int key : {L, U})
    {
        app.Press({key});
        EXPECT_EQ(Focus(), 5);
    }
    // Leaves the close button and then focuses button 2, whose RIGHT neighbour in this mode is 6.
    app.MoveTo(400, 250);
    app.MoveTo(400, 105);
    app.Press({R});
    EXPECT_EQ(Focus(), 6);
}

// All the ways of cancelling must end the menu with the same choice and sound, whatever button has
// the focus.
TEST_F(MenuTest, EscRightClickAndCloseGiveFiveWithTheCancelSound)
{
    for (int way = 0; way < vexatest::ScreenTestApp::CANCEL_WAYS; ++way)
    {
        SCOPED_TRACE(way);
        // A menu that was cancelled is finished, so each way needs a fresh app and scene.
        vexatest::ScreenTestApp other;
        auto scene = boost::make_shared<CSceneMenu>();
        other.Open(scene, boost::make_shared<CSceneMenuInput>());
        other.MoveTo(90, 105); // a focused button does not change the outcome
        // Drops the focus sound of the hover, so that the list checked below holds the cancel
        // sound alone.
        other.TakeSounds();
        other.Cancel(way, 730, 150);
        EXPECT_TRUE(scene->m_IsFinished);
        EXPECT_EQ(other.TakeSounds(), std::vector<int>{2});
        boost::shared_ptr<Vexa::ISceneOutput> output;
        scene->Finalize(output);
        EXPECT_EQ(boost::dynamic_pointer_cast<CSceneMenuOutput>(output)->m_Choice, 5);
    }
}

// The choice is the id of the clicked button, here 3. A card can take the focus, but a click on it
// leaves the menu open.
TEST_F(MenuTest, AClickChoosesItsEntryAndACardClickDoesNothing)
{
    Open({20, 21});
    app.MoveTo(335, 305);
    app.Click();
    EXPECT_FALSE(menu->m_IsFinished);
    app.MoveTo(555, 105);
    // Clears the hover's sound. A chosen entry adds none of its own, unlike the cancel ways with
    // their sound 2.
    app.TakeSounds();
    app.Click();
    EXPECT_TRUE(menu->m_IsFinished);
    EXPECT_TRUE(app.TakeSounds().empty());
    EXPECT_EQ(Choice(), 3);
}

TEST_F(MenuTest, TheBandTakesTheOpacityStoredWhenTheMenuOpened)
{
    app.GetSystemData().m_Record.windowAlpha = 200;
    Open({});
    // The menu copied the value on opening, so a later change to the record must not reach it.
    app.GetSystemData().m_Record.windowAlpha = 10;
    EXPECT_EQ(Impl().m_WindowAlpha, 200);
}

// With seven cards the last centre is 400 + 3 * 130 = 790 and its id is 7 + 6 = 13. The button can
// still be focused with the usual sound, but it has neither help text nor a key map entry.
TEST_F(MenuTest, ASeventhCardRunsOffTheRowWithNoHelpText)
{
    Open({20, 21, 22, 23, 24, 25, 26});
    ASSERT_EQ(Impl().m_CardButtons.size(), 7u);
    EXPECT_EQ(Impl().m_CardButtons[6].GetID(), 13);
    EXPECT_EQ(Impl().m_CardButtons[6].GetPosition().x, 790);
    app.MoveTo(790, 305);
    EXPECT_EQ(Focus(), 13);
    EXPECT_TRUE(Impl().m_HelpText.empty());
    EXPECT_EQ(app.TakeSounds(), std::vector<int>{0});
    // No key map entry either.
    app.Press({U});
    EXPECT_EQ(Focus(), 13);
}

} // namespace
