// The character record's one-cell move and facing, and the action queue protocol of an NPC.

#include "FakeField.h"
#include "game/field/chara/CharaActionTargetWalkPos.h"
#include "game/field/chara/CharaActionTargetWalkPosReCalc.h"

#include <gtest/gtest.h>

namespace
{

using charatest::FakeField;

TEST(CharaInfoTest, StepDirectionsAndTheOneCellMove)
{
    struct Case
    {
        Vexa::POINT2DI to, from;
        int direction;
    };
    const Case cases[] = {{{12, 20}, {4, 4}, 2}, {{4, 12}, {4, 4}, 3}, {{4, 4}, {4, 12}, 1},
                          {{4, 4}, {4, 4}, 4},   {{0, 9}, {4, 4}, 0},  {{-4, 4}, {4, 4}, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetStepDirection(c.to, c.from), c.direction) << c.to.x << "," << c.to.y;

    for (int frames : {4, 2})
    {
        CHARAINFO info;
        info.m_FramesPerCell = frames;
        info.SetPoint({100, 100});
        info.StartMove({108, 100});
        std::vector<int> xs;
        while (info.IsMoving())
        {
            info.AdvanceMotions();
            xs.push_back(info.GetPoint().x);
        }
        EXPECT_EQ(xs, frames == 4 ? std::vector<int>({102, 104, 106, 108}) : std::vector<int>({104, 108}));
        EXPECT_EQ(info.GetPoint().y, 100);
    }
}

// The queue cases, frame by frame: the frame (counted from 1 after the enqueue frame 0) in which the
// queue runs empty, and what the record shows then.
TEST(CharaQueueTest, EnqueueStartsAtOnceAndTheRunnerRunsFinishedActionsBackToBack)
{
    FakeField field(20, 20);
    CCharaNpc& npc = field.AddNpc({44, 44}, 7);

    // A wait of 0 into an empty queue vanishes; a change action applies its value and is not kept.
    EXPECT_FALSE(npc.EnqueueWait(0));
    EXPECT_FALSE(npc.EnqueueChangeDirection(3));
    EXPECT_EQ(npc.m_Info.m_Direction, 3);
    EXPECT_FALSE(npc.EnqueueChangeSpeed(8));
    EXPECT_EQ(npc.m_Info.m_FramesPerCell, 8);
    EXPECT_EQ(npc.GetQueueLength(), 0u);

    // A wait enqueued into an empty queue is first updated in the next frame: 3 frames end in frame 3.
    EXPECT_TRUE(npc.EnqueueWait(3));
    EXPECT_TRUE(npc.EnqueueChangePatern(5)); // behind it: not started yet
    EXPECT_EQ(npc.m_Info.m_Pattern, 0);
    int frame = 0;
    while (npc.GetQueueLength() > 0 && frame < 100)
    {
        ++frame;
        npc.Update();
    }
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(npc.m_Info.m_Pattern, 5); // applied in the same frame the wait finished

    // A wait of 60 started by the runner behind a finished action ends in its 60th frame counted from the
    // frame in which it started.
    EXPECT_TRUE(npc.EnqueueWait(1));
    EXPECT_TRUE(npc.EnqueueWait(60));
    npc.Update(); // frame 1: the first wait ends, the 60 starts and is updated once
    frame = 1;
    while (npc.GetQueueLength() > 0 && frame < 200)
    {
        ++frame;
        npc.Update();
    }
    EXPECT_EQ(frame, 60);
}

TEST(CharaQueueTest, WalksToTheirOwnPointOrCellFinishAtTheirStart)
{
    FakeField field(20, 20);
    CCharaNpc& npc = field.AddNpc({44, 44}, 7);
    EXPECT_FALSE(npc.EnqueueWalk(44, 44));
    EXPECT_FALSE(npc.EnqueueWalk(41, 46)); // the same cell, snapped to its centre
    EXPECT_FALSE(npc.EnqueueWalkReCalc(47, 40, 1));
    EXPECT_EQ(npc.m_Info.m_Pattern, 0); // nothing changed
    EXPECT_EQ(npc.m_Info.m_Direction, 0);
}

TEST(CharaQueueTest, TurnFacesTheTargetAtTheStartAndEachCellNoTurnKeepsTheDirection)
{
    FakeField field(20, 20);
    CCharaNpc& turning = field.AddNpc({12, 12}, 7, 1, 4, 1);
    ASSERT_TRUE(turning.EnqueueWalk(28, 36)); // to cell (3, 4)
    EXPECT_EQ(turning.m_Info.m_Pattern, 2);
    EXPECT_EQ(turning.m_Info.m_Direction, 2); // the whole walk's target, x first
    std::vector<int> directions;
    while (turning.GetQueueLength() > 0)
    {
        turning.Update();
        directions.push_back(turning.m_Info.m_Direction);
    }
    // Down twice, then right twice (the route search's choice), facing each step.
    EXPECT_EQ(turning.m_Info.GetPoint().x, 28);
    EXPECT_EQ(turning.m_Info.GetPoint().y, 36);
    EXPECT_NE(std::find(directions.begin(), directions.end(), 3), directions.end());

    CCharaNpc& keeping = field.AddNpc({124, 124}, 8, 1, 4, 1);
    ASSERT_TRUE(keeping.EnqueueWalkNoTurn(140, 148, 1));
    EXPECT_EQ(keeping.m_Info.m_Pattern, 1);
    while (keeping.GetQueueLength() > 0)
    {
        keeping.Update();
        EXPECT_EQ(keeping.m_Info.m_Direction, 1);
    }
    EXPECT_EQ(keeping.m_Info.GetPoint().x, 140);
}

TEST(CharaQueueTest, ABlockedWalkWaitsWhileTheReplanningWalkGoesRound)
{
    // A corridor three cells high: a character standing in it blocks it for a planned walk.
    FakeField field(30, 3);
    CCharaNpc& blocker = field.AddNpc({124, 12}, 9); // cell (15, 1): its block covers columns 13 to 17
    CCharaNpc& walker = field.AddNpc({12, 12}, 7);
    (void)blocker;
    // The walk plans before... the blocker stands in the only way: no route at all.
    EXPECT_FALSE(walker.EnqueueWalk(228, 12));

    // Planned while the way was free, the walk then stops in front of a character that stepped in.
    field.RemoveNpc(9);
    ASSERT_TRUE(walker.EnqueueWalk(228, 12));
    field.AddNpc({124, 12}, 9);
    int x = 0;
    for (int frame = 0; frame < 200; ++frame)
    {
        walker.Update();
        x = walker.m_Info.GetPoint().x;
    }
    EXPECT_EQ(walker.GetQueueLength(), 1u) << "it waits for as long as the cell stays blocked";
    EXPECT_LT(x, 124 - 16);
    field.RemoveNpc(9);
    for (int frame = 0; frame < 200 && walker.GetQueueLength() > 0; ++frame)
        walker.Update();
    EXPECT_EQ(walker.m_Info.GetPoint().x, 228);

    // On an open map the re-planning walk goes round a character that stands on its straight line.
    FakeField open(30, 30);
    open.AddNpc({124, 124}, 9);
    CCharaNpc& replanner = open.AddNpc({12, 124}, 7);
    ASSERT_TRUE(replanner.EnqueueWalkReCalc(228, 124, 1));
    for (int frame = 0; frame < 400 && replanner.GetQueueLength() > 0; ++frame)
        replanner.Update();
    EXPECT_EQ(replanner.m_Info.GetPoint().x, 228);
    EXPECT_EQ(replanner.m_Info.GetPoint().y, 124);
}

} // namespace
