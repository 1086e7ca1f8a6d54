// The push-button look: its hit box, and the highlight that follows the focus and drops on a state
// change (unless the look keeps it, as the config screen's buttons do).

#include "game/system/look/PushButtonLook.h"
#include "game/system/look/ScreenInput.h"

#include "vexa/GUI/CGUIManager.h"
#include "vexa/Graphic/CMouseCursor.h"

#include <gtest/gtest.h>

namespace
{
using Vexa::POINT2DI;
using Vexa::RECT2DI;

// The box runs from minus (size / 2 - 5) up to but not including plus that value, about the
// button's centre. For the 32-pixel height, 32 / 2 - 5 = 11, so y = -11 hits and y = 11 does not.
TEST(PushButtonLook, HitBoxIsHalfTheNormalRectangleLessFive)
{
    // 74 x 32 (the dialog's yes): x from -32 to 31, y from -11 to 10. Odd sizes halve toward zero.
    PushButtonListener even(nullptr, RECT2DI{249, 0, 74, 32}, RECT2DI{249, 48, 10, 10});
    // 15 / 2 is 7 in integers, less five leaves 2, so x runs from -2 to 1. 25 / 2 is 12, which
    // leaves 7, so y runs from -7 to 6.
    PushButtonListener odd(nullptr, RECT2DI{0, 0, 15, 25}, RECT2DI{0, 0, 0, 0});
    const struct
    {
        PushButtonListener* look;
        int x, y;
        bool hit;
    } cases[] = {{&even, -32, 0, true}, {&even, -33, 0, false}, {&even, 31, 0, true}, {&even, 32, 0, false},
                 {&even, 0, -11, true}, {&even, 0, -12, false}, {&even, 0, 10, true}, {&even, 0, 11, false},
                 {&odd, -2, -7, true},  {&odd, 1, 6, true},     {&odd, 2, 0, false},  {&odd, 0, 7, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.look->IsCollision(POINT2DI{c.x, c.y}), c.hit) << c.x << ", " << c.y;
}

TEST(PushButtonLook, HighlightFollowsTheFocusAndDropsOnAStateChange)
{
    // The last argument of BuildPushButtons decides whether a state change drops the highlight.
    // The manager and buttons are built anew for both values, so no highlight carries over from
    // the first round.
    for (const bool clears : {true, false})
    {
        SCOPED_TRACE(clears);
        Vexa::CGUIManager manager;
        std::vector<Vexa::CGUIButton> buttons;
        BuildPushButtons(manager, buttons, nullptr,
                         {{0, {100, 100}, {0, 0, 50, 20}, {0, 20, 50, 20}},
                          {1, {200, 100}, {50, 0, 50, 20}, {50, 20, 50, 20}}},
                         clears);
        ASSERT_EQ(buttons.size(), 2u);
        // The manager hands back the address of the element in the vector, so the vector must not
        // reallocate or move its buttons while the manager is in use.
        EXPECT_EQ(manager.GetParts(1), &buttons[1]);
        EXPECT_EQ(buttons[1].GetPosition().x, 200);
        PushButtonListener* first = LookOf(buttons[0]);
        PushButtonListener* second = LookOf(buttons[1]);
        // Stops here if a button has no such look, since the lines below read through both
        // pointers.
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->m_IsHighlighted, 0);
        manager.SetFocus(0);
        EXPECT_EQ(first->m_IsHighlighted, 1);
        manager.SetFocus(1);
        EXPECT_EQ(first->m_IsHighlighted, 0);
        EXPECT_EQ(second->m_IsHighlighted, 1);
        // Disabling the focused button is the state change. With clears set the highlight goes to
        // 0, otherwise it stays at 1.
        buttons[1].SetEnable(false);
        EXPECT_EQ(second->m_IsHighlighted, clears ? 0 : 1);
    }
}

TEST(ScreenCursor, ADialogLevelComesAndGoes)
{
    Vexa::CMouseCursor cursor;
    ShowNormalCursor(cursor);
    EXPECT_EQ(cursor.m_Mode, std::deque<int>{0});
    // A lone -1 becomes 0 and the size stays 1, so ShowNormalCursor replaces the top level where
    // PushCursorLevel, below, adds one.
    cursor.m_Mode = {-1};
    ShowNormalCursor(cursor);
    EXPECT_EQ(cursor.m_Mode, std::deque<int>{0});
    cursor.m_Mode = {-1};
    PushCursorLevel(cursor);
    EXPECT_EQ(cursor.m_Mode, (std::deque<int>{-1, 0}));
    PopCursorLevel(cursor);
    EXPECT_EQ(cursor.m_Mode, std::deque<int>{-1});
    PopCursorLevel(cursor);
    EXPECT_TRUE(cursor.m_Mode.empty());
    // Popping with no level left must do nothing, because pop_back on an empty deque is undefined.
    PopCursorLevel(cursor);
    EXPECT_TRUE(cursor.m_Mode.empty());
}

} // namespace
