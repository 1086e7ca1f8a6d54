// The arrow-key maps of the save and load screens as tables.

#include "game/system/saveload/SlotKeyMap.h"
#include "game/system/look/ScreenInput.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace
{
// Checks two functions, SaveKeyTarget and LoadKeyTarget, which take the focused part's id, the
// pushed arrows and a context and return the id to focus next, or -1 to stay. Each table row is
// one call, and its text names the row when a check fails. The ids are 0 to 2 for the action
// buttons, 4 to 13 for the pages, 14 to 33 for the grid, 34 for the quick save and 35 for the
// comment box. Keys turns a list of arrows into flags, so the order in which a row lists them has
// no effect.
std::array<bool, 4> Keys(std::initializer_list<int> arrows)
{
    std::array<bool, 4> pushed{};
    for (int a : arrows)
        pushed[static_cast<std::size_t>(a)] = true;
    return pushed;
}

// A context: the page, the enabled slot indices (20 = the quick save), comment box and action button.
SLOTKEYCONTEXT Context(int page, std::initializer_list<int> enabled, bool comment, bool action)
{
    SLOTKEYCONTEXT c;
    c.page = page;
    // These are slot indices, not part ids. Index i belongs to part 14 + i, so an enabled 12 shows
    // up in the tables as target 26.
    for (int i : enabled)
        c.enabled[static_cast<std::size_t>(i)] = true;
    c.commentEnabled = comment;
    c.actionEnabled = action;
    return c;
}

std::initializer_list<int> AllGrid()
{
    // Copying an initializer_list does not copy its elements. The list is static so that the array
    // behind it outlives the call; with a plain local the caller would get a dangling list.
    static const std::initializer_list<int> all = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                   10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    return all;
}

struct KEYCASE
{
    const char* what;
    SLOTKEYCONTEXT context;
    int focused;
    // Refers to an array made from the braces in the table, which lives as long as the table
    // itself. Keep the tables as named locals, and do not build a case from a list that ends
    // earlier.
    std::initializer_list<int> keys;
    int target; // -1: the focus stays
};

TEST(SlotKeyMap, SaveScreen)
{
    // Page 3 is shown, so its button 7 is the one the page moves jump over: LEFT from 8 gives 6,
    // and RIGHT from 6 gives 8.
    const SLOTKEYCONTEXT grid = Context(3, AllGrid(), false, false);
    const SLOTKEYCONTEXT quick =
        Context(3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, true, true);
    // Page 0 makes button 4 the current one, so UP from the top row gives 5. In the same way page
    // 9 below makes 13 the current one, and UP from the quick save gives 12.
    const SLOTKEYCONTEXT page0 = Context(0, AllGrid(), false, true);
    const SLOTKEYCONTEXT page9 =
        Context(9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, false, false);
    // When several arrows are pushed, the first one in a fixed order that has a target wins. From
    // 20 with UP and DOWN the result is 15, one row up, and from 19 LEFT has no target in column
    // 0, so RIGHT gives 20. DOWN from the last grid row depends on the context: the comment box if
    // enabled, else action button 0 if enabled, else no move.
    const KEYCASE cases[] = {
        {"action left at 0 falls to up", grid, 0, {ARROW_LEFT, ARROW_UP}, 35},
        {"action left", grid, 2, {ARROW_LEFT}, 1},
        {"action right", grid, 1, {ARROW_RIGHT}, 2},
        {"action right at 2", grid, 2, {ARROW_RIGHT}, -1},
        {"action up", grid, 1, {ARROW_UP}, 35},
        {"action down has no entry", grid, 1, {ARROW_DOWN}, -1},
        {"page left", grid, 9, {ARROW_LEFT}, 8},
        {"page left skips the current page", grid, 8, {ARROW_LEFT}, 6},
        {"page right skips the current page", grid, 6, {ARROW_RIGHT}, 8},
        {"page left from 4", grid, 4, {ARROW_LEFT}, -1},
        {"page left to the current first page", page0, 5, {ARROW_LEFT}, -1},
        {"page right from 13", grid, 13, {ARROW_RIGHT}, -1},
        {"page right onto the current last page", page9, 12, {ARROW_RIGHT}, -1},
        {"page down: first enabled slot", grid, 10, {ARROW_DOWN}, 14},
        {"page down with none enabled", Context(0, {}, false, false), 10, {ARROW_DOWN}, -1},
        {"grid up", grid, 20, {ARROW_UP}, 15},
        {"grid up from row 0", grid, 16, {ARROW_UP}, 4},
        {"grid up from row 0 on page 0", page0, 16, {ARROW_UP}, 5},
        {"grid down", grid, 16, {ARROW_DOWN}, 21},
        {"grid down from row 3 to the comment box", quick, 30, {ARROW_DOWN}, 35},
        {"grid down from row 3 to the save button", page0, 30, {ARROW_DOWN}, 0},
        {"grid down from row 3 to nothing", grid, 30, {ARROW_DOWN}, -1},
        {"grid left", grid, 16, {ARROW_LEFT}, 15},
        {"grid left in column 0", grid, 19, {ARROW_LEFT}, -1},
        {"grid right", grid, 16, {ARROW_RIGHT}, 17},
        {"grid right from column 4 to the quick save", quick, 23, {ARROW_RIGHT}, 34},
        {"grid right from column 4 without it", grid, 23, {ARROW_RIGHT}, -1},
        {"grid keys in order up, down", grid, 20, {ARROW_DOWN, ARROW_UP}, 15},
        {"grid left in column 0 falls to right", grid, 19, {ARROW_LEFT, ARROW_RIGHT}, 20},
        {"quick up", quick, 34, {ARROW_UP}, 13},
        {"quick up on page 9", page9, 34, {ARROW_UP}, 12},
        {"quick down", quick, 34, {ARROW_DOWN}, 35},
        {"quick down without the comment box", page9, 34, {ARROW_DOWN}, -1},
        {"quick left", quick, 34, {ARROW_LEFT}, 33},
        {"comment up to the last enabled slot", quick, 35, {ARROW_UP}, 34},
        {"comment up without the quick save", grid, 35, {ARROW_UP}, 33},
        {"comment up with no slot", Context(0, {}, true, false), 35, {ARROW_UP}, 5},
        {"comment down", grid, 35, {ARROW_DOWN}, 0},
    };
    for (const KEYCASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SaveKeyTarget(c.focused, Keys(c.keys), c.context), c.target);
    }
}

