// NPC routines: what each routine's expansion queues, frame by frame on an open map, with the engine's
// one random generator seeded; and how many words each expansion draws.

#include "FakeField.h"
#include "vexa/Auxiliary/Random.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

using charatest::FakeField;

// The record's visible state after each frame, one line each time it changes.
std::string Trace(FakeField& field, CCharaNpc& npc, int frames)
{
    std::ostringstream out;
    // Empty at first, so the state after frame 1 counts as new and is written if the NPC stands
    // still.
    std::string last;
    for (int frame = 1; frame <= frames; ++frame)
    {
        field.Frame();
        const CHARAINFO& i = npc.m_Info;
        std::ostringstream state;
        state << i.GetPoint().x << "," << i.GetPoint().y << " p" << i.m_Pattern << " d" << i.m_Direction
              << " b" << i.m_Fukidashi << " r" << i.m_Routine << " s" << i.m_FramesPerCell;
        if (state.str() != last)
        {
            // Moving frames are summarised by the standing points they lead to.
            if (!i.IsMoving())
                out << frame << ": " << state.str() << "\n";
            // Moving states are remembered though not written. The frame in which a walk ends
            // therefore differs from the one before and gets its line, with the frame number of
            // the arrival.
            last = state.str();
        }
    }
    return out.str();
}

// An NPC with one of these routines hides, waits, walks to its place, and then turns into a
// routine 2 wanderer.
TEST(NpcRoutineTest, RoutinesSeventeenToTwentyTwoComeOnStageAtTheirPlaces)
{
    struct Case
    {
        int routine, wait;
        Vexa::POINT2DI place;
    };
    const Case cases[] = {{17, 340, {1244, 884}}, {18, 340, {1244, 980}},  {19, 400, {1244, 1028}},
                          {20, 360, {1244, 828}}, {21, 380, {1244, 1084}}, {22, 350, {1244, 780}}};
    for (const Case& c : cases)
    {
        FakeField field(200, 200);
        CCharaNpc& npc = field.AddNpc({1044, 884}, 40, c.routine, 4, 3);
        // This update is not counted, so `frame` below counts just the updates that the wait uses
        // up.
        npc.Update(); // expansion: hidden at once
        EXPECT_EQ(npc.m_Info.m_Pattern, -1) << c.routine;
        int frame = 0;
        while (npc.m_Info.m_Pattern == -1 && frame < 1000)
        {
            npc.Update();
            ++frame;
        }
        // The wait ends in its last frame, and in that frame the walk starts: pattern 2.
        EXPECT_EQ(frame, c.wait) << c.routine;
        EXPECT_EQ(npc.m_Info.m_Pattern, 2) << c.routine;
        // The loop stops in the very frame in which the routine changes. Routine 2 expands one
        // update later, so the NPC still stands on its place when it is checked. `frame` runs on
        // from the wait, so 3000 limits both phases together.
        while (npc.m_Info.m_Routine == c.routine && frame < 3000)
        {
            npc.Update();
            ++frame;
        }
        EXPECT_EQ(npc.m_Info.GetPoint().x, c.place.x) << c.routine;
        EXPECT_EQ(npc.m_Info.GetPoint().y, c.place.y) << c.routine;
        EXPECT_EQ(npc.m_Info.m_Direction, 0) << c.routine;
        EXPECT_EQ(npc.m_Info.m_FramesPerCell, 8) << c.routine;
        EXPECT_EQ(npc.m_Info.m_Routine, 2) << c.routine;
    }
}

TEST(NpcRoutineTest, TurningRoutines)
{
    // Routine 4: direction 1 in the frame of its expansion, 3 after 90 frames of waiting.
    {
        FakeField field(20, 20);
        CCharaNpc& npc = field.AddNpc({84, 84}, 40, 4, 4, 0);
        npc.Update();
        EXPECT_EQ(npc.m_Info.m_Direction, 1);
        // These are 89 updates; the 90th, below, ends the wait and applies the turn in the same
        // frame.
        for (int frame = 1; frame < 90; ++frame)
            npc.Update();
        EXPECT_EQ(npc.m_Info.m_Direction, 1);
        npc.Update();
        EXPECT_EQ(npc.m_Info.m_Direction, 3);
    }
    // Routine 15 turns once round in rising order from the direction it faces.
    for (const auto& [from, expected] :
         {std::pair{3, std::vector<int>{0, 1, 2, 3}}, std::pair{4, std::vector<int>{1, 2, 3, 0}}})
    {
        Vexa::SeedRandom(5);
        FakeField field(20, 20);
        // Turn k, counted from 1, faces (from + k) % 4: from 3 that gives 0, 1, 2, 3 and from 4 it
        // gives 1, 2, 3, 0.
        CCharaNpc& npc = field.AddNpc({84, 84}, 40, 15, 4, from);
        std::vector<int> seen;
        for (int frame = 0; frame < 4 * 480 && seen.size() < 4; ++frame)
        {
            npc.Update();
            // Keeps one entry per change of direction. The first is taken after the first update,
            // so the first turn must already happen in the expansion; otherwise the list would
            // begin with `from`.
            if (seen.empty() || seen.back() != npc.m_Info.m_Direction)
                seen.push_back(npc.m_Info.m_Direction);
        }
        EXPECT_EQ(seen, expected) << from;
    }
    // Routine 1 (and 0) stands for good.
    FakeField field(20, 20);
    CCharaNpc& npc = field.AddNpc({84, 84}, 40, 1, 4, 2);
    for (int frame = 0; frame < 600; ++frame)
        npc.Update();
    EXPECT_EQ(npc.GetQueueLength(), 0u);
    EXPECT_EQ(npc.m_Info.m_Direction, 2);
    EXPECT_EQ(npc.m_Info.GetPoint().x, 84);
}

