// The climber and the building's hazards without an application: the moves landing on the grid for
// every animation length, the respawn point, the top, the hit boxes, the windows' timing, the water's
// single hit, the wall rows, cracks and the rock, the fall schedules, the cloud trigger and the pick of
// a window to open.

#include "game/minigame/climber/CSceneClimber.h"

#include "vexa/Auxiliary/Random.h"

#include <gtest/gtest.h>
#include <set>

namespace
{

// Runs the climber until he stands again (or a frame limit); the frames spent.
int RunUntilIdle(CClimber& c, CClimbView& view, int length, int limit = 1000)
{
    // Steps at least once, so a call made while he already stands still runs one frame. A fall
    // counts as not idle too: after KnockOff the loop runs through the fall and the respawn. If he
    // never stands again, the result equals limit.
    int frames = 0;
    do
    {
        c.Step(view, length);
        ++frames;
    } while (c.m_State != CLIMBERSTATE_IDLE && frames < limit);
    return frames;
}

TEST(ClimberMoves, EveryLengthEntersInFiveStepsAndMovesLandOnTheGrid)
{
    // Length 0 stands for no animation and is expected to behave like length 1, one frame for a
    // whole step, hence the max below.
    for (const int length : {10, 12, 20, 30, 36, 0})
    {
        SCOPED_TRACE(length);
        const int L = std::max(1, length);
        CClimbView view;
        CClimber c;
        float lowestAfterStart = 1e9f;
        int frames = 0;
        while (c.m_State == CLIMBERSTATE_ENTER && frames < 1000)
        {
            c.Step(view, length);
            ++frames;
            // Checks the height at step boundaries: with length 20, frame 40 is two steps in and y
            // is -50. The fifth boundary is left out because the state has already changed to idle
            // there, and the exact check of 100 after the loop covers it.
            if (frames % L == 0 && c.m_State == CLIMBERSTATE_ENTER)
            {
                EXPECT_FLOAT_EQ(c.m_Y, -150.0f + 50.0f * static_cast<float>(frames / L));
            }
            lowestAfterStart = std::min(lowestAfterStart, c.m_Y);
        }
        EXPECT_EQ(frames, 5 * L) << "five steps of 50";
        EXPECT_EQ(c.m_Y, 100.0f);
        EXPECT_EQ(c.m_State, CLIMBERSTATE_IDLE);
        EXPECT_TRUE(c.m_Hand) << "flipped five times";
        EXPECT_EQ(view.m_Height, 0.0f) << "the view does not follow the climb-in";

        c.Command(CClimber::SIDE_UP);
        EXPECT_EQ(RunUntilIdle(c, view, length), L);
        EXPECT_EQ(c.m_Y, 150.0f);
        // Screen y is 600 + height - y. At y 100 and height 0 that is 500, so the view rises by
        // the full 50 along with him.
        EXPECT_NEAR(view.m_Height, 50.0f, 1e-3f) << "screen y 500 or less: the view follows";
        c.Command(CClimber::SIDE_RIGHT);
        EXPECT_EQ(RunUntilIdle(c, view, length), L);
        EXPECT_EQ(c.m_Column, 4);
        EXPECT_EQ(c.m_X, 520.0f);
        // Columns are 80 apart, from 200 at column 0 to 520 at column 4. The exact comparison
        // after four steps back fails if rounding builds up: 80 / 12 has no exact float value, so
        // the end of a move has to land on the column itself and not on a sum of frame steps.
        for (int i = 0; i < 4; ++i)
        {
            c.Command(CClimber::SIDE_LEFT);
            RunUntilIdle(c, view, length);
        }
        EXPECT_EQ(c.m_Column, 0);
        EXPECT_EQ(c.m_X, 200.0f) << "no drift off the grid";
    }
}

TEST(ClimberMoves, TheViewFollowsOnlyHighOnTheScreenAndStopsAt3000)
{
    struct CASE
    {
        float height, y, heightAfter;
    };
    // At length 20 a climb is 2.5 per frame. From height 1000 and y 1090 the screen y starts at
    // 510 and reaches 500 on the fourth frame, so the view follows for 17 of the 20 frames: 17 *
    // 2.5 = 42.5. From 2990 a full follow would give 3040, which the limit cuts to 3000.
    const CASE cases[] = {
        {0, 0, 0},             // screen y 600 and below 500 all along: no follow
        {0, 100, 50},          // at 500 from the first frame
        {2990, 3090, 3000},    // stops at the goal height
        {3000, 3100, 3000},    // already there
        {1000, 1090, 1042.5f}, // follows from the frame the screen y reaches 500 (the fourth)
    };
    for (const CASE& k : cases)
    {
        SCOPED_TRACE(k.y);
        CClimbView view;
        view.m_Height = k.height;
        CClimber c;
        // The state is set by hand to skip the climb-in, which would move him away from the y
        // under test.
        c.m_State = CLIMBERSTATE_IDLE;
        c.m_Y = k.y;
        c.Command(CClimber::SIDE_UP);
        RunUntilIdle(c, view, 20);
        EXPECT_NEAR(view.m_Height, k.heightAfter, 1e-3f);
        EXPECT_LE(view.m_Height, 3000.0f);
        EXPECT_EQ(c.m_Y, k.y + 50.0f);
    }
}

TEST(ClimberMoves, AtTopOnlyOnceTheViewHasStoppedAndTheClimbCommandIsThenIgnored)
{
    struct CASE
    {
        float height, y;
        bool atTop;
    };
    // h + 359.6 <= y after the step: 3400 is at the top at h 3000, 3350 is not.
    const CASE cases[] = {{3000, 3350, true}, {3000, 3300, false}, {2900, 3350, false}};
    // The third case isolates the view's own condition: it follows to 2950, and 2950 + 359.6 is
    // below his final 3400, yet he is not at the top because the view has not reached 3000.
    for (const CASE& k : cases)
    {
        CClimbView view;
        view.m_Height = k.height;
        CClimber c;
        c.m_State = CLIMBERSTATE_IDLE;
        c.m_Y = k.y;
        c.Command(CClimber::SIDE_UP);
        RunUntilIdle(c, view, 20);
        EXPECT_EQ(c.m_AtTop, k.atTop) << k.height << " " << k.y;
    }
    CClimbView view;
    CClimber c;
    c.m_State = CLIMBERSTATE_IDLE;
    c.m_AtTop = true;
    c.m_Y = 3400;
    // A value far from m_Y, so that a climb command which wrote the respawn point would show up as
    // 3400.
    c.m_SavedY = 1;
    c.Command(CClimber::SIDE_UP);
    EXPECT_EQ(c.m_State, CLIMBERSTATE_IDLE);
    EXPECT_EQ(c.m_SavedY, 1.0f) << "an ignored climb sets no respawn point";
    c.Command(CClimber::SIDE_LEFT);
    EXPECT_EQ(c.m_State, CLIMBERSTATE_TRAVERSE) << "sideways is still allowed";
}

TEST(ClimberRespawn, CommandsAndKnockOffsSetTheRespawnPoint)
{
    struct CASE
    {
        int column, side;
        bool moves;
    };
    // Columns run from 0 to 5. A step outward from either end is refused, while the same step from
    // one column further in is carried out.
    const CASE cases[] = {{0, CClimber::SIDE_LEFT, false},
                          {5, CClimber::SIDE_RIGHT, false},
                          {1, CClimber::SIDE_LEFT, true},
                          {4, CClimber::SIDE_RIGHT, true},
                          {2, CClimber::SIDE_UP, true}};
    for (const CASE& k : cases)
    {
        CClimber c;
        c.m_State = CLIMBERSTATE_IDLE;
        c.m_Column = k.column;
        c.m_X = climber::ColumnX(k.column);
        c.m_Y = 700;
        // Zero differs from the position in each case, so the checks below can tell a respawn
        // point written by Command from one left over.
        c.m_SavedX = c.m_SavedY = 0;
        c.Command(k.side);
        EXPECT_EQ(c.m_State != CLIMBERSTATE_IDLE, k.moves) << k.column << " " << k.side;
        EXPECT_EQ(c.m_SavedX, c.m_X) << "the respawn point is set even without a move";
        EXPECT_EQ(c.m_SavedY, 700.0f);
    }
    // A hit during a move sends him back to where the move began, a hit while standing to where he is.
    for (const int side : {CClimber::SIDE_UP, CClimber::SIDE_RIGHT, -1})
    {
        CClimbView view;
        CClimber c;
        c.m_State = CLIMBERSTATE_IDLE;
        c.m_Y = 300;
        // A stale respawn point, different from where he is. Both Command and a knock-off while
        // standing have to replace it, or he would come back at 200, 100.
        c.m_SavedX = 200;
        c.m_SavedY = 100;
        // Side -1 gives no command, so he is hit while standing and KnockOff itself has to save
        // the position.
        if (side >= 0)
            c.Command(side);
        for (int i = 0; i < 7; ++i)
            c.Step(view, 20);
        // Seven frames into a 20 frame move he is between grid points: a climb has reached y
        // 317.5, a step right x 468. He falls from there, but must come back at 440, 300.
        const float hitX = c.m_X, hitY = c.m_Y;
        c.KnockOff(1);
        EXPECT_EQ(c.m_State, CLIMBERSTATE_FALL);
        EXPECT_EQ(c.m_FallX, hitX);
        int frames = RunUntilIdle(c, view, 20);
        EXPECT_LT(frames, 1000);
        EXPECT_EQ(c.m_Lives, 2);
        // Leaving the screen puts him in the respawn state and not yet in idle, so the helper runs
        // one more step, and that step has already counted 180 down to 179.
        EXPECT_EQ(c.m_Invulnerable, 179) << "180 set on the frame he left the screen";
        EXPECT_EQ(c.m_X, side >= 0 ? 440.0f : hitX) << side;
        EXPECT_EQ(c.m_Y, side >= 0 ? 300.0f : hitY) << side;
        // The column has to go back together with x. If it stayed at 4 after a broken-off step
        // right, the next sideways move would start from the wrong column.
        EXPECT_EQ(c.m_Column, 3);
    }
}

TEST(ClimberRespawn, TheThirdFallLeavesHimOut)
{
    CClimbView view;
    CClimber c;
    c.m_State = CLIMBERSTATE_IDLE;
    c.m_Y = 100;
    // The knock-offs follow one another while m_Invulnerable is still running, and a life is
    // expected to go each time: KnockOff does not look at that counter itself.
    for (int life = 2; life >= 0; --life)
    {
        c.KnockOff(0);
        for (int i = 0; i < 200 && c.m_State == CLIMBERSTATE_FALL; ++i)
            c.Step(view, 20);
        EXPECT_EQ(c.m_Lives, life);
        EXPECT_EQ(c.m_State, life > 0 ? CLIMBERSTATE_RESPAWN : CLIMBERSTATE_OUT);
        // Takes him from respawn to idle before the next knock-off. On the last pass he is already
        // out, and the step shows that he stays out.
        c.Step(view, 20);
    }
    EXPECT_EQ(c.m_State, CLIMBERSTATE_OUT);
}

TEST(ClimberHitBoxes, HeadHandAndBodyAroundTheFeet)
{
    CClimber c;
    c.m_State = CLIMBERSTATE_IDLE;
    c.m_X = 440;
    c.m_Y = 100;
    c.m_Hand = false;
    // The boxes are offsets from the feet at 440, 100: the head begins at x - 10 and y + 83, the
    // body at x - 17.6 and y + 22.4.
    const Vexa::RECT2DF head = c.GetHitBox(CClimber::HITBOX_HEAD);
    EXPECT_FLOAT_EQ(head.x, 430);
    EXPECT_FLOAT_EQ(head.y, 183);
    EXPECT_FLOAT_EQ(head.w, 20);
    const Vexa::RECT2DF body = c.GetHitBox(CClimber::HITBOX_BODY);
    EXPECT_FLOAT_EQ(body.x, 422.4f);
    EXPECT_FLOAT_EQ(body.y, 122.4f);
    EXPECT_FLOAT_EQ(body.h, 64);
    // With m_Hand false the hand box spans 459 to 461, with m_Hand true 419 to 421. Its middle is
    // thus 20 to the right or left of his x.
    const Vexa::RECT2DF right = c.GetHitBox(CClimber::HITBOX_HAND);
    EXPECT_FLOAT_EQ(right.x, 459);
    EXPECT_FLOAT_EQ(right.y, 153.4f);
    EXPECT_FLOAT_EQ(right.w, 2);
    c.m_Hand = true;
    EXPECT_FLOAT_EQ(c.GetHitBox(CClimber::HITBOX_HAND).x, 419);
    // While climbing the hand stays at the saved position; a traverse uses where he is.
    c.Command(CClimber::SIDE_UP);
    // Command saved y 100, and 140 is set by hand to stand for a climb in progress. The box is
    // then at 100 + 53.4 = 153.4, and in a traverse at 140 + 53.4 = 193.4.
    c.m_Y = 140;
    EXPECT_FLOAT_EQ(c.GetHitBox(CClimber::HITBOX_HAND).y, 153.4f);
    c.m_State = CLIMBERSTATE_TRAVERSE;
    EXPECT_FLOAT_EQ(c.GetHitBox(CClimber::HITBOX_HAND).y, 193.4f);
}

TEST(ClimberHazards, RectanglesOverlapWhenTheyTouch)
{
    using climber::Overlaps;
    // Touching edges count as an overlap, even where the rectangles share a single corner as at
    // 10, 10. A gap of 0.01 is enough to separate them.
    const Vexa::RECT2DF a{0, 0, 10, 10};
    EXPECT_TRUE(Overlaps(a, {10, 10, 5, 5}));
    EXPECT_TRUE(Overlaps(a, {-5, 3, 5, 1}));
    EXPECT_FALSE(Overlaps(a, {10.01f, 0, 5, 5}));
    EXPECT_FALSE(Overlaps(a, {0, -6, 5, 5}));
    EXPECT_TRUE(Overlaps(a, {2, 2, 1, 1}));
}

TEST(ClimberWindows, RattleOpenHoldAndCloseFrameByFrame)
{
    CCasement w;
    w.m_State = CASEMENTSTATE_RATTLE;
    w.m_Hold = 3;
    std::vector<int> opens;
    // The window stays in the rattle state for 60 updates and opens on the 61st. The opening after
    // update f is at index f - 1, so opens[3] belongs to count 4, the first flip.
    for (int f = 1; f <= 61; ++f)
    {
        w.Update();
        opens.push_back(w.m_Open);
        if (f < 61)
        {
            EXPECT_EQ(w.m_State, CASEMENTSTATE_RATTLE) << f;
        }
    }
    // XOR 3 on counts 4, 8, ..., 28: seven flips leave it at 3.
    EXPECT_EQ(opens[2], 0);
    EXPECT_EQ(opens[3], 3);
    EXPECT_EQ(opens[7], 0);
    EXPECT_EQ(opens[27], 3);
    EXPECT_EQ(opens[40], 3);
    EXPECT_EQ(w.m_State, CASEMENTSTATE_OPEN);
    // The rattle left the pane at 3, so 47 updates of one unit bring it to 50. The three after
    // that use up m_Hold, and one more update is needed to change to closing.
    for (int f = 0; f < 47; ++f)
        w.Update();
    EXPECT_EQ(w.m_Open, 50);
    for (int f = 0; f < 3; ++f)
        w.Update();
    EXPECT_EQ(w.m_Hold, 0);
    EXPECT_EQ(w.m_State, CASEMENTSTATE_OPEN);
    w.Update();
    EXPECT_EQ(w.m_State, CASEMENTSTATE_CLOSE);
    for (int f = 0; f < 50; ++f)
        w.Update();
    EXPECT_EQ(w.m_Open, 0);
    // Reaching 0 does not close the window yet: the state changes on the update after it, just as
    // it did at the end of the hold.
    w.Update();
    EXPECT_EQ(w.m_State, CASEMENTSTATE_CLOSED);
    // The hit needs the pane raised more than 25.
    CCasementManager m;
    m.AddRow(0);
    // The hand lies around x 200, the first column, and 20 above the row's y of 30. Its position
    // already fits, so the opening alone decides between 25 and 26.
    const Vexa::RECT2DF hand{199, 50, 2, 2};
    m.m_Windows.front()->m_Open = 25;
    EXPECT_FALSE(m.IsHit(hand));
    m.m_Windows.front()->m_Open = 26;
    EXPECT_TRUE(m.IsHit(hand));
}

TEST(ClimberWindows, WaterHitsOnlyAfterFrame150AndOnce)
{
    CCasementManager m;
    m.AddWater(200, 66);
    // A reference to the object held by the list. The manager's Update at the end of this test
    // removes it, so water must not be read after that call.
    CWater& water = *m.m_Water.front();
    EXPECT_EQ(water.m_StreamY, 51.0f);
    for (int f = 1; f <= 149; ++f)
        water.Update();
    EXPECT_EQ(water.m_Angle, 180.0f) << "tipped over in 20 frames of 9 degrees";
    EXPECT_EQ(water.m_Alpha, 255.0f);
    water.Update(); // frame 150: pouring, but no hit yet
    const Vexa::RECT2DF head{195, water.m_StreamY, 10, 2};
    EXPECT_FALSE(m.IsWaterHit(head));
    // The head box is built again from the new m_StreamY, so that a change in the stream's
    // position cannot be the reason for a hit or a miss. The frame count is what differs.
    water.Update(); // 151
    const Vexa::RECT2DF head2{195, water.m_StreamY, 10, 2};
    EXPECT_TRUE(m.IsWaterHit(head2));
    EXPECT_FALSE(m.IsWaterHit(head2)) << "one hit per water";
    // Erased from frame 210 once it has hit.
    CClimbView view;
    // A new manager would build its grid on the first Update. Setting the running state by hand
    // skips that.
    m.m_State = CCasementManager::RUNNING;
    m.m_FrameCount = 1; // no opening this frame
    // Stops one frame short, so that the manager's own Update brings the water to frame 210 and
    // then drops it.
    while (water.m_FrameCount < 209)
        water.Update();
    m.Update(view);
    EXPECT_TRUE(m.m_Water.empty());
}

TEST(ClimberWindows, GridBuildAndRowReplacementWithGoalWindows)
{
    CClimbView view;
    CCasementManager m;
    m.Update(view);
    // Four rows of six windows.
    EXPECT_EQ(m.m_Windows.size(), 24u);
    EXPECT_EQ(view.m_RowsBuilt, 4);
    EXPECT_EQ(m.m_State, CCasementManager::WAITING);
    m.Start();
    struct CASE
    {
        int rowsBuilt;
        bool goal;
    };
    // m_RowsBuilt is also the index of the next row. Up to 16 the new row has six windows, from 17
    // on it is a single goal window.
    for (const CASE& k : {CASE{4, false}, CASE{16, false}, CASE{17, true}, CASE{18, true}})
    {
        CClimbView v;
        v.m_RowsBuilt = k.rowsBuilt;
        CCasementManager g;
        g.Start();
        g.m_FrameCount = 1; // no opening
        for (int r = 0; r < 2; ++r)
            g.AddRow(r);
        v.m_Height = 175; // row 0 (y 30) is at screen 745: 145 below the edge
        g.Update(v);
        EXPECT_EQ(v.m_RowsBuilt, k.rowsBuilt + 1);
        // Two rows make 12 windows. The bottom row goes, leaving six, and the new row adds six for
        // 12 or one goal window for 7.
        EXPECT_EQ(g.m_Windows.size(), k.goal ? 7u : 12u);
        EXPECT_EQ(g.m_Windows.back()->m_State == CASEMENTSTATE_GOAL, k.goal);
        EXPECT_EQ(g.m_Windows.back()->m_Y, climber::RowY(k.rowsBuilt));
        // The hand is placed far above the building, so its height cannot be what prevents the
        // goal.
        EXPECT_EQ(g.IsGoal(v, {0, 1e6f, 2, 2}), k.goal && k.rowsBuilt + 1 >= 18);
    }
}

TEST(ClimberWindows, TheOldestRowIsNeverPickedAndSixWindowsSkipThePick)
{
    std::set<int> picked;
    // Many seeds are needed because a call opens one window at most. With 12 windows in two rows,
    // indices 0 to 5 are the oldest row, so a smallest index of 6 and six different ones mean
    // exactly 6 to 11.
    for (unsigned seed = 1; seed <= 300; ++seed)
    {
        Vexa::SeedRandom(seed);
        CClimbView view;
        CCasementManager m;
        m.AddRow(0);
        m.AddRow(1);
        m.OpenRandomWindow(view); // frame count 0
        int index = 0;
        for (const auto& w : m.m_Windows)
        {
            if (w->m_State == CASEMENTSTATE_RATTLE)
                picked.insert(index);
            ++index;
        }
    }
    EXPECT_EQ(*picked.begin(), 6);
    EXPECT_EQ(picked.size(), 6u) << "every window above the bottom row";
    // A list of six windows: no pick and no draw.
    Vexa::SeedRandom(7);
    // The first word after seeding serves as a probe: if OpenRandomWindow drew anything, the word
    // read after it would be a later one of the sequence.
    const unsigned first = Vexa::GetRandom32();
    Vexa::SeedRandom(7);
    CClimbView view;
    CCasementManager m;
    m.AddRow(0);
    m.OpenRandomWindow(view);
    EXPECT_EQ(Vexa::GetRandom32(), first);
    for (const auto& w : m.m_Windows)
        EXPECT_EQ(w->m_State, CASEMENTSTATE_CLOSED);
}

TEST(ClimberWindows, OpeningPeriodByRowsBuilt)
{
    // The values sit on both sides of the two changes: 6 and 7 rows for 70 to 90, 12 and 13 rows
    // for 90 to 100.
    const int cases[][2] = {{4, 70}, {6, 70}, {7, 90}, {12, 90}, {13, 100}, {19, 100}};
    for (const auto& k : cases)
        EXPECT_EQ(CCasementManager::OpeningPeriod(k[0]), k[1]) << k[0];
}

TEST(ClimberWalls, RowsHoldZeroToTwoPatchesNeverTwiceOnOneSlot)
{
    std::set<std::size_t> counts;
    for (unsigned seed = 1; seed <= 1000; ++seed)
    {
        Vexa::SeedRandom(seed);
        CWallManager m;
        m.AddRow(2);
        ASSERT_LE(m.m_Walls.size(), 2u);
        counts.insert(m.m_Walls.size());
        if (m.m_Walls.size() == 2)
        {
            EXPECT_NE(m.m_Walls.front()->m_X, m.m_Walls.back()->m_X) << seed;
        }
        // A row's patches are at 198 + 200 * row, which is 598 for row 2.
        for (const auto& w : m.m_Walls)
            EXPECT_EQ(w->m_Y, 598.0f);
    }
    EXPECT_EQ(counts, (std::set<std::size_t>{0, 1, 2}));
}

TEST(ClimberWalls, BuildRowsOneAndThreeThenSkipEveryThirdRow)
{
    // A row can come out empty for a given seed, so the rows are gathered over all the seeds
    // before they are compared. The row number is worked back from y: 998 gives 4.
    std::set<int> rowsWithWalls;
    for (unsigned seed = 1; seed <= 200; ++seed)
    {
        Vexa::SeedRandom(seed);
        CClimbView view;
        CWallManager m;
        m.Update(view);
        EXPECT_EQ(m.m_RowCounter, 4);
        for (const auto& w : m.m_Walls)
            rowsWithWalls.insert(static_cast<int>((w->m_Y - 198.0f) / 200.0f));
        view.m_RowsBuilt = 18;
        // Patches that leave the screen would be missing from the count of rows, so the view is
        // put far below the building.
        view.m_Height = -1e6f; // nothing leaves the screen below
        for (int i = 0; i < 20; ++i)
            m.Update(view);
        EXPECT_EQ(m.m_RowCounter, 16) << "no rows from 16 on";
        for (const auto& w : m.m_Walls)
            rowsWithWalls.insert(static_cast<int>((w->m_Y - 198.0f) / 200.0f));
    }
    // Row 0 and the rows 2, 5, 8, 11 and 14, those with remainder 2 when divided by 3, never get a
    // patch.
    EXPECT_EQ(rowsWithWalls, (std::set<int>{1, 3, 4, 6, 7, 9, 10, 12, 13, 15}));
}

TEST(ClimberWalls, AHitCracksThePatchOnceAndMakesOneRock)
{
    CClimbView view;
    CWallManager m;
    // Marks the starting rows as already built, so that Update adds no patches to the two placed
    // here.
    m.m_State = 1;
    for (const float x : {200.0f, 280.0f})
    {
        auto w = boost::make_shared<CWall>();
        w->m_X = x;
        w->m_Y = 198;
        m.m_Walls.push_back(w);
    }
    const Vexa::RECT2DF hand{200, 190, 2, 2};
    EXPECT_TRUE(m.IsHit(hand));
    EXPECT_EQ(m.m_Walls.front()->m_Source.x, 71);
    EXPECT_FALSE(m.IsHit(hand)) << "a cracked patch never hits again";
    EXPECT_EQ(m.m_Walls.front()->m_Source.x, 71);
    ASSERT_TRUE(m.m_Rock);
    m.Update(view);
    m.Update(view);
    // Keeping the old rock alive matters for the comparison: if it were freed, the new one could
    // be given the same address and look unchanged.
    const auto first = m.m_Rock;
    EXPECT_TRUE(m.IsHit({280, 190, 2, 2}));
    EXPECT_NE(m.m_Rock, first) << "the new rock replaces the old one";
    EXPECT_EQ(m.m_Rock->m_X, 280.0f);
    // The new rock counts its own frames from zero, and the two updates before the hit do not
    // shorten its life. It rests for 10 updates, falls by 2 on the 11th, still exists after 60 and
    // is gone on the 61st.
    for (int i = 0; i < 10; ++i)
        m.Update(view);
    EXPECT_EQ(m.m_Rock->m_Y, 198.0f);
    m.Update(view);
    EXPECT_EQ(m.m_Rock->m_Y, 196.0f);
    for (int i = 0; i < 49; ++i)
        m.Update(view);
    EXPECT_TRUE(m.m_Rock);
    m.Update(view);
    EXPECT_FALSE(m.m_Rock) << "released after 60 frames";
    EXPECT_EQ(m.m_Walls.size(), 2u) << "cracked patches stay";
}

TEST(ClimberFalls, SchedulesOfBothModesAtTheBandEdges)
{
    struct CASE
    {
        bool harder;
        int c, r;
        int high0, low0, high1, low1;
    };
    const CASE cases[] = {
        {false, 80, 5, 400, 300, 0, 0},      {false, 260, 0, 400, 300, 0, 0},
        {false, 81, 5, 0, 0, 0, 0},          {false, 80, 6, 0, 0, 0, 0},
        {false, 300, 6, 400, 300, 0, 0},     {false, 410, 11, 0, 0, 500, 400},
        {false, 600, 11, 400, 300, 0, 0},    {false, 600, 12, 0, 0, 0, 0},
        {false, 480, 12, 600, 400, 0, 0},    {true, 80, 5, 400, 300, 0, 0},
        {true, 180, 6, 500, 300, 0, 0},      {true, 240, 11, 0, 0, 500, 400},
        {true, 900, 11, 500, 300, 500, 400}, {true, 120, 11, 0, 0, 0, 0},
        {true, 120, 12, 600, 400, 0, 0},     {true, 180, 12, 0, 0, 0, 0},
    };
    // Zeros mean that nothing is due in that slot. The same c can be due in one band and not in
    // the next: 80 is due at r 5 but not at r 6, and in the harder mode 120 is due at r 12 but not
    // at r 11. With c 900 and r 11 both slots are filled at once, so neither may exclude the
    // other.
    for (const CASE& k : cases)
    {
        CFallManager::DUE due[2];
        CFallManager::Schedule(k.harder, k.c, k.r, due);
        EXPECT_EQ(due[0].high, k.high0) << k.harder << " " << k.c << " " << k.r;
        EXPECT_EQ(due[0].low, k.low0) << k.harder << " " << k.c << " " << k.r;
        EXPECT_EQ(due[1].high, k.high1) << k.harder << " " << k.c << " " << k.r;
        EXPECT_EQ(due[1].low, k.low1) << k.harder << " " << k.c << " " << k.r;
    }
}

TEST(ClimberFalls, AddDrawsSpeedThenXThenKindAndFallsOnlyWhileTheViewRises)
{
    Vexa::SeedRandom(11);
    // Replays the draws the manager is expected to make from the same seed. The values match only
    // if Update draws nothing during the first 79 frames and then takes speed, x and kind in this
    // order. An added or swapped draw breaks the checks below.
    const int speed = Vexa::GetRandomRange(400, 300);
    const unsigned xWord = Vexa::GetRandom32();
    const unsigned kindWord = Vexa::GetRandom32();
    Vexa::SeedRandom(11);
    CClimbView view;
    view.m_Height = 500;
    CFallManager m;
    m.Start();
    for (int i = 0; i < 80; ++i)
        m.Update(view);
    ASSERT_EQ(m.m_Falls.size(), 1u);
    const CFall& f = *m.m_Falls.front();
    EXPECT_EQ(f.m_Speed, static_cast<float>(speed) / 100.0f);
    // The remainder gives an x from 180 to 619. The kind is 1 for two of the three remainders.
    EXPECT_EQ(f.m_X, static_cast<float>(xWord % 440 + 180));
    EXPECT_EQ(f.m_Kind, kindWord % 3 != 0 ? 1 : 0);
    EXPECT_FLOAT_EQ(f.m_Y, 1110.0f - f.m_Speed) << "h + 610, then its first fall";
    // The hit takes the fall off the list, so f must not be read after this call.
    EXPECT_TRUE(m.IsHit({f.m_X - 20, f.m_Y + 20, 1, 1}));
    EXPECT_TRUE(m.m_Falls.empty());
    CFallManager stopped;
    stopped.Start();
    view.m_Height = 3000;
    // Runs well past frame 80, which produced a fall above, so the stopped view is what keeps the
    // list empty.
    for (int i = 0; i < 400; ++i)
        stopped.Update(view);
    EXPECT_TRUE(stopped.m_Falls.empty());
}

TEST(ClimberClouds, TheTriggerNeedsTheClimberOnScreenBelowAndWithinThreePixels)
{
    struct CASE
    {
        float dx, below, climberScreenY;
        bool fires;
    };
    // The cloud at screen y 100 is world y h + 500; the climber's y is that minus `below`.
    const CASE cases[] = {
        {-3, 100, 0, true}, {2, 100, 0, true}, {3, 100, 0, false}, {-3.5f, 100, 0, false},
        {0, 31, 0, true},   {0, 30, 0, false}, {0, 500, 0, false}, // at the bottom edge: off screen
        {0, 499, 0, true},
    };
    for (const CASE& k : cases)
    {
        CClimbView view;
        view.m_Height = 1000;
        CCloud cloud;
        cloud.m_X = 400 + k.dx;
        cloud.m_Y = 100;
        const float cy = view.m_Height + 500 - k.below;
        EXPECT_EQ(cloud.IsOver(view, 400, cy), k.fires) << k.dx << " " << k.below;
        cloud.m_Fired = true;
        EXPECT_FALSE(cloud.IsOver(view, 400, cy)) << "a cloud fires once";
    }
}

TEST(ClimberClouds, AFlashDropsOneBoltOnItsSixthFrameUnlessLightningIsOff)
{
    for (const bool off : {false, true})
    {
        CClimbView view;
        view.m_Height = 1000;
        CCloudManager m;
        m.m_LightningOff = off;
        auto cloud = boost::make_shared<CCloud>();
        cloud->m_X = 398; // drifts to 400 on the first update
        cloud->m_Y = 100;
        m.m_Clouds.push_back(cloud);
        // The climber at y 1200 is 300 below the cloud's world y of 1500, and after its drift the
        // cloud is exactly over him, so it starts to flash within this update.
        m.Update(view, 400, 1200);
        EXPECT_EQ(cloud->m_State, CLOUDSTATE_FLASH);
        EXPECT_EQ(cloud->SourceX(), 421);
        for (int i = 0; i < 6; ++i)
            m.Update(view, 400, 1200);
        EXPECT_EQ(cloud->SourceX(), 565);
        // Switching lightning off leaves out the bolt alone: the cloud still flashes and is used
        // up.
        EXPECT_TRUE(cloud->m_Fired);
        EXPECT_EQ(m.m_Bolts.size(), off ? 0u : 1u);
        if (!off)
        {
            EXPECT_EQ(m.m_Bolts.front()->m_X, 400.0f);
            // The cloud's screen y 100 is world y 1500, and the bolt is expected 87 below that, at
            // 1413.
            EXPECT_EQ(m.m_Bolts.front()->m_Y, 1000.0f + 600 - 100 - 80 - 7);
        }
        for (int i = 0; i < 4; ++i)
            m.Update(view, 400, 1200);
        EXPECT_EQ(cloud->m_State, CLOUDSTATE_DRIFT);
        // Keeps the climber under the cloud: its x is read before the update, so a drift of 2
        // leaves it within range, and m_Fired alone prevents another flash.
        for (int i = 0; i < 30; ++i)
            m.Update(view, cloud->m_X, 1200);
        EXPECT_EQ(m.m_Bolts.size(), off ? 0u : 1u) << "never again";
    }
}

TEST(ClimberClouds, CloudsComeOnlyFromTheSixthRowAndWhileTheViewRises)
{
    Vexa::SeedRandom(3);
    CClimbView view;
    view.m_RowsBuilt = 5;
    CCloudManager m;
    // These frames must not count toward the first cloud. Once the sixth row is built, it still
    // takes 800 further updates for one to appear.
    for (int i = 0; i < 900; ++i)
        m.Update(view, 0, 0);
    EXPECT_EQ(m.m_State, 0);
    view.m_RowsBuilt = 6;
    m.Update(view, 0, 0);
    EXPECT_EQ(m.m_State, 1);
    for (int i = 0; i < 799; ++i)
        m.Update(view, 0, 0);
    EXPECT_TRUE(m.m_Clouds.empty());
    m.Update(view, 0, 0);
    ASSERT_EQ(m.m_Clouds.size(), 1u);
    const CCloud& c = *m.m_Clouds.front();
    EXPECT_TRUE(c.m_X == -70.0f || c.m_X == 870.0f) << "-72 or 872, then one drift";
    EXPECT_EQ(c.m_Leftward, c.m_X > 400);
    EXPECT_GE(c.m_Y, 86.0f);
    EXPECT_LT(c.m_Y, 136.0f);
    view.m_Height = 3000;
    CCloudManager late;
    late.m_State = 1;
    // Passes the 800 frame mark twice without a cloud, as the view is already at its final height.
    for (int i = 0; i < 1700; ++i)
        late.Update(view, 0, 0);
    EXPECT_TRUE(late.m_Clouds.empty());
}

} // namespace

