#pragma once
// The arrow-key focus moves of the recollection screen as a pure function of what the screen shows:
// back button 0, tab buttons 1 to 3, thumbnails 4 to 12 (cell = 3 x row + column).

#include <array>

struct KAISOUKEYCONTEXT
{
    std::array<bool, 9> cellEnabled{}; // the thumbnails of the tab shown
    int shownTab = 0;                  // 0 to 2
    bool backEnabled = true;
};

// The id the focus moves to from the focused id for the arrows pushed this frame (by ARROWKEY), or -1
// for no move. The first listed key that is pushed decides. A vertical move between thumbnails updates
// the column preference: true tries the left side first, false the right side.
int KaisouKeyTarget(int focused, const std::array<bool, 4>& arrows, const KAISOUKEYCONTEXT& context,
                    bool& preferLeft);

// The cell found by the vertical search from the cell upward (up true) or downward, or -1.
int KaisouVerticalSearch(int cell, bool up, const std::array<bool, 9>& enabled, bool& preferLeft);