TEST(NpcRoutineTest, RoutineSixWaitsThenChasesTheHeroFromTheNextFrame)
{
    Vexa::SeedRandom(11);
    FakeField field(60, 60);
    field.PlaceHero({244, 244}, 0);
    CCharaNpc& npc = field.AddNpc({44, 44}, 40, 6);
    npc.Update(); // expansion: wait 60, then routine 5
    // The 60th update ends the wait and sets routine 5, but leaves the queue empty: a new routine
    // is expanded only by the following update.
    for (int frame = 1; frame <= 60; ++frame)
        npc.Update();
    EXPECT_EQ(npc.m_Info.m_Routine, 5);
    EXPECT_EQ(npc.GetQueueLength(), 0u);
    npc.Update(); // routine 5 expands: the walk starts
    EXPECT_EQ(npc.m_Info.m_Pattern, 2);
    for (int frame = 0; frame < 400 && npc.GetQueueLength() > 0; ++frame)
        npc.Update();
    const int dx = std::abs(npc.m_Info.GetPoint().x - 244), dy = std::abs(npc.m_Info.GetPoint().y - 244);
    // The sum of both offsets is the same whichever side of the hero the NPC ends on; 32 units are
    // four cells.
    EXPECT_EQ(dx + dy, 32) << "32 units off the hero, on one side";
}

// How many words one expansion of the routine draws: the next word afterwards is that far along.
int WordsDrawn(int routine)
{
    // The same seed gives the same words twice: once written down here, once consumed by the
    // routine.
    Vexa::SeedRandom(2026);
    std::vector<unsigned> reference;
    for (int i = 0; i < 16; ++i)
        reference.push_back(Vexa::GetRandom32());
    Vexa::SeedRandom(2026);
    // Built after the second seeding, so a word drawn during the set-up would count too. The
    // routines expected to draw 0 show that there is none.
    FakeField field(400, 400);
    field.PlaceHero({1604, 1604}, 0);
    CCharaNpc& npc = field.AddNpc({1604, 1404}, 40, routine);
    npc.Update();
    // If the expansion drew n words, this is word n of the reference, counted from 0. After 5
    // draws it equals reference[5].
    const unsigned next = Vexa::GetRandom32();
    for (int i = 0; i < 16; ++i)
        if (reference[static_cast<std::size_t>(i)] == next)
            return i;
    // Reached when the expansion draws more than the 15 words this search can recognise.
    return -1;
}

TEST(NpcRoutineTest, EachExpansionDrawsItsRowsWordsAtOnce)
{
    // Pairs of routine and words drawn. Only one update is run, so words drawn by a later
    // expansion do not count.
    const std::pair<int, int> cases[] = {{2, 5}, {3, 5}, {5, 1}, {15, 4}, {4, 0}, {9, 0}, {14, 0}, {17, 0}};
    for (const auto& [routine, words] : cases)
        EXPECT_EQ(WordsDrawn(routine), words) << "routine " << routine;
}