namespace
{

// The game object at the top of the building: the view stopped, all rows built, the goal window above.
class ClimberGoalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Game.Start();
        m_Game.m_View.m_Height = 3000;
        m_Game.m_View.m_RowsBuilt = 18;
        m_Game.m_Windows.AddGoal(17);
        m_Game.m_Walls.m_State = 1;
        // Beyond 16, where the building of wall rows ends, so the patches in these tests are the
        // ones they place themselves.
        m_Game.m_Walls.m_RowCounter = 17;
        CClimber& c = m_Game.m_Climber;
        c.m_State = CLIMBERSTATE_IDLE;
        // One climb below the top: a step of 50 brings him to 3400, past the limit of 3000 +
        // 359.6.
        c.m_Y = 3350;
        c.m_X = climber::ColumnX(3);
        c.m_Column = 3;
    }

    CSceneClimberImpl m_Game;
};

TEST_F(ClimberGoalTest, TheGoalIsReachedFromIdleAndHeWalksToColumnTwo)
{
    m_Game.m_Climber.Command(CClimber::SIDE_UP);
    m_Game.Update(); // without animations a move takes one frame: he stands at 3400
    EXPECT_EQ(m_Game.m_Climber.m_State, CLIMBERSTATE_GOAL);
    EXPECT_TRUE(m_Game.m_Clouds.m_LightningOff);
    EXPECT_FALSE(m_Game.m_ArrowShown);
    m_Game.Update(); // a step toward column 2
    EXPECT_EQ(m_Game.m_Climber.m_Column, 2);
    // Arriving in column 2 does not clear the game in the same frame. The next update finds him
    // there and changes the phase.
    EXPECT_EQ(m_Game.m_Phase, CLIMBERPHASE_PLAY);
    m_Game.Update();
    EXPECT_EQ(m_Game.m_Phase, CLIMBERPHASE_CLEARED);
    EXPECT_TRUE(m_Game.m_IsCleared);
}

