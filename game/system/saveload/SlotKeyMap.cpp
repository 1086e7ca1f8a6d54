/*
 * Works out where an arrow key takes the focus on the slot grid, without touching the GUI. Target
 * goes through the pushed arrows in a fixed order and asks either the screen's own grid function
 * or Shared for a move. The two answers for "no" differ: nullopt lets the next pushed key try,
 * while -1 ends the search with no move. The save screen steps to neighbours by arithmetic, since
 * its empty slots stay usable; the load screen searches for enabled ones.
 */
#include "game/system/saveload/SlotKeyMap.h"

#include "game/system/look/ScreenInput.h"

#include <optional>

namespace
{
constexpr int FIRST_PAGE_ID = 4;
constexpr int LAST_PAGE_ID = 13;
constexpr int FIRST_SLOT_ID = 14;
constexpr int QUICK_ID = 34;
constexpr int COMMENT_ID = 35;
constexpr int QUICK_INDEX = 20;

// A key's move: nullopt when the key has no entry for the focused id (the next key is tried), else the
// target (-1 when the entry leads nowhere).
using Move = std::optional<int>;

// The shown page's own button is passed over: page 0 leads to id 5, any other page to id 4.
int FirstPageTarget(const SLOTKEYCONTEXT& c)
{
    return c.page == 0 ? FIRST_PAGE_ID + 1 : FIRST_PAGE_ID;
}

int SlotId(int index)
{
    return FIRST_SLOT_ID + index;
}

// Goes up to index 20, so the quick save is reached when no grid slot is enabled; -1 when there is
// nothing at all.
int FirstEnabled(const SLOTKEYCONTEXT& c)
{
    for (int i = 0; i <= QUICK_INDEX; ++i)
        if (c.enabled[static_cast<std::size_t>(i)])
            return SlotId(i);
    return -1;
}

int LastEnabled(const SLOTKEYCONTEXT& c)
{
    for (int i = QUICK_INDEX; i >= 0; --i)
        if (c.enabled[static_cast<std::size_t>(i)])
            return SlotId(i);
    return -1;
}

// The comment box comes first and the first action button second. With neither enabled the answer
// is -1, which keeps the focus where it is.
int BelowGrid(const SLOTKEYCONTEXT& c)
{
    if (c.commentEnabled)
        return COMMENT_ID;
    return c.actionEnabled ? 0 : -1;
}

// The moves both screens share: action buttons, page buttons, the quick-save button's up and down, and
// the comment box.
Move Shared(int focus, int key, const SLOTKEYCONTEXT& c)
{
    if (focus >= 0 && focus <= 2)
    {
        if (key == ARROW_LEFT && focus > 0)
            return focus - 1;
        if (key == ARROW_RIGHT && focus < 2)
            return focus + 1;
        if (key == ARROW_UP)
            return COMMENT_ID;
        return std::nullopt;
    }
    if (focus >= FIRST_PAGE_ID && focus <= LAST_PAGE_ID)
    {
        // Left and right jump over the shown page's button. On page 2 that is id 6, so right from
        // 5 gives 7. On page 9, right from 12 would give 14, past the last button, so there is no
        // move.
        const int current = FIRST_PAGE_ID + c.page;
        if (key == ARROW_LEFT)
        {
            int target = focus - 1;
            if (target == current)
                --target;
            return target >= FIRST_PAGE_ID ? Move(target) : std::nullopt;
        }
        if (key == ARROW_RIGHT)
        {
            int target = focus + 1;
            if (target == current)
                ++target;
            return target <= LAST_PAGE_ID ? Move(target) : std::nullopt;
        }
        if (key == ARROW_DOWN)
            return FirstEnabled(c);
        return std::nullopt;
    }
    if (focus == QUICK_ID)
    {
        // The button above is page 10's, id 13, unless that page is the one shown; then it is id
        // 12.
        if (key == ARROW_UP)
            return c.page == 9 ? LAST_PAGE_ID - 1 : LAST_PAGE_ID;
        if (key == ARROW_DOWN)
            return c.commentEnabled ? Move(COMMENT_ID) : std::nullopt;
        return std::nullopt;
    }
    if (focus == COMMENT_ID)
    {
        if (key == ARROW_UP)
        {
            // Searches from the quick save backwards, so that button is preferred when it exists.
            // With no slot enabled the focus goes on up to the page buttons.
            const int last = LastEnabled(c);
            return last >= 0 ? last : FirstPageTarget(c);
        }
        if (key == ARROW_DOWN)
            return 0;
    }
    return std::nullopt;
}

// Takes every grid slot as a valid target and does not look at their enabled flags. Focus 21 is
// index 7, row 1 and column 2: up gives 16, down 26, left 20 and right 22.
Move SaveGrid(int focus, int key, const SLOTKEYCONTEXT& c)
{
    const int i = focus - FIRST_SLOT_ID;
    const int row = i / 5;
    const int column = i % 5;
    switch (key)
    {
    case ARROW_UP:
        return row == 0 ? FirstPageTarget(c) : focus - 5;
    case ARROW_DOWN:
        return row == 3 ? BelowGrid(c) : focus + 5;
    case ARROW_LEFT:
        return column == 0 ? std::nullopt : Move(focus - 1);
    case ARROW_RIGHT:
        // The quick save lies to the right of every row. Without it the answer is -1 and not
        // nullopt, so no further pushed key is tried.
        if (column == 4)
            return c.enabled[QUICK_INDEX] ? QUICK_ID : -1;
        return focus + 1;
    default:
        return std::nullopt;
    }
}

// The columns tried in another row, nearest the current column first.
constexpr int COLUMN_ORDER[5][5] = {
    {0, 1, 2, 3, 4}, {1, 0, 2, 3, 4}, {2, 1, 3, 0, 4}, {3, 2, 4, 1, 0}, {4, 3, 2, 1, 0},
};

// Searches row by row away from the current one, without wrapping round; a nearer row wins even if
// its slot is in a farther column. From row 0, column 3 going down with only 5 and 9 enabled in
// row 1, the order 3, 2, 4 finds index 9, id 23.
int SearchRows(int row, int column, int direction, const SLOTKEYCONTEXT& c)
{
    for (int r = row + direction; r >= 0 && r <= 3; r += direction)
    {
        for (int k : COLUMN_ORDER[column])
        {
            const int index = 5 * r + k;
            if (c.enabled[static_cast<std::size_t>(index)])
                return SlotId(index);
        }
    }
    return -1;
}

Move LoadGrid(int focus, int key, const SLOTKEYCONTEXT& c)
{
    if (focus == QUICK_ID)
    {
        if (key == ARROW_LEFT)
        {
            // Takes the highest enabled slot of the whole grid, whatever its row.
            for (int index = QUICK_INDEX - 1; index >= 0; --index)
                if (c.enabled[static_cast<std::size_t>(index)])
                    return SlotId(index);
            return std::nullopt;
        }
        return Shared(focus, key, c);
    }
    const int i = focus - FIRST_SLOT_ID;
    const int row = i / 5;
    const int column = i % 5;
    switch (key)
    {
    case ARROW_UP:
    {
        const int target = SearchRows(row, column, -1, c);
        return target >= 0 ? target : FirstPageTarget(c);
    }
    case ARROW_DOWN:
    {
        const int target = SearchRows(row, column, 1, c);
        return target >= 0 ? target : BelowGrid(c);
    }
    case ARROW_LEFT:
        for (int k = column - 1; k >= 0; --k)
            if (c.enabled[static_cast<std::size_t>(5 * row + k)])
                return SlotId(5 * row + k);
        return std::nullopt;
    case ARROW_RIGHT:
    {
        for (int k = column + 1; k <= 4; ++k)
            if (c.enabled[static_cast<std::size_t>(5 * row + k)])
                return SlotId(5 * row + k);
        // The last slot button: the quick save's when it exists, else index 19.
        const int last = c.enabled[QUICK_INDEX] ? QUICK_INDEX : 19;
        // When the rest of the row is empty, right jumps to the last slot button. From index 12
        // with 13 and 14 disabled and no quick save, it lands on 19, id 33, if that is enabled.
        // The test against i stops index 19 from leading to itself.
        if (c.enabled[static_cast<std::size_t>(last)] && last != i)
            return SlotId(last);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

template <class GRID>
int Target(int focus, const std::array<bool, 4>& arrows, const SLOTKEYCONTEXT& c, GRID grid)
{
    // The keys in the order each row lists them.
    static constexpr int BUTTON_KEYS[] = {ARROW_LEFT, ARROW_RIGHT, ARROW_UP, ARROW_DOWN};
    static constexpr int GRID_KEYS[] = {ARROW_UP, ARROW_DOWN, ARROW_LEFT, ARROW_RIGHT};
    // The quick save, id 34, counts as part of the grid here, so each grid function has to deal
    // with it before it computes rows and columns.
    const bool onGrid = focus >= FIRST_SLOT_ID && focus <= QUICK_ID;
    const int* keys = onGrid ? GRID_KEYS : BUTTON_KEYS;
    for (int k = 0; k < 4; ++k)
    {
        const int key = keys[k];
        if (!arrows[static_cast<std::size_t>(key)])
            continue;
        const Move move = onGrid ? grid(focus, key, c) : Shared(focus, key, c);
        // The first pushed key with an entry decides. With left and right both pushed in column 0
        // of the save grid, left has no entry and right moves the focus.
        if (move)
            return *move == focus ? -1 : *move;
    }
    return -1;
}
} // namespace

int SaveKeyTarget(int focus, const std::array<bool, 4>& arrows, const SLOTKEYCONTEXT& context)
{
    return Target(focus, arrows, context,
                  [](int f, int key, const SLOTKEYCONTEXT& c)
                  {
                      // Left from the quick save goes to id 33, the last grid slot. The row
                      // arithmetic in SaveGrid holds only for indexes 0 to 19, so id 34 must not
                      // reach it.
                      if (f == QUICK_ID)
                          return key == ARROW_LEFT ? Move(QUICK_ID - 1) : Shared(f, key, c);
                      return SaveGrid(f, key, c);
                  });
}

int LoadKeyTarget(int focus, const std::array<bool, 4>& arrows, const SLOTKEYCONTEXT& context)
{
    return Target(focus, arrows, context, LoadGrid);
}
