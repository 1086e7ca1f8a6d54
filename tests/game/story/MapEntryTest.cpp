/*
 * Checks how the story routine puts the hero and the characters of a map in place, and how it
 * keeps the hit map's occupancy counts in step with them. Most tests place the hero or enter a
 * map, then compare the live counts with those expected for the points where characters stand. The
 * counts are shared state that outlives a single call, so a block left behind by an earlier
 * placement shows up as a mismatch. The tests also cover refused maps, the party's place on the
 * trail, and blocks that overlap.
 */
#include "StoryFixture.h"

#include "game/field/map/FieldGeometry.h"
#include "game/field/map/HitMapFiles.h"

#include "vexa/Auxiliary/CException.h"

using Vexa::POINT2DI;

namespace storytest
{
namespace
{

// One routine goes through the maps in turn without a new game between them. Each placement
// therefore also has to clear the characters and counts of the map before it.
TEST_F(StoryTest, EveryEntryPointStandsTheHeroOnAFreeCellOfItsMap)
{
    const struct
    {
        std::vector<int> maps;
        POINT2DI point;
        int direction;
    } table[] = {{{0}, {0, 0}, 0},           {{1, 31}, {1312, 720}, 0}, {{2, 7, 10}, {1032, 384}, 3},
                 {{3, 22}, {1288, 776}, 0},  {{4, 34}, {776, 712}, 2},  {{5}, {1192, 616}, 0},
                 {{6}, {984, 1480}, 1},      {{8}, {1120, 1032}, 0},    {{9}, {400, 1184}, 2},
                 {{11, 41}, {1236, 732}, 3}, {{12}, {980, 1508}, 1},    {{13}, {1164, 732}, 0},
                 {{14}, {1316, 828}, 0},     {{15}, {708, 868}, 2},     {{16}, {876, 1564}, 1},
                 {{17}, {660, 1012}, 2},     {{18}, {684, 1076}, 2},    {{19}, {948, 1540}, 1},
                 {{20}, {668, 1636}, 1},     {{21}, {1260, 1500}, 1},   {{42}, {640, 720}, 0}};
    // Counts map numbers, not rows, because maps that share an entry point share a row: the 21
    // rows stand for 27 maps.
    int maps = 0;
    for (const auto& row : table)
        for (const int map : row.maps)
        {
            SCOPED_TRACE(map);
            ++maps;
            R().PlaceHeroAtEntry(map);
            EXPECT_EQ(R().m_MapIndex, map);
            EXPECT_EQ(R().m_Hero.m_Info.GetPoint().x, row.point.x);
            EXPECT_EQ(R().m_Hero.m_Info.GetPoint().y, row.point.y);
            EXPECT_EQ(R().m_Hero.m_Info.m_Direction, row.direction);
            EXPECT_FALSE(R().m_HitMap.GetHitMap().IsWall(Field::CellOf(row.point)));
            EXPECT_EQ(Counts(), ExpectedCounts(map, StandingPoints()));
        }
    // Every map with a hit map has an entry point.
    EXPECT_EQ(static_cast<std::size_t>(maps), Field::GetHitMapIndices().size());
}

TEST_F(StoryTest, AMapWithoutEntryPointOrHitMapChangesNothing)
{
    R().NewGame();
    R().m_StoryVariables[0] = 410;
    R().EnterMap(1);
    // The snapshot is taken on a populated map, so a call that cleared or refilled something
    // before throwing would show in the comparisons below.
    const std::vector<std::uint8_t> counts = Counts();
    const std::size_t npcs = R().m_NpcList.size();
    const POINT2DI hero = R().m_Hero.m_Info.GetPoint();
    for (const int map : {23, 30, -1, 43})
    {
        SCOPED_TRACE(map);
        // All three calls have to refuse the map before they touch the routine's state. The loop
        // does not restore anything between maps, so a partial change would also spoil the next
        // round.
        EXPECT_THROW(R().PlaceHeroAtEntry(map), Vexa::CException);
        EXPECT_THROW(R().EnterMap(map), Vexa::CException);
        EXPECT_THROW(R().PlaceHero(map, POINT2DI{100, 100}, 0), Vexa::CException);
        EXPECT_EQ(R().m_MapIndex, 1);
        EXPECT_EQ(R().m_NpcList.size(), npcs);
        EXPECT_EQ(Counts(), counts);
        EXPECT_EQ(R().m_Hero.m_Info.GetPoint().x, hero.x);
        EXPECT_EQ(R().m_Hero.m_Info.GetPoint().y, hero.y);
    }
}

TEST_F(StoryTest, APartyOfTwoStandsAgainOnEntriesFiveAndElevenBehindTheNewPoint)
{
    R().NewGame();
    R().m_Hero.AddPartyMember(8);
    R().m_Hero.AddPartyMember(3);
    // The party joined before this placement, so the members have to be moved along with the hero
    // onto the new trail. Entry 5 lies six cells of 8 behind the hero, at 1196 - 48 = 1148.
    R().PlaceHero(5, POINT2DI{1196, 620}, 2);
    const auto& party = R().m_Hero.GetParty();
    ASSERT_EQ(party.size(), 2u);
    EXPECT_EQ(party[0].m_Info.m_CharaId, 8);
    EXPECT_EQ(party[1].m_Info.m_CharaId, 3);
    const auto& trail = R().m_Hero.GetTrail();
    for (const auto& [k, entry] : {std::pair{0, 5}, std::pair{1, 11}})
    {
        EXPECT_EQ(party[k].m_Info.GetPoint().x, trail[entry].x);
        EXPECT_EQ(party[k].m_Info.GetPoint().y, trail[entry].y);
    }
    // Facing larger x, the trail lies toward smaller x.
    EXPECT_EQ(trail[5].x, 1196 - 6 * 8);
    // Party members occupy no cells.
    EXPECT_EQ(Counts(), ExpectedCounts(5, StandingPoints()));
}

TEST_F(StoryTest, EnteringAMapAgainResetsItsCharactersAndCountsFromNothing)
{
    R().NewGame();
    R().m_StoryVariables[0] = 410;
    R().EnterMap(1);
    // The conversation pair first, the wanderers last.
    std::vector<NPCINFO> records;
    R().AppendNpcsOfMap(1, records);
    ASSERT_EQ(R().m_NpcList.size(), 6u);
    ASSERT_EQ(records.size(), 6u);
    // Three changes that entering again has to undo: one character gone, one added, and one moved.
    // The move uses SetPoint alone, so the count stays at the old point, and lifting blocks from
    // the current points would leave a remainder.
    R().RemoveNpc(89);
    R().AddNpc(1100, 1100, 0, 77, 0, 0, 1, 8);
    R().m_NpcList.front().m_Info.SetPoint(POINT2DI{1204, 1204});
    R().EnterMap(1);
    std::vector<int> ids;
    for (const CCharaNpc& npc : R().m_NpcList)
        ids.push_back(npc.m_Info.m_CharaId);
    std::vector<int> table;
    for (const NPCINFO& r : records)
        table.push_back(r.charaId);
    EXPECT_EQ(ids, table);
    EXPECT_EQ((std::vector<int>{ids[0], ids[1], ids[4], ids[5]}), (std::vector<int>{89, 268, 269, 270}));
    // Character 89 heads the list again at its table position, in place of 268, which was moved to
    // 1204 while it stood first.
    EXPECT_EQ(R().m_NpcList.front().m_Info.GetPoint().x, 700);
    EXPECT_EQ(Counts(), ExpectedCounts(1, StandingPoints()));
}

TEST_F(StoryTest, OverlappingBlocksCountTwo)
{
    R().NewGame();
    R().AddNpc(1004, 1004, 0, 40, 0, 0, 1, 8);
    R().AddNpc(1020, 1004, 0, 41, 0, 0, 1, 8);
    const CQuarterMap& map = R().m_HitMap;
    // Turns a map point into an index of the row-by-row count array, with cells of 8. The point
    // (1012, 1004) is cell (126, 125), between the two characters in cells 125 and 127, so both
    // blocks cover it.
    const auto count = [&](int x, int y) { return map.GetCount((y / 8) * map.GetWidth() + x / 8); };
    EXPECT_EQ(count(1012, 1004), 2);
    EXPECT_EQ(count(996, 1004), 1);
    EXPECT_EQ(count(1036, 1004), 1);
    EXPECT_EQ(Counts(), ExpectedCounts(1, StandingPoints()));
}

} // namespace
} // namespace storytest
