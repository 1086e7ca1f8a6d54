/*
 * Works out arrow-key focus moves for the CG gallery and for its image viewer. Gallery moves run
 * between the page buttons at the top, the grid of thumbnails and the back button below; the
 * viewer has only a row of three buttons. Grid searches work on cell numbers 0 to 23 and are
 * turned into ids at the end. Both entry points depend on their arguments alone and answer -1 when
 * the focus should stay.
 */
#include "game/system/cg/CGKeyMap.h"

#include "game/system/look/ScreenInput.h"

namespace
{
constexpr int BACK_ID = 0;
constexpr int FIRST_PAGE_ID = 1;
constexpr int LAST_PAGE_ID = 10;
constexpr int FIRST_CELL_ID = 11;
constexpr int CELLS = 24;
constexpr int COLUMNS = 6;
constexpr int ROWS = 4;
constexpr int NEXT_ID = 35;
constexpr int PREVIOUS_ID = 36;
constexpr int CLOSE_ID = 37;

// The columns a vertical search tries in a row, by the column it starts from.
constexpr int COLUMN_ORDER[COLUMNS][COLUMNS] = {
    {0, 1, 2, 3, 4, 5}, {1, 0, 2, 3, 4, 5}, {2, 1, 3, 0, 4, 5},
    {3, 2, 4, 1, 5, 0}, {4, 3, 5, 2, 1, 0}, {5, 4, 3, 2, 1, 0},
};

// Avoids the button of page 1 while it is checked, and goes to its neighbour instead.
int PageAbove(const CGKEYCONTEXT& context)
{
    return context.isPageOneChecked ? FIRST_PAGE_ID + 1 : FIRST_PAGE_ID;
}

bool Enabled(const CGKEYCONTEXT& context, int cell)
{
    return cell >= 0 && cell < CELLS && context.cellEnabled[static_cast<std::size_t>(cell)];
}

// Nearer rows win over nearer columns: a farther row is tried only when the closer one has no
// enabled cell. Down from cell 8 (row 1, column 2) tries 14, 13, 15, 12, 16, 17, then row 3.
int Vertical(const CGKEYCONTEXT& context, int cell, int direction)
{
    const int column = cell % COLUMNS;
    for (int row = cell / COLUMNS + direction; row >= 0 && row < ROWS; row += direction)
        for (const int c : COLUMN_ORDER[column])
            if (Enabled(context, row * COLUMNS + c))
                return row * COLUMNS + c;
    return -1;
}

// Stays within the row and skips disabled cells; it neither wraps nor moves to another row.
int Sideways(const CGKEYCONTEXT& context, int cell, int direction)
{
    const int row = cell / COLUMNS;
    for (int c = cell % COLUMNS + direction; c >= 0 && c < COLUMNS; c += direction)
        if (Enabled(context, row * COLUMNS + c))
            return row * COLUMNS + c;
    return -1;
}

int PageStep(int focused, int direction, const CGKEYCONTEXT& context)
{
    int target = focused + direction;
    // The button of the page shown is jumped over. With page 3 shown its id is 4, so right from 3
    // gives 5. With page 9 shown, right from 9 passes 10 to reach 11, which is out of range and
    // gives -1.
    if (target == FIRST_PAGE_ID + context.page)
        target += direction;
    return target >= FIRST_PAGE_ID && target <= LAST_PAGE_ID ? target : -1;
}

// Passes a failed search through as -1 instead of turning it into id 10, a page button.
int Cell(int cell)
{
    return cell >= 0 ? FIRST_CELL_ID + cell : -1;
}
} // namespace

int CGGalleryKeyTarget(int focused, const std::array<bool, 4>& arrows, const CGKEYCONTEXT& context)
{
    if (focused == BACK_ID)
    {
        if (!arrows[ARROW_UP])
            return -1;
        // Searched from the end, so the focus enters the grid at the enabled cell closest to the
        // back button in reading order.
        for (int cell = CELLS - 1; cell >= 0; --cell)
            if (Enabled(context, cell))
                return Cell(cell);
        return PageAbove(context);
    }
    if (focused >= FIRST_PAGE_ID && focused <= LAST_PAGE_ID)
    {
        if (arrows[ARROW_LEFT])
            return PageStep(focused, -1, context);
        if (arrows[ARROW_RIGHT])
            return PageStep(focused, 1, context);
        if (arrows[ARROW_DOWN])
        {
            for (int cell = 0; cell < CELLS; ++cell)
                if (Enabled(context, cell))
                    return Cell(cell);
            return BACK_ID;
        }
        return -1;
    }
    if (focused >= FIRST_CELL_ID && focused < FIRST_CELL_ID + CELLS)
    {
        const int cell = focused - FIRST_CELL_ID;
        if (arrows[ARROW_UP])
        {
            const int found = Vertical(context, cell, -1);
            // With no enabled cell above, the focus leaves the grid for the page buttons;
            // downwards it leaves for the back button.
            return found >= 0 ? Cell(found) : PageAbove(context);
        }
        if (arrows[ARROW_DOWN])
        {
            const int found = Vertical(context, cell, 1);
            return found >= 0 ? Cell(found) : BACK_ID;
        }
        if (arrows[ARROW_LEFT])
            return Cell(Sideways(context, cell, -1));
        if (arrows[ARROW_RIGHT])
            return Cell(Sideways(context, cell, 1));
    }
    return -1;
}

int CGViewerKeyTarget(int focused, const std::array<bool, 4>& arrows, bool isNextEnabled,
                      bool isPreviousEnabled)
{
    // On screen the order is previous, close, next, so both side buttons lead to close. Close is
    // returned without a test, while the side buttons must be enabled to be reached.
    switch (focused)
    {
    case NEXT_ID:
        return arrows[ARROW_LEFT] ? CLOSE_ID : -1;
    case PREVIOUS_ID:
        return arrows[ARROW_RIGHT] ? CLOSE_ID : -1;
    case CLOSE_ID:
        if (arrows[ARROW_LEFT])
            return isPreviousEnabled ? PREVIOUS_ID : -1;
        if (arrows[ARROW_RIGHT])
            return isNextEnabled ? NEXT_ID : -1;
        return -1;
    default:
        return -1;
    }
}
