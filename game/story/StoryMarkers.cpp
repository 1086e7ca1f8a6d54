// The field-select entries of the story's clock keys that have no entry written out by hand: the places
// the clock's arrival rules send the hero to, the maps its talkers stand on and the places the story
// goes to, each on its own fixed
// button, in place order, without pictures.

#include "game/story/StoryMarkers.h"

#include "game/story/CGameRoutine.h"
#include "game/story/FlowTable.h"
#include "game/story/NpcPlacement.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace
{
using MARKER = CSceneFieldSelectInput::MARKERINFO;

constexpr int STORY_KEYS[] = {109,  112,  210,  220,  230,  240,  280,  310,  320,  340,  355,  360,  380,
                              410,  420,  430,  440,  510,  530,  620,  630,  650,  720,  910,  920,  930,
                              940,  1010, 1030, 1040, 1045, 1050, 1060, 1110, 1120, 1130, 1140, 1160, 1170,
                              1210, 1220, 1230, 1240, 1250, 1260, 1310, 1320, 1330, 1410, 1430, 1510, 1640,
                              1650, 1660, 1680, 1690, 1695, 1710, 1810, 1820, 1910, 1920, 1930, 2110, 9998};
static_assert(std::size(STORY_KEYS) == 65);

// Clocks that are no key of the table, though the story leaves the hero on a field map there whose
// talks return with the exits on (clock 1150, from script 1117 on): their field select would offer
// nothing and could only be left through the menu, so they offer the places of their talkers like a key.
constexpr int UNKEYED_FIELD_CLOCKS[] = {1150};

// The places the story's routes choose at these clocks that neither the clock's arrival rules nor its
// talkers give: clock 940's rule holds for any place, and the routes take 31, 14 and 7 in turn.
constexpr STORYVISIT VISITS[] = {{940, 7}, {940, 14}, {940, 31}};

// The button of each destination: the school map's slot for the place.
struct SLOT
{
    int destination;
    int slot;
};
constexpr SLOT SLOTS[] = {{1, 4},  {2, 19},  {3, 7},  {4, 15},  {5, 6},   {6, 17}, {7, 16},  {8, 0},
                          {9, 11}, {10, 5},  {11, 8}, {12, 10}, {13, 18}, {14, 1}, {15, 14}, {16, 12},
                          {17, 2}, {18, 13}, {19, 3}, {20, 9},  {22, 23}, {31, 4}, {34, 15}, {41, 8}};

int SlotOf(int destination)
{
    for (const SLOT& s : SLOTS)
        if (s.destination == destination)
            return s.slot;
    return -1;
}

// The places of every story key, found once.
const std::map<int, std::vector<int>>& StoryPlaces()
{
    static const std::map<int, std::vector<int>> places = []
    {
        std::map<int, std::set<int>> found;
        for (const int clock : STORY_KEYS)
            found[clock];
        for (const int clock : UNKEYED_FIELD_CLOCKS)
            found[clock];
        for (int b = 0; b < Flow::BRANCH_COUNT; ++b)
            for (const Flow::ARRIVAL& a : Flow::GetBranch(b).Arrivals())
                if (a.place != Flow::ANY_PLACE && found.count(a.clock) != 0)
                    found[a.clock].insert(a.place);
        for (const STORYVISIT& v : VISITS)
            found[v.clock].insert(v.place);
        for (const Placement::TALKERPLACE& t : Placement::GetTalkerPlaces())
            if (found.count(t.clock) != 0)
                found[t.clock].insert(t.map);
        std::map<int, std::vector<int>> out;
        for (auto& [clock, set] : found)
        {
            std::vector<int>& list = out[clock];
            for (const int place : set)
                if (SlotOf(place) >= 0)
                    list.push_back(place);
            // A clock with neither rules nor talkers still offers the front yard.
            if (list.empty())
                list.push_back(1);
        }
        return out;
    }();
    return places;
}
} // namespace

const std::vector<int>& StoryMarkerKeys()
{
    static const std::vector<int> keys(std::begin(STORY_KEYS), std::end(STORY_KEYS));
    return keys;
}

const std::vector<STORYVISIT>& StoryMarkerVisits()
{
    static const std::vector<STORYVISIT> visits(std::begin(VISITS), std::end(VISITS));
    return visits;
}

bool AppendStoryMarkers(int clock, std::vector<MARKER>& out)
{
    const auto& places = StoryPlaces();
    const auto found = places.find(clock);
    if (found == places.end())
        return false;
    for (const int place : found->second)
        if (out.size() < 30)
            out.push_back(MARKER{place, SlotOf(place), 0, 0, 0});
    return true;
}
