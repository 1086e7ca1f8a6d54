/*
 * Checks what a single frame on the field sets off: leaving by an exit, meeting a character, being
 * seen by a guard or reaching an event of the clock. A test places the hero and characters, sets
 * story variables and calls Frame, which runs UpdateField and turns the pending scene into one
 * number. Distances and sight ranges are tried on both sides of their limits. The map, the
 * character list and the variables live in the routine and carry over between frames, so tests
 * clear what they no longer want.
 */
#include "StoryFixture.h"

#include "game/field/map/FieldGeometry.h"

#include <optional>

using Vexa::POINT2DI;

namespace storytest
{
namespace
{

class FieldEventsTest : public StoryTest
{
protected:
    FieldEventsTest()
    {
        R().NewGame();
        R().PlaceHero(5, POINT2DI{600, 600}, 0);
        R().EnterMap(5);
        // Cleared after EnterMap, so that characters the entry may have placed cannot set anything
        // off.
        R().m_NpcList.clear();
        R().m_StoryVariables[0] = 1;
    }

    void Stand(int charaId, int x, int y, int direction = 0)
    {
        R().AddNpc(x, y, 0, charaId, 0, direction, 0, 8);
    }
    void HeroAt(int x, int y) { R().m_Hero.Place(POINT2DI{x, y}, 0); }
    // The script pending after one frame, -1 for none, -2 for the field select.
    int Frame()
    {
        // A scene left pending by an earlier frame would otherwise be read as the result of this
        // one.
        R().m_NextScene.reset();
        R().UpdateField();
        if (!R().m_NextScene)
            return -1;
        if (R().m_NextScene->m_Kind == NextSceneInfo::KIND_FIELDSELECT)
            return -2;
        // The cast is unchecked: a pending scene of another kind than the field select is taken to
        // be a script.
        return static_cast<const NextSceneADVMode&>(*R().m_NextScene).m_ScriptNo;
    }
    // An exit cell of the current hit map with walkable ground, as a map point at the cell's centre.
    std::optional<POINT2DI> ExitPoint() const
    {
        const CQuarterMapFile& file = m_Routine->m_HitMap.GetHitMap();
        // Cells are 8 units wide, so cell (3, 2) gives the point (28, 20). The result is empty if
        // no exit cell is free of a wall.
        for (int y = 0; y < file.GetHeight(); ++y)
            for (int x = 0; x < file.GetWidth(); ++x)
                if (file.IsExit(POINT2DI{x, y}) && !file.IsWall(POINT2DI{x, y}))
                    return POINT2DI{x * 8 + 4, y * 8 + 4};
        return std::nullopt;
    }
};

TEST_F(FieldEventsTest, ExitRuleNeedsExitsAWalkOrderAndAnIdleHero)
{
    std::optional<POINT2DI> exit;
    // Stops at the first map with a usable exit and stays on it, so the rows below run there.
    for (int map = 1; map <= 22 && !exit; ++map)
    {
        R().PlaceHero(map, POINT2DI{0, 0}, 0);
        R().EnterMap(map);
        exit = ExitPoint();
    }
    ASSERT_TRUE(exit) << "no demo hit map has an exit cell";
    const struct
    {
        int exits, moved;
        bool walking;
        int expected;
    } cases[] = {{1, 1, false, -2}, {0, 1, false, -1}, {1, 0, false, -1}, {1, 1, true, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.exits << c.moved << c.walking);
        // A fresh entry, so that the walkability map counts the hero where he stands.
        R().PlaceHero(R().m_MapIndex, *exit, 0);
        // The loop ends because each pass removes the character at the front by its id.
        while (!R().m_NpcList.empty())
            R().RemoveNpc(R().m_NpcList.front().m_Info.m_CharaId);
        // Turns to direction 1 in its first frame.
        R().AddNpc(exit->x + 64, exit->y, 0, 7, 0, 0, 4, 8);
        R().m_ExitsEnabled = static_cast<std::uint8_t>(c.exits);
        R().m_HeroMoved = static_cast<std::uint8_t>(c.moved);
        if (c.walking)
        {
            R().m_Hero.WalkTo(POINT2DI{exit->x + 8, exit->y});
            // Without this check a refused walk order would leave the hero idle and the last row
            // would test nothing.
            ASSERT_NE(R().m_Hero.GetWalkMode(), CCharaHero::WALKMODE_IDLE);
        }
        EXPECT_EQ(Frame(), c.expected);
        // The character is a probe: it keeps direction 0 when the exit is taken, so the frame
        // ended before the characters moved; otherwise it has turned to 1.
        EXPECT_EQ(R().m_NpcList.back().m_Info.m_Direction, c.expected == -2 ? 0 : 1);
        if (c.expected == -2)
        {
            EXPECT_EQ(R().m_Hero.m_Info.GetPoint().x, exit->x);
            EXPECT_EQ(R().m_Hero.m_Info.GetPoint().y, exit->y);
        }
    }
}

TEST_F(FieldEventsTest, HeroCellTruncatesTowardZero)
{
    // -7 / 8 is 0 in C++, where rounding down would give -1; likewise -9 / 8 is -1 and not -2.
    EXPECT_EQ(Field::CellOf(POINT2DI{-7, 3}).x, 0);
    EXPECT_EQ(Field::CellOf(POINT2DI{-7, 3}).y, 0);
    EXPECT_EQ(Field::CellOf(POINT2DI{-9, 15}).x, -1);
}

TEST_F(FieldEventsTest, Variable241EventWithinThirtyTwo)
{
    HeroAt(600, 600);
    const int scripts[] = {404, 405, 423, 407, 408, 425};
    for (int value = 0; value <= 7; ++value)
        for (const int dx : {32, 33})
        {
            SCOPED_TRACE(testing::Message() << value << " at " << dx);
            R().m_NpcList.clear();
            Stand(5, 600 + dx, 600);
            R().m_StoryVariables[241] = value;
            // The limit itself counts: 32 * 32 = 1024 fires, 33 * 33 = 1089 does not. Value 3
            // reads scripts[2], which is 423; 0 and 7 have no script.
            const bool fires = dx == 32 && value >= 1 && value <= 6;
            EXPECT_EQ(Frame(), fires ? scripts[value - 1] : -1);
        }
    // Diagonal: 24*24 + 24*24 = 1152 > 1024.
    R().m_NpcList.clear();
    Stand(5, 624, 624);
    R().m_StoryVariables[241] = 1;
    EXPECT_EQ(Frame(), -1);
}

TEST_F(FieldEventsTest, GuardsSightRectangles)
{
    const struct
    {
        // The guard stands at (400, 400) and the rows sit on the edges of what he sees. Direction
        // 1 reaches up to y 100 but not 99 and includes x 350 but not 450; direction 2 includes x
        // 799 but not 800; direction 4 sees neither point.
        int direction, hx, hy;
        bool seen;
    } cases[] = {
        {1, 420, 100, true},  {1, 350, 200, true},  {1, 420, 99, false},  {1, 450, 200, false},
        {1, 420, 400, false}, {3, 420, 799, true},  {3, 420, 800, false}, {3, 350, 400, true},
        {0, 0, 350, true},    {0, -1, 350, false},  {0, 399, 449, true},  {0, 399, 450, false},
        {2, 400, 350, true},  {2, 799, 400, true},  {2, 800, 400, false}, {2, 500, 349, false},
        {4, 380, 400, false}, {4, 420, 100, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction << " (" << c.hx << ", " << c.hy << ")");
        CHARAINFO guard;
        guard.SetPoint(POINT2DI{400, 400});
        guard.m_Direction = c.direction;
        EXPECT_EQ(CGameRoutineImpl::InSight(guard, POINT2DI{c.hx, c.hy}), c.seen);
    }
}

TEST_F(FieldEventsTest, GuardsWatchThroughTheFrame)
{
    R().m_StoryVariables[256] = 1;
    HeroAt(600, 500);
    Stand(260, 600, 600, 4); // no sight; near only within 32
    EXPECT_EQ(Frame(), -1);
    // Now 30 away instead of 100, so nearness alone is enough although direction 4 sees nothing.
    HeroAt(600, 570);
    EXPECT_EQ(Frame(), 428);
    HeroAt(600, 300);
    R().m_NpcList.clear();
    // The hero is 300 above, the farthest that direction 1 reaches in the table of sight
    // rectangles.
    Stand(261, 600, 600, 1);
    EXPECT_EQ(Frame(), 428);
    R().m_StoryVariables[256] = 0;
    EXPECT_EQ(Frame(), -1);
    // Characters not on the watch list see nothing.
    R().m_StoryVariables[256] = 1;
    R().m_NpcList.clear();
    // Same place and direction as 261 before, so only the id makes the difference.
    Stand(257, 600, 600, 1);
    EXPECT_EQ(Frame(), -1);
}

TEST_F(FieldEventsTest, ClockEventsAndTheLastStoredWins)
{
    HeroAt(600, 600);
    // Clock 640: character 103 near and the event of variable 241 due: the clock's event is stored last.
    R().m_StoryVariables[0] = 640;
    R().m_StoryVariables[241] = 1;
    Stand(5, 620, 600);
    // 64 away is still near for this event, 65 is not. Character 5, 20 away, would give 404 on its
    // own.
    Stand(103, 600, 664);
    EXPECT_EQ(Frame(), 615);
    R().m_NpcList.clear();
    Stand(103, 600, 665);
    EXPECT_EQ(Frame(), -1);

    const struct
    {
        // Map, character and variable 261 each matter: at 1610 character 208 counts on map 1 but
        // not on 5, and at 930 character 130 with 261 at 1 gives 909 while 132 with 0 gives 914.
        int clock, map, chara, v261, expected;
    } cases[] = {
        {1610, 1, 208, 0, 1603}, {1610, 17, 214, 0, 1601}, {1610, 18, 211, 0, 1602}, {1610, 5, 208, 0, -1},
        {1610, 1, 207, 0, -1},   {640, 5, 100, 0, 615},    {640, 5, 107, 0, 615},    {640, 5, 108, 0, -1},
        {930, 5, 130, 1, 909},   {930, 5, 132, 0, 914},    {930, 5, 133, 1, -1},     {931, 5, 130, 1, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.clock << " map " << c.map << " chara " << c.chara);
        // Still 1 from above; zeroed so that only the clock's events are left.
        R().m_StoryVariables[241] = 0;
        R().m_StoryVariables[0] = c.clock;
        R().m_StoryVariables[261] = c.v261;
        // Changes the index alone. No map is entered, so the characters and the hit map stay as
        // they are.
        R().m_MapIndex = c.map;
        R().m_NpcList.clear();
        Stand(c.chara, 600 + 64, 600);
        EXPECT_EQ(Frame(), c.expected);
    }
}

} // namespace
} // namespace storytest
