/*
 * Works out where an arrow key moves the focus on each page of the config screen. Both maps keep
 * no state: they take the focused widget's id, the four pushed flags and what they need of the
 * page's state, and return the id to focus or KEEP_FOCUS, leaving the move itself to the caller.
 * The rows hand their key lists to FirstPushed, and targets that depend on a selection or on the
 * font list are settled before the row is searched.
 */
#include "game/system/config/ConfigKeyMap.h"

#include "game/system/look/ScreenInput.h"

#include <initializer_list>

namespace
{
struct KEYENTRY
{
    int key;
    int target;
};

// The first pushed key in the row wins even when its target is KEEP_FOCUS, so the order of a row
// is its priority: from widget 1 with right and up pushed together, {R, 2} gives 2 and the entry
// for up is not looked at.
int FirstPushed(std::initializer_list<KEYENTRY> row, const std::array<bool, 4>& pushed)
{
    for (const KEYENTRY& entry : row)
    {
        if (pushed[static_cast<std::size_t>(entry.key)])
            return entry.target;
    }
    return KEEP_FOCUS;
}
} // namespace

int ConfigPage0Target(int focused, const std::array<bool, 4>& pushed, const IsSelectedFunction& isSelected)
{
    const auto S = [&](int id) { return isSelected(id); };
    // The member of the pair that is not selected.
    const auto Open = [&](int a, int b) { return S(a) ? b : a; };
    // Moves into the group 16 to 18 land on its first unselected button: with 16 selected that is
    // 17. Open does the same for a pair and gives its first argument when neither is selected.
    const int open3 = !S(16) ? 16 : !S(17) ? 17 : !S(18) ? 18 : KEEP_FOCUS;
    constexpr int L = ARROW_LEFT, R = ARROW_RIGHT, U = ARROW_UP, D = ARROW_DOWN;
    switch (focused)
    {
    case 1:
        return FirstPushed({{R, 2}, {U, open3}}, pushed);
    case 2:
        return FirstPushed({{L, 1}, {U, open3}, {R, 3}}, pushed);
    case 3:
        return FirstPushed({{L, 2}, {U, open3}}, pushed);
    case 4:
        return FirstPushed({{L, 23}, {D, 5}}, pushed);
    case 5:
        return FirstPushed({{U, 4}, {D, Open(12, 13)}, {L, 23}}, pushed);
    case 6:
        // Right tries the other button of the pair first and jumps to the next pair only if that
        // one is selected: with 7 and 12 selected, 6 goes to 13.
        return FirstPushed({{R, !S(7) ? 7 : Open(12, 13)}, {U, 22}, {D, Open(8, 9)}}, pushed);
    case 7:
        return FirstPushed({{L, !S(6) ? 6 : KEEP_FOCUS}, {R, Open(12, 13)}, {U, 22}, {D, Open(8, 9)}},
                           pushed);
    case 8:
        return FirstPushed({{R, !S(9) ? 9 : Open(14, 15)}, {U, Open(6, 7)}, {D, Open(11, 10)}}, pushed);
    case 9:
        return FirstPushed(
            {{L, !S(8) ? 8 : KEEP_FOCUS}, {R, Open(14, 15)}, {U, Open(6, 7)}, {D, Open(11, 10)}}, pushed);
    case 10:
        // As the map reads: RIGHT goes to 11 while 10 itself is not selected.
        return FirstPushed({{R, !S(10) ? 11 : open3}, {U, Open(8, 9)}, {D, 1}}, pushed);
    case 11:
        return FirstPushed({{L, !S(11) ? 10 : KEEP_FOCUS}, {R, open3}, {U, Open(8, 9)}, {D, 1}}, pushed);
    case 12:
        return FirstPushed({{L, Open(6, 7)}, {R, !S(13) ? 13 : KEEP_FOCUS}, {U, 5}, {D, Open(14, 15)}},
                           pushed);
    case 13:
        return FirstPushed({{L, !S(12) ? 12 : Open(6, 7)}, {U, 5}, {D, Open(14, 15)}}, pushed);
    case 14:
        return FirstPushed({{L, Open(8, 9)}, {R, !S(15) ? 15 : KEEP_FOCUS}, {U, Open(12, 13)}, {D, open3}},
                           pushed);
    case 15:
        return FirstPushed({{L, !S(14) ? 14 : Open(8, 9)}, {U, Open(12, 13)}, {D, open3}}, pushed);
    case 16:
        return FirstPushed({{L, Open(11, 10)},
                            {R, !S(17)   ? 17
                                : !S(18) ? 18
                                         : KEEP_FOCUS},
                            {U, Open(14, 15)},
                            {D, 2}},
                           pushed);
    case 17:
        return FirstPushed(
            {{L, !S(16) ? 16 : Open(11, 10)}, {R, !S(18) ? 18 : KEEP_FOCUS}, {U, Open(14, 15)}, {D, 2}},
            pushed);
    case 18:
        return FirstPushed({{L, !S(16) ? 16 : KEEP_FOCUS}, {U, Open(14, 15)}, {D, 3}}, pushed);
    case 19:
        return FirstPushed({{R, 23}, {D, 20}}, pushed);
    case 20:
    case 21:
        // The neighbour to the right is four ids further on: 20 goes right to 24, up to 19 and
        // down to 21.
        return FirstPushed({{R, focused + 4}, {U, focused - 1}, {D, focused + 1}}, pushed);
    case 22:
        return FirstPushed({{R, 26}, {U, 21}, {D, Open(6, 7)}}, pushed);
    case 23:
        return FirstPushed({{D, 24}}, pushed);
    case 24:
    case 25:
        return FirstPushed({{U, focused - 1}, {D, focused + 1}}, pushed);
    case 26:
        return FirstPushed({{U, 25}, {D, Open(6, 7)}}, pushed);
    default:
        return KEEP_FOCUS;
    }
}

