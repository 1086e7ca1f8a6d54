/*
 * Works out which button id the arrow keys lead to from the focused one. MenuKeyTarget goes
 * through the pushed keys in a set order and asks NormalTarget or KaisouTarget about each. The ids
 * are those CSceneMenuImpl registers, with cards from 7 upward.
 */
#include "game/system/menu/MenuKeyMap.h"

#include "game/system/look/ScreenInput.h"

namespace
{
constexpr int NONE = -1;

// The entry of one key for a focused id; NONE where the map has a dash.
int NormalTarget(int id, int key, int cards)
{
    if (id >= 0 && id <= 4)
    {
        switch (key)
        {
        case ARROW_LEFT:
            return id > 0 ? id - 1 : NONE;
        case ARROW_RIGHT:
            // From 4 this leads to 5, the close button.
            return id + 1;
        case ARROW_DOWN:
            return 5;
        default:
            return NONE;
        }
    }
    if (id == 5)
    {
        switch (key)
        {
        case ARROW_LEFT:
            return 3;
        case ARROW_UP:
            return 4;
        case ARROW_DOWN:
            // The last card: with three cards 6 + 3 = 9, which is 7 + 2. Without cards it gives 6,
            // an id the normal menu lacks, so the focus stays.
            return 6 + cards;
        default:
            return NONE;
        }
    }
    if (id >= 7 && id <= 12)
    {
        const int k = id - 7;
        switch (key)
        {
        case ARROW_LEFT:
            // With k = id - 7, 6 + k is the card to the left and 8 + k the one to the right.
            return k > 0 ? 6 + k : NONE;
        case ARROW_RIGHT:
            return k < cards - 1 ? 8 + k : NONE;
        case ARROW_UP:
            return 5;
        default:
            return NONE;
        }
    }
    return NONE;
}

int KaisouTarget(int id, int key)
{
    switch (id)
    {
    case 2:
        return key == ARROW_RIGHT ? 6 : key == ARROW_DOWN ? 5 : NONE;
    case 6:
        return key == ARROW_LEFT ? 2 : key == ARROW_RIGHT || key == ARROW_DOWN ? 5 : NONE;
    case 5:
        return key == ARROW_LEFT ? 3 : key == ARROW_UP ? 4 : NONE;
    default:
        return NONE;
    }
}
} // namespace

int MenuKeyTarget(int focused, const std::array<bool, 4>& pushed, int cards, bool kaisou)
{
    static constexpr int SYSTEM_ORDER[4] = {ARROW_LEFT, ARROW_RIGHT, ARROW_UP, ARROW_DOWN};
    // DOWN is left out because no card has a target for it.
    static constexpr int CARD_ORDER[3] = {ARROW_UP, ARROW_LEFT, ARROW_RIGHT};
    const bool onCard = !kaisou && focused >= 7;
    const int* order = onCard ? CARD_ORDER : SYSTEM_ORDER;
    const int keys = onCard ? 3 : 4;
    int target = NONE;
    for (int i = 0; i < keys; ++i)
    {
        const int key = order[i];
        if (!pushed[static_cast<std::size_t>(key)])
            continue;
        const int t = kaisou ? KaisouTarget(focused, key) : NormalTarget(focused, key, cards);
        // A key without a target does not erase an earlier hit. LEFT and DOWN together on button 1
        // give 0 and then 5, so 5 wins.
        if (t != NONE)
            target = t;
    }
    return target;
}