TEST(NpcRoutineTest, SeededTracesOfTheMovingRoutines)
{
    // Each trace: the frames on which the NPC stands still in a new state. Written once from a run and
    // read through against the routines' rows.
    struct Case
    {
        int routine;
        int frames;
        // Each line is the frame, the point, then pattern, direction, m_Fukidashi, routine and
        // frames per cell, exactly as Trace writes them.
        const char* trace;
    };
    // Arrival frames can be worked out: the expansion frame, one frame to take the first cell,
    // then the cells times the frames per cell. Routine 11 goes from y 1204 to 1132, 9 cells at 8
    // frames, and arrives in frame 1 + 1 + 72 = 74. Routine 2 expands again in frame 199 and walks
    // 13 + 16 cells at 4 frames: 199 + 1 + 116 = 316.
    const Case cases[] = {
        {9, 140,
         "1: 804,1204 p2 d3 b1 r9 s4\n"
         "14: 804,1228 p2 d3 b1 r9 s4\n"
         "45: 804,1252 p2 d3 b1 r9 s4\n"
         "76: 804,1276 p2 d3 b1 r9 s4\n"
         "107: 804,1252 p2 d3 b1 r9 s4\n"
         "138: 804,1228 p2 d3 b1 r9 s4\n"},
        {11, 200,
         "1: 804,1204 p1 d3 b1 r11 s8\n"
         "74: 804,1132 p0 d3 b1 r11 s8\n"
         "151: 804,1204 p1 d3 b1 r11 s2\n"},
        {13, 300,
         "1: 804,1204 p1 d3 b1 r13 s4\n"
         "10: 820,1204 p1 d3 b1 r13 s4\n"
         "85: 788,1204 p1 d3 b1 r13 s4\n"
         "152: 772,1204 p1 d3 b1 r13 s4\n"
         "227: 804,1204 p1 d3 b1 r13 s4\n"
         "296: 820,1204 p1 d3 b1 r13 s4\n"},
        {2, 600,
         "1: 804,1204 p1 d0 b1 r2 s4\n"
         "126: 684,1332 p0 d0 b1 r2 s4\n"
         "199: 684,1332 p1 d0 b1 r2 s4\n"
         "316: 580,1460 p0 d0 b1 r2 s4\n"
         "468: 580,1460 p1 d2 b1 r2 s4\n"
         "593: 692,1596 p0 d3 b1 r2 s4\n"},
        {3, 600,
         "1: 804,1204 p1 d0 b1 r3 s4\n"
         "74: 740,1284 p0 d0 b1 r3 s4\n"
         "147: 740,1284 p1 d0 b1 r3 s4\n"
         "216: 684,1364 p0 d0 b1 r3 s4\n"
         "368: 684,1364 p1 d2 b1 r3 s4\n"
         "445: 748,1452 p0 d3 b1 r3 s4\n"
         "524: 748,1452 p1 d2 b1 r3 s4\n"
         "593: 828,1508 p0 d3 b1 r3 s4\n"},
        {16, 900,
         "1: 804,1204 p0 d3 b1 r16 s4\n"
         "271: 804,1204 p3 d3 b0 r16 s4\n"
         "390: 804,1204 p0 d3 b0 r16 s4\n"
         "869: 804,1204 p0 d3 b0 r2 s8\n"
         "870: 804,1204 p1 d0 b0 r2 s8\n"},
    };
    for (const Case& c : cases)
    {
        // Seeded anew for each case, so a trace does not depend on the cases before it.
        Vexa::SeedRandom(77);
        FakeField field(300, 300);
        // Keeps the hero's block of cells away from the points the traces lead to.
        field.PlaceHero({2004, 2004}, 0);
        CCharaNpc& npc = field.AddNpc({804, 1204}, 40, c.routine, 4, 3);
        // Starts at 1 so that a routine that clears it shows up; among these traces only routine
        // 16 does, in frame 271.
        npc.m_Info.m_Fukidashi = 1;
        const std::string trace = Trace(field, npc, c.frames);
        EXPECT_EQ(trace, c.trace) << "routine " << c.routine << "\n" << trace;
    }
}

TEST(NpcRoutineTest, RoutineFourteenPatrolsItsRectangle)
{
    FakeField field(300, 300);
    CCharaNpc& npc = field.AddNpc({804, 1204}, 40, 14);
    const std::vector<std::pair<int, int>> corners = {{516, 1436}, {1348, 1436}, {1348, 796}, {516, 796}};
    std::vector<std::pair<int, int>> reached;
    // The route to the fifth corner is 520 + 832 + 640 + 832 + 640 = 3464 units. At the 2 units a
    // frame the NPC starts with, that is 1732 frames, which leaves room for pauses.
    for (int frame = 0; frame < 3000 && reached.size() < 5; ++frame)
    {
        field.Frame();
        const std::pair<int, int> point{npc.m_Info.GetPoint().x, npc.m_Info.GetPoint().y};
        // Only the corner due next is accepted, so the order is tested as well as the points;
        // after four the index wraps to the first.
        const auto next = corners[reached.size() % 4];
        if (point == next)
            reached.push_back(point);
    }
    ASSERT_EQ(reached.size(), 5u) << "four corners and round again";
    EXPECT_EQ(reached[4], corners[0]);
}

} // namespace