TEST_F(ClimberGoalTest, AHitDuringTheLastStepStillCostsALife)
{
    // A patch under his hand where the last climb begins.
    auto wall = boost::make_shared<CWall>();
    // With his feet at 440, 3350 the right hand box spans x 459 to 461 and begins at y 3403.4, so
    // the patch at 460, 3404.4 lies on it. A climb keeps that box where the move began.
    wall->m_X = climber::ColumnX(3) + 20;
    wall->m_Y = 3350 + 54.4f;
    m_Game.m_Walls.m_Walls.push_back(wall);
    m_Game.m_Climber.Command(CClimber::SIDE_UP);
    m_Game.Update();
    // The same update would otherwise bring him to the goal. The hit has to win, and the goal's
    // effects, such as m_LightningOff, must not take place.
    EXPECT_EQ(m_Game.m_Climber.m_State, CLIMBERSTATE_FALL);
    EXPECT_EQ(m_Game.m_Climber.m_Cause, 4);
    for (int i = 0; i < 200 && m_Game.m_Climber.m_State == CLIMBERSTATE_FALL; ++i)
        m_Game.Update();
    EXPECT_EQ(m_Game.m_Climber.m_Lives, 2);
    EXPECT_EQ(m_Game.m_BlinkCountdown, 0) << "set on the respawn frame, counted from the next";
    m_Game.Update();
    EXPECT_EQ(m_Game.m_BlinkCountdown, 180);
    EXPECT_EQ(m_Game.m_Climber.m_Y, 3350.0f) << "back where the climb began";
    EXPECT_FALSE(m_Game.m_Clouds.m_LightningOff);
}

