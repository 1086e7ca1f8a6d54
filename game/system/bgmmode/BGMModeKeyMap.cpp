/*
 * Picks where arrow-key focus goes next on the music room screen. The focused id selects the
 * branch: return button, page buttons, playback row or track list. Each branch tests the arrows in
 * a fixed order, so one wins when several are pushed together. Nothing is stored between calls;
 * the caller fills the context from its widgets and moves the focus itself when the result is not
 * -1.
 */
#include "game/system/bgmmode/BGMModeKeyMap.h"

#include "game/system/look/ScreenInput.h"

namespace
{
constexpr int FIRST_ENTRY_ID = 8;
constexpr int ENTRIES = 28;
constexpr int ROWS = 14;

bool Button(const BGMMODEKEYCONTEXT& c, int id)
{
    return c.buttonEnabled[static_cast<std::size_t>(id)];
}

// The range test comes before the lookup, so an index outside 0 to 27 counts as disabled.
bool Entry(const BGMMODEKEYCONTEXT& c, int entry)
{
    return entry >= 0 && entry < ENTRIES && c.entryEnabled[static_cast<std::size_t>(entry)];
}

// Stop, or play when stop is the checked one; -1 while the play buttons are disabled.
int PlayButtons(const BGMMODEKEYCONTEXT& c)
{
    if (!Button(c, 3))
        return -1;
    return c.isStopChecked ? 4 : 3;
}

// Counts down from 27, so the right column is searched from its bottom row before the left column
// gets a turn.
int HighestEntry(const BGMMODEKEYCONTEXT& c)
{
    for (int e = ENTRIES - 1; e >= 0; --e)
        if (Entry(c, e))
            return FIRST_ENTRY_ID + e;
    return -1;
}

int LowestEntry(const BGMMODEKEYCONTEXT& c)
{
    for (int e = 0; e < ENTRIES; ++e)
        if (Entry(c, e))
            return FIRST_ENTRY_ID + e;
    return -1;
}

// Falls back to 2 without testing it: the scene keeps one of the two page buttons enabled,
// according to the page shown.
int PageButton(const BGMMODEKEYCONTEXT& c)
{
    return Button(c, 1) ? 1 : 2;
}

// The enabled entry of the column nearest to the row: the row, then one up, one down, two up, ...
int NearestInColumn(const BGMMODEKEYCONTEXT& c, int column, int row)
{
    for (int distance = 0; distance < ROWS; ++distance)
    {
        for (const int r : {row - distance, row + distance})
        {
            if (r >= 0 && r < ROWS && Entry(c, column * ROWS + r))
                return FIRST_ENTRY_ID + column * ROWS + r;
            // At distance 0 both candidates are the same row, so the second test is skipped.
            if (distance == 0)
                break;
        }
    }
    return -1;
}

int FromPlayButtons(int focused, const std::array<bool, 4>& arrows, const BGMMODEKEYCONTEXT& c)
{
    if (arrows[ARROW_UP])
    {
        // Going up lands on the list first; a page button is the target only when no entry is
        // enabled.
        const int entry = HighestEntry(c);
        return entry >= 0 ? entry : PageButton(c);
    }
    if (arrows[ARROW_DOWN])
        return 0;
    if (arrows[ARROW_LEFT])
    {
        // Screen order from left to right is 6, 3, 4, 5, 7, which is why the ids do not simply
        // step by one.
        switch (focused)
        {
        case 3:
            return Button(c, 6) ? 6 : -1;
        case 4:
            return 3;
        case 5:
            return 4;
        case 7:
            return Button(c, 5) ? 5 : 4;
        default:
            return -1;
        }
    }
    if (arrows[ARROW_RIGHT])
    {
        switch (focused)
        {
        case 3:
            return 4;
        case 4:
            return Button(c, 5) ? 5 : Button(c, 7) ? 7 : -1;
        case 5:
            return Button(c, 7) ? 7 : -1;
        case 6:
            return 3;
        default:
            return -1;
        }
    }
    return -1;
}

int FromEntry(int focused, const std::array<bool, 4>& arrows, const BGMMODEKEYCONTEXT& c)
{
    // Id 25 gives entry 17, so column 1 and row 3.
    const int entry = focused - FIRST_ENTRY_ID;
    const int column = entry / ROWS;
    const int row = entry % ROWS;
    if (arrows[ARROW_UP])
    {
        // Vertical moves stay in the column and skip disabled rows; past its end the focus leaves
        // the list instead of changing column.
        for (int r = row - 1; r >= 0; --r)
            if (Entry(c, column * ROWS + r))
                return FIRST_ENTRY_ID + column * ROWS + r;
        return PageButton(c);
    }
    if (arrows[ARROW_DOWN])
    {
        for (int r = row + 1; r < ROWS; ++r)
            if (Entry(c, column * ROWS + r))
                return FIRST_ENTRY_ID + column * ROWS + r;
        const int play = PlayButtons(c);
        return play >= 0 ? play : 0;
    }
    if (arrows[ARROW_LEFT])
        return column == 1 ? NearestInColumn(c, 0, row) : -1;
    if (arrows[ARROW_RIGHT])
        return column == 0 ? NearestInColumn(c, 1, row) : -1;
    return -1;
}
} // namespace

int BGMModeKeyTarget(int focused, const std::array<bool, 4>& arrows, const BGMMODEKEYCONTEXT& context)
{
    if (focused == 0)
    {
        if (!arrows[ARROW_UP])
            return -1;
        // The playback row is -1 until a piece has been chosen; the search then goes on upwards to
        // the list.
        const int play = PlayButtons(context);
        if (play >= 0)
            return play;
        const int entry = HighestEntry(context);
        return entry >= 0 ? entry : PageButton(context);
    }
    if (focused == 1 || focused == 2)
    {
        if (arrows[ARROW_LEFT])
            return Button(context, 1) ? 1 : -1;
        if (arrows[ARROW_RIGHT])
            return Button(context, 2) ? 2 : -1;
        if (arrows[ARROW_DOWN])
        {
            const int entry = LowestEntry(context);
            if (entry >= 0)
                return entry;
            const int play = PlayButtons(context);
            return play >= 0 ? play : 0;
        }
        return -1;
    }
    if (focused >= 3 && focused <= 7)
        return FromPlayButtons(focused, arrows, context);
    if (focused >= FIRST_ENTRY_ID && focused < FIRST_ENTRY_ID + ENTRIES)
        return FromEntry(focused, arrows, context);
    return -1;
}
