#pragma once
// The arrow-key moves of the save and load screens' slot grid, as pure functions of the focused id and
// what the screen shows.

#include <array>

struct SLOTKEYCONTEXT
{
    int page = 0;                      // page shown, 0 to 9
    std::array<bool, 21> enabled = {}; // slot button index 0 to 20 exists and is enabled
    bool commentEnabled = false;
    bool actionEnabled = false; // action button 0
};

// The id the focus moves to from the focused id with the arrows pushed (by ARROWKEY); -1 for no move.
// The load screen's grid moves skip disabled slots.
int SaveKeyTarget(int focus, const std::array<bool, 4>& arrows, const SLOTKEYCONTEXT& context);
int LoadKeyTarget(int focus, const std::array<bool, 4>& arrows, const SLOTKEYCONTEXT& context);