int ConfigPage1Target(int focused, const std::array<bool, 4>& pushed, int entries, bool scrollEnabled)
{
    constexpr int L = ARROW_LEFT, R = ARROW_RIGHT, U = ARROW_UP, D = ARROW_DOWN;
    constexpr int FIRST_ENTRY = 33;
    // The last font entry; with no entries the moves to it keep the focus.
    const int last = entries > 0 ? FIRST_ENTRY - 1 + entries : KEEP_FOCUS;
    switch (focused)
    {
    case 0:
        return FirstPushed({{R, 2}, {U, last}}, pushed);
    case 2:
        return FirstPushed({{L, 0}, {R, 3}, {U, 32}}, pushed);
    case 3:
        return FirstPushed({{L, 2}, {U, 32}}, pushed);
    case 27:
        // A disabled scroll bar is skipped, so 27 and 28 then lead straight to each other.
        return FirstPushed({{R, 30}, {L, FIRST_ENTRY}, {D, scrollEnabled ? 29 : 28}}, pushed);
    case 28:
        return FirstPushed({{R, 32}, {L, last}, {D, 0}, {U, scrollEnabled ? 29 : 27}}, pushed);
    case 29:
        return FirstPushed({{R, 31}, {L, FIRST_ENTRY}}, pushed);
    case 30:
        return FirstPushed({{D, 31}}, pushed);
    case 31:
        return FirstPushed({{U, 30}, {D, 32}}, pushed);
    case 32:
        return FirstPushed({{U, 31}, {D, 3}}, pushed);
    default:
        break;
    }
    if (focused >= FIRST_ENTRY && focused < FIRST_ENTRY + entries)
    {
        // With ten entries the limit is 10 / 2 + 33 = 38, so entries 33 to 38 go right to 27 and
        // 39 to 42 go to 28.
        const int right = focused > entries / 2 + FIRST_ENTRY ? 28 : 27;
        // Up from the first entry yields that entry's own id, and down from the last one leaves
        // the list for button 0.
        const int up = focused - 1 < FIRST_ENTRY ? FIRST_ENTRY : focused - 1;
        const int down = focused + 1 < FIRST_ENTRY + entries ? focused + 1 : 0;
        return FirstPushed({{R, right}, {U, up}, {D, down}}, pushed);
    }
    return KEEP_FOCUS;
}
