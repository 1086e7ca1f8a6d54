// The config screen's key maps as tables: page 0 with its Open and Open3 choices and the field-map pair
// read as written, page 1 with Last, the scroll bar enabled or not and the entries' split.

#include "game/system/config/ConfigKeyMap.h"
#include "game/system/look/ScreenInput.h"

#include <gtest/gtest.h>
#include <set>

namespace
{
std::array<bool, 4> Keys(std::initializer_list<int> arrows)
{
    std::array<bool, 4> pushed{};
    for (int a : arrows)
        pushed[static_cast<std::size_t>(a)] = true;
    return pushed;
}

constexpr int L = ARROW_LEFT, R = ARROW_RIGHT, U = ARROW_UP, D = ARROW_DOWN;

struct PAGE0CASE
{
    int focused;
    std::set<int> selected; // the selected radio ids
    std::initializer_list<int> keys;
    int target;
};

TEST(ConfigKeyMap, Page0Rows)
{
    // The defaults: voices A and B on (6, 8), slow walk (10), skip unread off (13), auto skip off (15),
    // window mode (18).
    const std::set<int> defaults = {6, 8, 10, 13, 15, 18};
    const PAGE0CASE cases[] = {
        // Open3: the first of 16, 17, 18 not selected.
        {1, defaults, {U}, 16},
        {2, {6, 16}, {U}, 17},
        {3, {6, 16, 17}, {U}, 18},
        {1, defaults, {L}, KEEP_FOCUS},
        {1, defaults, {D}, KEEP_FOCUS},
        // The first pushed key in the row's order decides: on 2 LEFT before UP before RIGHT.
        {2, defaults, {R, U}, 16},
        {2, defaults, {R, L}, 1},
        {5, defaults, {L, D}, 12},
        {5, defaults, {L, U, D}, 4},
        {4, defaults, {L, D}, 23},
        // Open(a, b): b when a is selected, else a.
        {5, {12}, {D}, 13},
        {5, {13}, {D}, 12},
        {6, {6}, {R}, 7},
        {6, {7}, {R}, 12},
        {6, {7, 12}, {R}, 13},
        {6, defaults, {U}, 22},
        {6, {8}, {D}, 9},
        // 7's LEFT keeps the focus when 6 is selected, and still decides before the later keys.
        {7, {7}, {L}, 6},
        {7, {6}, {L}, KEEP_FOCUS},
        {7, {6}, {L, U}, KEEP_FOCUS},
        {8, {9}, {R}, 14},
        {8, {8, 14}, {R}, 9},
        {8, {11}, {D}, 10},
        {9, {8}, {L}, KEEP_FOCUS},
        // The field-map pair as the map reads: from 10, RIGHT goes to 11 while 10 itself is not selected.
        {10, {11}, {R}, 11},
        {10, {10}, {R}, 16},
        {10, {10, 16}, {R}, 17},
        {10, defaults, {D}, 1},
        {11, {11}, {L}, KEEP_FOCUS},
        {11, {10}, {L}, 10},
        {11, {16}, {R}, 17},
        {12, {6}, {L}, 7},
        {12, {13}, {R}, KEEP_FOCUS},
        {12, {12}, {R}, 13},
        {13, {12}, {L}, 6},
        {13, {13}, {L}, 12},
        {13, defaults, {R}, KEEP_FOCUS},
        {14, {8}, {L}, 9},
        {14, {14}, {R}, 15},
        {14, {15}, {R}, KEEP_FOCUS},
        {14, {14}, {D}, 16},
        {14, {14, 16}, {D}, 17},
        {15, {14}, {L}, 8},
        {16, {11}, {L}, 10},
        {16, {16}, {R}, 17},
        {16, {17}, {R}, 18},
        {16, {16, 17, 18}, {R}, KEEP_FOCUS},
        {16, defaults, {D}, 2},
        {17, {16}, {L}, 11},
        {17, {17}, {L}, 16},
        {17, {18}, {R}, KEEP_FOCUS},
        {17, {16}, {U}, 14},
        {18, {16}, {L}, KEEP_FOCUS},
        {18, {17}, {L}, 16},
        {18, defaults, {D}, 3},
        {18, defaults, {R}, KEEP_FOCUS},
        // The switches and sliders.
        {19, defaults, {R}, 23},
        {19, defaults, {D}, 20},
        {19, defaults, {U}, KEEP_FOCUS},
        {20, defaults, {R}, 24},
        {21, defaults, {U}, 20},
        {22, {6}, {D}, 7},
        {22, defaults, {R}, 26},
        {23, defaults, {D}, 24},
        {23, defaults, {L}, KEEP_FOCUS},
        {23, defaults, {R}, KEEP_FOCUS},
        {24, defaults, {U}, 23},
        {25, defaults, {D}, 26},
        {26, {7}, {D}, 6},
        // A part with no row.
        {30, defaults, {D}, KEEP_FOCUS},
    };
    for (const PAGE0CASE& c : cases)
    {
        SCOPED_TRACE(c.focused);
        const auto selected = [&](int id) { return c.selected.count(id) != 0; };
        EXPECT_EQ(ConfigPage0Target(c.focused, Keys(c.keys), selected), c.target);
    }
}

struct PAGE1CASE
{
    int focused;
    int entries;
    bool scroll;
    std::initializer_list<int> keys;
    int target;
};

TEST(ConfigKeyMap, Page1Rows)
{
    const PAGE1CASE cases[] = {
        // Last = 32 + c.
        {0, 10, false, {U}, 42},
        {0, 4, false, {U}, 36},
        {0, 0, false, {U}, KEEP_FOCUS},
        {0, 10, false, {R, U}, 2},
        {2, 10, false, {U}, 32},
        {2, 10, false, {R, L}, 0},
        {3, 10, false, {L}, 2},
        {3, 10, false, {R}, KEEP_FOCUS},
        // The scroll bar in the way when it reacts.
        {27, 10, false, {D}, 28},
        {27, 25, true, {D}, 29},
        {27, 10, false, {L, R}, 30},
        {27, 10, false, {L}, 33},
        {28, 10, false, {U}, 27},
        {28, 25, true, {U}, 29},
        {28, 10, false, {L}, 42},
        {28, 0, false, {L}, KEEP_FOCUS},
        {28, 10, false, {D, U}, 0},
        {28, 10, false, {R, L}, 32},
        {29, 25, true, {R}, 31},
        {29, 25, true, {L}, 33},
        {29, 25, true, {U}, KEEP_FOCUS},
        {30, 10, false, {D}, 31},
        {31, 10, false, {U}, 30},
        {32, 10, false, {D}, 3},
        {32, 10, false, {L}, KEEP_FOCUS},
        // Entries: RIGHT to 28 past the middle (33 + c / 2), else 27; UP and DOWN along the list.
        {33, 10, false, {R}, 27},
        {38, 10, false, {R}, 27},
        {39, 10, false, {R}, 28},
        {35, 5, false, {R}, 27},
        {36, 5, false, {R}, 28},
        {33, 1, false, {R}, 27},
        {33, 10, false, {U}, 33},
        {34, 10, false, {U}, 33},
        {41, 10, false, {D}, 42},
        {42, 10, false, {D}, 0},
        {35, 3, false, {D}, 0},
        {42, 10, false, {R, D}, 28},
        {42, 10, false, {L}, KEEP_FOCUS},
        // An entry that does not exist has no row.
        {40, 5, false, {D}, KEEP_FOCUS},
    };
    for (const PAGE1CASE& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.focused << " of " << c.entries);
        EXPECT_EQ(ConfigPage1Target(c.focused, Keys(c.keys), c.entries, c.scroll), c.target);
    }
}

} // namespace