TEST_F(ClimberGoalTest, HazardsAreTestedInTheirOrderAndOnlyTheFirstCounts)
{
    // Everything overlapping at once: the window comes first, then water, wall, fall, bolt.
    CClimber& c = m_Game.m_Climber;
    c.m_Y = 1000;
    m_Game.m_View.m_Height = 900;
    // The boxes are taken after m_Y is set, since they are computed from his position and the
    // hazards below are placed relative to them.
    const Vexa::RECT2DF hand = c.GetHitBox(CClimber::HITBOX_HAND);
    const Vexa::RECT2DF head = c.GetHitBox(CClimber::HITBOX_HEAD);
    m_Game.m_Windows.m_Windows.clear();
    // AddGoal is a short way to get a single window. Its state, opening and position are then
    // overwritten, with 40 well above the 25 needed for a hit.
    m_Game.m_Windows.AddGoal(0);
    CCasement& w = *m_Game.m_Windows.m_Windows.back();
    w.m_State = CASEMENTSTATE_OPEN;
    w.m_Open = 40;
    w.m_X = hand.x + 1;
    w.m_Y = hand.y - 30;
    // The stream starts 15 below the given y, so head.y + 15 puts it level with the head box.
    // Frame 151 is the first one on which water can hit.
    m_Game.m_Windows.AddWater(head.x + 5, head.y + 15);
    m_Game.m_Windows.m_Water.back()->m_FrameCount = 151;
    auto wall = boost::make_shared<CWall>();
    wall->m_X = hand.x;
    wall->m_Y = hand.y;
    m_Game.m_Walls.m_Walls.push_back(wall);
    auto fall = boost::make_shared<CFall>();
    fall->m_X = head.x + 10;
    fall->m_Y = head.y;
    m_Game.m_Falls.m_Falls.push_back(fall);
    auto bolt = boost::make_shared<CThunder>();
    bolt->m_X = c.m_X;
    bolt->m_Y = c.m_Y + 20;
    m_Game.m_Clouds.m_Bolts.push_back(bolt);
    std::vector<int> causes;
    for (int i = 0; i < 6; ++i)
    {
        causes.push_back(m_Game.TestHazards());
        if (i == 0)
            w.m_Open = 0; // the window closes; the others are used up by their hit
    }
    // The numbers are causes and not ranks: window 0, water 2, wall 4, fall 1, bolt 3. The final
    // -1 means that nothing hits any more.
    EXPECT_EQ(causes, (std::vector<int>{0, 2, 4, 1, 3, -1}));
}

} // namespace
