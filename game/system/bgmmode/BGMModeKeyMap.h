#pragma once
// The arrow-key focus moves of the music room as a pure function: return 0, page buttons 1 and 2,
// stop, play and pause 3 to 5, previous and next piece 6 and 7, the track entries 8 to 35 (left column
// 8 to 21, right column 22 to 35, row = (id - 8) mod 14).

#include <array>

struct BGMMODEKEYCONTEXT
{
    std::array<bool, 8> buttonEnabled{}; // ids 0 to 7
    std::array<bool, 28> entryEnabled{}; // entries 0 to 27
    bool isStopChecked = false;
};

// The target id from the focused id for the arrows pushed (by ARROWKEY), or -1 for no move.
int BGMModeKeyTarget(int focused, const std::array<bool, 4>& arrows, const BGMMODEKEYCONTEXT& context);
