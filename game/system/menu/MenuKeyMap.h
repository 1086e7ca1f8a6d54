#pragma once
// The in-game menu's arrow-key map: where the focus goes from a focused button, for the normal menu
// (with n held cards) and for the recollection menu.

#include <array>

// The target id for the keys pushed this frame (by ARROWKEY), or -1 to keep the focus. Each pushed
// key's target is taken in the order LEFT, RIGHT, UP, DOWN (on card buttons UP, LEFT, RIGHT) and the
// last one found wins. A target may name an id the menu lacks; the focus then stays.
int MenuKeyTarget(int focused, const std::array<bool, 4>& pushed, int cards, bool kaisou);
