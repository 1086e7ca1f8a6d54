/*
 * Checks the record that opens the field select: the places it offers and the map, music,
 * characters and countdown it carries. The places follow from the clock, the play counts and the
 * story variables, so each table row gives these three and the exact list of markers, order
 * included. Make sets up the story for a row and has MakeFieldSelectInput fill the record. The
 * last test leaves the table aside and changes one routine step by step.
 */
#include "StoryFixture.h"

#include "game/story/records/CSceneFieldSelectInput.h"

#include <utility>
#include <vector>

namespace storytest
{
namespace
{

using MARKER = CSceneFieldSelectInput::MARKERINFO;

// One story state and the markers it must give. An empty list is a real expectation: no place is
// offered.
struct MARKERCASE
{
    int clock;
    std::vector<int> played;
    std::vector<std::pair<int, int>> vars;
    std::vector<MARKER> expected;
};

class FieldSelectMarkersTest : public StoryTest
{
protected:
    // The routine returns the record through an out pointer that starts out null, which is why the
    // caller asserts it before reading.
    boost::shared_ptr<CSceneFieldSelectInput> Make(const MARKERCASE& c)
    {
        NewStory(c.clock, c.played, c.vars);
        boost::shared_ptr<CSceneFieldSelectInput> input;
        R().MakeFieldSelectInput(input);
        return input;
    }
};

TEST_F(FieldSelectMarkersTest, EntriesWithTheirConditionsBothWays)
{
    // The rows come in groups by clock, with conditions switched one at a time. At 108 variable
    // 223 takes away place 12 alone, and 222 to 225 together empty the list. At 710, once 701,
    // 702, 704 and 707 are played, place 22 appears and the third value of place 1 drops from 3 to
    // 0; without 704 neither happens.
    const MARKERCASE cases[] = {
        {106, {}, {}, {{4, 7, 23, 0, 0}}},
        {108, {}, {}, {{9, 11, 28, 0, 0}, {12, 10, 25, 0, 0}, {4, 7, 12, 0, 0}, {2, 19, 0, 0, 0}}},
        {108, {}, {{222, 1}, {223, 1}, {224, 1}, {225, 1}}, {}},
        {108, {}, {{223, 1}}, {{9, 11, 28, 0, 0}, {4, 7, 12, 0, 0}, {2, 19, 0, 0, 0}}},
        {110, {}, {}, {{1, 4, 0, 1, 0}, {10, 5, 1, 0, 0}, {16, 12, 2, 0, 0}}},
        {110, {}, {{226, 1}}, {{1, 4, 0, 1, 0}, {16, 12, 2, 0, 0}}},
        // 250: V[218] not 2 and V[233] 0.
        {250,
         {},
         {},
         {{12, 10, 25, 1, 0}, {11, 8, 0, 1, 0}, {4, 15, 12, 0, 0}, {9, 11, 28, 0, 0}, {18, 13, 0, 1, 0}}},
        {250, {}, {{207, 2}, {200, 2}, {218, 2}}, {{12, 10, 25, 1, 0}, {11, 8, 0, 1, 0}}},
        {250,
         {},
         {{233, 1}, {267, 1}},
         {{12, 10, 25, 1, 0},
          {11, 8, 0, 1, 0},
          {4, 15, 12, 0, 0},
          {9, 11, 28, 0, 0},
          {13, 7, 15, 1, 0},
          {14, 1, 23, 1, 0}}},
        {250,
         {237},
         {{233, 1}, {207, 2}, {200, 2}},
         {{12, 10, 25, 1, 0}, {11, 8, 0, 1, 0}, {14, 1, 5, 1, 0}}},
        {250, {}, {{233, 1}, {234, 1}, {207, 2}, {200, 2}}, {{12, 10, 25, 1, 0}, {11, 8, 0, 1, 0}}},
        {350,
         {},
         {},
         {{20, 9, 7, 0, 0}, {12, 10, 0, 0, 0}, {1, 4, 0, 0, 0}, {18, 13, 0, 0, 0}, {11, 8, 0, 0, 0}}},
        {350,
         {},
         {{236, 1}, {239, 1}},
         {{20, 9, 7, 0, 0},
          {16, 12, 0, 0, 0},
          {12, 10, 0, 0, 0},
          {1, 4, 0, 0, 0},
          {4, 15, 0, 0, 0},
          {18, 13, 0, 0, 0},
          {11, 8, 0, 0, 0}}},
        {350, {}, {{202, 2}, {203, 2}, {211, 2}, {236, 1}, {239, 1}}, {{11, 8, 0, 0, 0}}},
        {610, {}, {}, {{34, 15, 2, 0, 0}, {41, 8, 0, 0, 0}}},
        {710, {}, {}, {{1, 4, 3, 0, 0}, {20, 18, 24, 0, 0}, {14, 1, 21, 0, 0}, {4, 15, 18, 0, 0}}},
        {710, {701, 702, 704, 707}, {}, {{1, 4, 0, 0, 0}, {22, 23, 2, 0, 0}}},
        {710, {701, 702, 707}, {}, {{1, 4, 3, 0, 0}}},
        {1420, {}, {}, {{5, 23, 0, 0, 0}, {2, 19, 0, 0, 0}}},
        {1420, {1407, 1408}, {}, {}},
        {1610, {}, {}, {{17, 2, 0, 0, 0}, {18, 13, 0, 0, 0}, {1, 4, 0, 0, 0}}},
        {1610, {}, {{244, 1}}, {{17, 2, 0, 0, 0}, {1, 4, 0, 0, 0}}},
        {1610, {}, {{243, 1}, {245, 1}}, {{18, 13, 0, 0, 0}}},
        {107, {}, {}, {}},
        {2200, {}, {}, {}},
    };
    for (const MARKERCASE& c : cases)
    {
        SCOPED_TRACE(c.clock);
        const auto input = Make(c);
        ASSERT_TRUE(input);
        // Stops on a difference in length, so that the loop cannot index past the end of either
        // list.
        ASSERT_EQ(input->m_Markers.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            // Compared on its own first because its message shows both numbers; the comparison of
            // whole markers below can only report false.
            EXPECT_EQ(input->m_Markers[i].destination, c.expected[i].destination);
            EXPECT_TRUE(input->m_Markers[i] == c.expected[i]);
        }
        // Of the clocks in this table, 610 alone sets the flag.
        EXPECT_EQ(input->m_AltPictures, c.clock == 610 ? 1 : 0);
    }
}

TEST_F(FieldSelectMarkersTest, EveryPlaceAt9999)
{
    // With no variables or play counts set, this clock offers 21 markers. Destination 8 is listed
    // twice with different second values, so a destination does not identify a marker.
    const auto input = Make({9999, {}, {}, {}});
    const int expected[][3] = {{14, 1, 23}, {15, 14, 0}, {3, 7, 17},  {18, 13, 0}, {11, 8, 0},  {17, 2, 0},
                               {19, 3, 0},  {2, 19, 0},  {1, 4, 0},   {10, 5, 0},  {12, 10, 0}, {7, 16, 0},
                               {5, 6, 0},   {16, 12, 0}, {20, 9, 0},  {8, 11, 0},  {4, 15, 0},  {6, 17, 0},
                               {13, 18, 0}, {8, 0, 0},   {22, 23, 23}};
    // Checked first, as the loop reads both lists by the same index.
    ASSERT_EQ(input->m_Markers.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_TRUE(input->m_Markers[i] == (MARKER{expected[i][0], expected[i][1], expected[i][2], 0, 0}))
            << i;
}

TEST_F(FieldSelectMarkersTest, MapMusicCharactersAndCountdown)
{
    R().NewGame();
    R().PlaceHero(5, Vexa::POINT2DI{600, 600}, 0);
    R().EnterMap(5);
    R().m_StoryVariables[0] = 107; // no markers
    // Variable 220 reaches the record as its countdown, first 3 and later -1.
    R().m_StoryVariables[220] = 3;
    boost::shared_ptr<CSceneFieldSelectInput> input;
    R().MakeFieldSelectInput(input);
    EXPECT_TRUE(input->m_Markers.empty());
    EXPECT_EQ(input->m_MapIndex, 5);
    EXPECT_EQ(input->m_BGMNo, 57);
    // The hero's 0 comes first. Party members follow in the order they joined, so 12 stays before
    // 4 further down.
    EXPECT_EQ(input->m_CharaIds, (std::vector<int>{0}));
    EXPECT_EQ(input->m_FieldCountdown, 3);

    R().m_Hero.AddPartyMember(12);
    R().m_Hero.AddPartyMember(4);
    R().m_StoryVariables[0] = 610;
    R().m_StoryVariables[220] = -1;
    // The pointer still holds the first record, so the checks below pass only if this call puts
    // the new state in it. Music 53 instead of 57 follows the clock from 107 to 610.
    R().MakeFieldSelectInput(input);
    EXPECT_EQ(input->m_CharaIds, (std::vector<int>{0, 12, 4}));
    EXPECT_EQ(input->m_BGMNo, 53);
    EXPECT_EQ(input->m_FieldCountdown, -1);
    EXPECT_EQ(input->m_AltPictures, 1);
}

} // namespace
} // namespace storytest