TEST(SlotKeyMap, LoadScreenSkipsFreeSlots)
{
    // Used: 1 and 3 on row 0, 12 on row 2, 19 on row 3.
    const SLOTKEYCONTEXT sparse = Context(2, {1, 3, 12, 19}, true, true);
    // Adds the quick save and disables the comment box, so DOWN from the last row falls through to
    // the load button.
    const SLOTKEYCONTEXT sparseQuick = Context(2, {1, 3, 12, 19, 20}, false, true);
    const SLOTKEYCONTEXT empty = Context(0, {}, false, false);
    const SLOTKEYCONTEXT emptyQuick = Context(0, {20}, false, false);
    // UP and DOWN search row by row, and within a row by distance from the starting column. From
    // slot 19 in column 4, row 2 is searched first and gives slot 12, part 26, although slot 3 in
    // row 0 is nearer by column. From slot 3 with 11 and 14 used, both are in row 2; 14 is one
    // column away and 11 is two, so the target is 14 + 14 = 28. RIGHT with nothing left in the row
    // goes to the quick save if there is one, otherwise to slot 19 if it is used.
    const KEYCASE cases[] = {
        // Column order 2, 1, 3, 0, 4 from column 2.
        {"up from 12 tries column 2, then 1", sparse, 26, {ARROW_UP}, 15},
        {"up from 19 tries column 4, 3", sparse, 33, {ARROW_UP}, 26},
        {"up from row 0: page button", sparse, 15, {ARROW_UP}, 4},
        {"up from row 0 on page 0", Context(0, {1}, false, false), 15, {ARROW_UP}, 5},
        {"down from 1 to 12 (column 2 before 0)", sparse, 15, {ARROW_DOWN}, 26},
        {"down from 3 (column 3, 2 first)", Context(2, {3, 11, 14}, false, false), 17, {ARROW_DOWN}, 28},
        {"down from the last row: comment box", sparse, 33, {ARROW_DOWN}, 35},
        {"down from the last row: load button", sparseQuick, 33, {ARROW_DOWN}, 0},
        {"down with nothing below", Context(2, {19}, false, false), 33, {ARROW_DOWN}, -1},
        {"left: nearest enabled in the row", sparse, 17, {ARROW_LEFT}, 15},
        {"left: none in the row", sparse, 15, {ARROW_LEFT}, -1},
        {"right: nearest enabled in the row", sparse, 15, {ARROW_RIGHT}, 17},
        {"right: none, the last slot 19", sparse, 17, {ARROW_RIGHT}, 33},
        {"right: none, the quick save", sparseQuick, 33, {ARROW_RIGHT}, 34},
        {"right from 12: quick save", sparseQuick, 26, {ARROW_RIGHT}, 34},
        {"right: the last slot free", Context(2, {1}, false, false), 15, {ARROW_RIGHT}, -1},
        {"quick left: nearest enabled at 19 or below",
         Context(2, {1, 12, 20}, false, false),
         34,
         {ARROW_LEFT},
         26},
        {"quick left: none", emptyQuick, 34, {ARROW_LEFT}, -1},
        {"quick up", sparseQuick, 34, {ARROW_UP}, 13},
        // An empty page: the page buttons' DOWN goes to the quick save or nowhere; the comment box's UP
        // to the quick save or the first other page button.
        {"empty page down", empty, 7, {ARROW_DOWN}, -1},
        {"empty page down with the quick save", emptyQuick, 7, {ARROW_DOWN}, 34},
        {"empty page comment up", empty, 35, {ARROW_UP}, 5},
        {"empty page comment up with the quick save", emptyQuick, 35, {ARROW_UP}, 34},
        {"page moves as the save screen's", sparse, 7, {ARROW_LEFT}, 5},
        {"action moves as the save screen's", sparse, 1, {ARROW_UP}, 35},
    };
    for (const KEYCASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadKeyTarget(c.focused, Keys(c.keys), c.context), c.target);
    }
}
} // namespace
