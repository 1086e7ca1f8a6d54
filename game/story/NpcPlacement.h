#pragma once
// Who stands where on entering a map: placement tables as data rows, read by one small evaluator.
//
// A table is keyed by the story clock, compared for equality. A clock that has a case takes the case's
// rows, with the map's list for other clocks before them, after them or left out as the case says;
// every other clock takes the list for other clocks alone. A row can be present only under a condition
// on the play counts or the story variables, can take its balloon from whether a script has been played,
// and can have its character id replaced by a condition. Nothing else is read.

#include "game/story/records/NPCINFO.h"

#include <cstdint>
#include <vector>

namespace Placement
{

// The clock of a row of the list for other clocks.
inline constexpr int OTHER_CLOCKS = -1;

struct CONDITION
{
    enum OP
    {
        ALWAYS,
        NOT_PLAYED,        // script a has not been played
        PLAYED,            // script a has been played
        PLAYED_NOT_PLAYED, // script a has been played and script b has not
        VAR_EQUALS,        // story variable a equals b
        VAR_NOT_EQUALS,    // story variable a does not equal b
    };
    OP op = ALWAYS;
    int a = 0;
    int b = 0;
};

// The balloon of a row: `before` while the script's play count is 0, `after` once it has been played.
// No script (below 0): the record's own balloon.
struct BALLOON
{
    int script = -1;
    int before = 0;
    int after = 0;
};

// The character id replaced by `charaId` while the condition holds.
struct IDSWAP
{
    CONDITION when{CONDITION::OP::ALWAYS, 0, 0};
    int charaId = -1; // below 0: no replacement
};

struct ROW
{
    int map;
    int clock; // OTHER_CLOCKS for the list of other clocks
    NPCINFO record;
    CONDITION presence{};
    BALLOON balloon{};
    IDSWAP swap{};
};

struct CASE
{
    enum OTHERS
    {
        OTHERS_LEFT_OUT,
        OTHERS_BEFORE,
        OTHERS_AFTER,
    };
    int map;
    int clock;
    OTHERS others;
    bool random = false; // the drawn class of map 11 at clock 350, built in code
};

struct TABLE
{
    std::vector<CASE> cases;
    std::vector<ROW> rows;
};

// What the rows may read.
struct STORYVIEW
{
    const std::int32_t* variables;  // 400
    const std::uint8_t* playCounts; // 3000
};

// The game's tables.
const TABLE& GetGameTable();

// Where a character that can be talked to stands at a clock key: the field select of that clock offers
// the map.
struct TALKERPLACE
{
    int clock;
    int map;
    int charaId;
};
const std::vector<TALKERPLACE>& GetTalkerPlaces();

// The story's rows for every clock key of the maps with a table, added to the hand-written rows of a
// table (the characters who can be talked to, then students up to each key's count), and the places of
// the talkers.
void AppendStoryRows(TABLE& table, std::vector<TALKERPLACE>& talkerPlaces);

// Whether the map runs a placement table (1 to 20, 22, 31, 34, 41); maps 21 and 42 have fixed lists.
bool HasPlacementTable(int map);

// The records of the map at the story state, appended in order. Maps 21 and 42 append their fixed
// lists at every clock; a map without either appends nothing.
void AppendRecords(const TABLE& table, int map, const STORYVIEW& story, std::vector<NPCINFO>& out);

// The drawn class of map 11 at clock 350: a pool of seven to eleven ids cut to four at random.
void AppendRandomClass(const STORYVIEW& story, std::vector<NPCINFO>& out);

} // namespace Placement
