/*
 * Works out where an arrow key sends the focus among the back button, the tabs and the 3 x 3
 * thumbnail grid. KaisouKeyTarget branches on the kind of part focused and converts between ids
 * and cells, while the helpers search for enabled cells and answer in cell numbers. It keeps no
 * state of its own: the caller owns the column preference and passes it in again on each call.
 */
#include "game/system/kaisou/KaisouKeyMap.h"

#include "game/system/look/ScreenInput.h"

namespace
{
// These ids must agree with those CSceneKaisouImpl registers its buttons under, or the focus would
// go to the wrong part.
constexpr int BACK_ID = 0;
constexpr int FIRST_TAB_ID = 1;
constexpr int LAST_TAB_ID = 3;
constexpr int FIRST_CELL_ID = 4;
constexpr int COLUMNS = 3;
constexpr int ROWS = 3;

// Tab button 1, or 2 when tab 0 is the one shown (its button is the checked one).
int TabAbove(const KAISOUKEYCONTEXT& context)
{
    return context.shownTab == 0 ? FIRST_TAB_ID + 1 : FIRST_TAB_ID;
}

int TabStep(int focused, int direction, const KAISOUKEYCONTEXT& context)
{
    // Steps over the tab being shown: with tab 1 shown (id 2), right from id 1 goes to 3. There is
    // no wrapping, so running off either end gives -1.
    int target = focused + direction;
    if (target == FIRST_TAB_ID + context.shownTab)
        target += direction;
    if (target < FIRST_TAB_ID || target > LAST_TAB_ID)
        return -1;
    return target;
}

int FirstEnabled(const std::array<bool, 9>& enabled)
{
    for (int cell = 0; cell < 9; ++cell)
        if (enabled[static_cast<std::size_t>(cell)])
            return cell;
    return -1;
}

int LastEnabled(const std::array<bool, 9>& enabled)
{
    for (int cell = 8; cell >= 0; --cell)
        if (enabled[static_cast<std::size_t>(cell)])
            return cell;
    return -1;
}

// The nearest enabled cell of the same row in the direction, or -1.
int Sideways(int cell, int direction, const std::array<bool, 9>& enabled)
{
    const int row = cell / COLUMNS;
    for (int column = cell % COLUMNS + direction; column >= 0 && column < COLUMNS; column += direction)
        if (enabled[static_cast<std::size_t>(row * COLUMNS + column)])
            return row * COLUMNS + column;
    return -1;
}
} // namespace

int KaisouVerticalSearch(int cell, bool up, const std::array<bool, 9>& enabled, bool& preferLeft)
{
    const int row = cell / COLUMNS;
    const int column = cell % COLUMNS;
    const int first = preferLeft ? -1 : 1;
    // Tries the same column, then its neighbours, then the columns two away, preferred side first.
    // Only column 1 has neighbours on both sides, so the preference matters only there.
    const int offsets[] = {0, first, -first, 2 * first, -2 * first};
    for (int r = up ? row - 1 : row + 1; r >= 0 && r < ROWS; r += up ? -1 : 1)
    {
        bool leftEdge = false;
        bool rightEdge = false;
        for (const int offset : offsets)
        {
            const int c = column + offset;
            if (c < 0 || c >= COLUMNS)
                continue;
            if (enabled[static_cast<std::size_t>(r * COLUMNS + c)])
            {
                // A sideways shift turns the preference to the opposite side; a straight move
                // leaves it alone. From cell 4 upward with left preferred and only 0 and 2
                // enabled, cell 0 is found and right is preferred next.
                if (c < column)
                    preferLeft = false;
                else if (c > column)
                    preferLeft = true;
                return r * COLUMNS + c;
            }
            leftEdge = leftEdge || c == 0;
            rightEdge = rightEdge || c == COLUMNS - 1;
            // Once both edge columns have been tried, the whole row has been, so the search goes
            // on to the next row.
            if (leftEdge && rightEdge)
                break;
        }
    }
    return -1;
}

int KaisouKeyTarget(int focused, const std::array<bool, 4>& arrows, const KAISOUKEYCONTEXT& context,
                    bool& preferLeft)
{
    const auto& enabled = context.cellEnabled;
    if (focused == BACK_ID)
    {
        if (!arrows[ARROW_UP])
            return -1;
        const int cell = LastEnabled(enabled);
        // Going up from the back button enters the grid at its highest-numbered enabled cell, or
        // skips to a tab when no cell is enabled.
        return cell >= 0 ? FIRST_CELL_ID + cell : TabAbove(context);
    }
    if (focused >= FIRST_TAB_ID && focused <= LAST_TAB_ID)
    {
        if (arrows[ARROW_LEFT])
            return TabStep(focused, -1, context);
        if (arrows[ARROW_RIGHT])
            return TabStep(focused, 1, context);
        if (arrows[ARROW_DOWN])
        {
            const int cell = FirstEnabled(enabled);
            return cell >= 0 ? FIRST_CELL_ID + cell : BACK_ID;
        }
        return -1;
    }
    if (focused >= FIRST_CELL_ID && focused < FIRST_CELL_ID + 9)
    {
        const int cell = focused - FIRST_CELL_ID;
        if (arrows[ARROW_UP])
        {
            const int found = KaisouVerticalSearch(cell, true, enabled, preferLeft);
            // With no enabled cell in the rows above, the focus leaves the grid for the tabs.
            return found >= 0 ? FIRST_CELL_ID + found : TabAbove(context);
        }
        if (arrows[ARROW_DOWN])
        {
            const int found = KaisouVerticalSearch(cell, false, enabled, preferLeft);
            if (found >= 0)
                return FIRST_CELL_ID + found;
            return context.backEnabled ? BACK_ID : -1;
        }
        if (arrows[ARROW_LEFT])
        {
            const int found = Sideways(cell, -1, enabled);
            return found >= 0 ? FIRST_CELL_ID + found : -1;
        }
        if (arrows[ARROW_RIGHT])
        {
            const int found = Sideways(cell, 1, enabled);
            return found >= 0 ? FIRST_CELL_ID + found : -1;
        }
    }
    return -1;
}
