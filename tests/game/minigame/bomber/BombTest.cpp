// The bombs and the bomb list: bounces, blast boxes, carpet runs, bursts and freezing.

#include "game/minigame/bomber/CBomb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Vexa::RECT2DF;

// A bomb list whose bursts last 30 ticks, as the demo's animations do, with its events collected.
struct Bombs
{
    CBombManager list;
    std::vector<std::string> events;
    int frame = 0;

    Bombs()
    {
        list.m_ThrowBurstLength = 30;
        list.m_CarpetBurstLength = 30;
        list.m_Trace = [this](const char* word, std::initializer_list<int> numbers)
        {
            // Piece by piece: in Release GCC 12 warns falsely (-Wrestrict) on a literal plus
            // std::to_string.
            std::string line = std::to_string(frame);
            line += ' ';
            line += word;
            for (int n : numbers)
            {
                line += ' ';
                line += std::to_string(n);
            }
            events.push_back(line);
        };
    }
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            ++frame;
            list.Update();
        }
    }
    CBomb& Front() { return *list.m_Bombs.front(); }
};

TEST(BomberBombs, ThrownBombBouncesElevenTimesThenBursts)
{
    Bombs bombs;
    bombs.list.AddThrow(102, 345); // the bomber's hand at y 392
    auto& bomb = dynamic_cast<CBombThrow&>(bombs.Front());
    EXPECT_FLOAT_EQ(bomb.m_GroundY, 392.0f);
    int bounces = 0, burstFrame = -1;
    float energy = bomb.m_Energy;
    std::vector<float> angles;
    while (bomb.m_State == BOMBSTATE_FLY && bombs.frame < 2000)
    {
        bombs.Step();
        if (bomb.m_Energy < energy)
            ++bounces;
        energy = bomb.m_Energy;
        angles.push_back(bomb.m_Angle);
        int x = 0, y = 0;
        bomb.GetPosition(x, y);
        EXPECT_EQ(y, 392); // placed by its ground line, whatever its height
        if (bomb.m_State == BOMBSTATE_BURST)
            burstFrame = bombs.frame;
    }
    EXPECT_EQ(bounces, 11);
    EXPECT_FLOAT_EQ(bomb.m_Energy, -6.0f);
    EXPECT_GT(burstFrame, 0);
    EXPECT_FLOAT_EQ(bomb.m_X, 102.0f + 10 * burstFrame);
    // A quarter turn back on every tenth frame of flight.
    EXPECT_FLOAT_EQ(angles[8], 0.0f);
    EXPECT_FLOAT_EQ(angles[9], -1.5707964f);
    EXPECT_FLOAT_EQ(angles[19], -2 * 1.5707964f);
    // The sound and the trace come on the first frame after it began to burst; 30 frames in all.
    bombs.Step();
    ASSERT_EQ(bombs.events.size(), 1u);
    EXPECT_EQ(bombs.events[0], std::to_string(burstFrame + 1) + " burst " +
                                   std::to_string(static_cast<int>(bomb.m_X)) + " " +
                                   std::to_string(static_cast<int>(bomb.m_Y)));
    bombs.Step(28);
    EXPECT_EQ(bombs.list.m_Bombs.size(), 1u);
    bombs.Step();
    EXPECT_TRUE(bombs.list.m_Bombs.empty());
}

TEST(BomberBombs, BlastBoxesOfAThrownBomb)
{
    // A thrown bomb at x 500 on ground line 392. Touching edges overlap.
    struct CASE
    {
        const char* name;
        int state;
        bool direct;
        RECT2DF r;
        bool hit;
    };
    const CASE cases[] = {
        {"flying, touching its right edge", BOMBSTATE_FLY, false, {520, 400, 10, 10}, true},
        {"flying, beside its right edge", BOMBSTATE_FLY, false, {520.5f, 400, 10, 10}, false},
        {"flying, touching its top", BOMBSTATE_FLY, false, {490, 362, 10, 10}, true},
        {"flying, above its top", BOMBSTATE_FLY, false, {490, 361, 10, 10}, false},
        {"frozen acts as flying", BOMBSTATE_FROZEN, false, {470, 400, 10, 10}, true},
        {"bursting: 30 to the left", BOMBSTATE_BURST, false, {460, 400, 10, 10}, true},
        {"bursting: not 31", BOMBSTATE_BURST, false, {459, 400, 10, 10}, false},
        {"bursting: 30 to the right", BOMBSTATE_BURST, false, {530, 400, 10, 10}, true},
        {"bursting: not 31 right", BOMBSTATE_BURST, false, {531, 400, 10, 10}, false},
        {"direct hit: 60 to the right", BOMBSTATE_BURST, true, {560, 400, 10, 10}, true},
        {"direct hit: not 61", BOMBSTATE_BURST, true, {561, 400, 10, 10}, false},
        {"direct hit: 40 to the left", BOMBSTATE_BURST, true, {450, 400, 10, 10}, true},
        {"direct hit: 30 below", BOMBSTATE_BURST, true, {500, 422, 10, 10}, true},
        {"direct hit: not 31 below", BOMBSTATE_BURST, true, {500, 423, 10, 10}, false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBombThrow bomb;
        bomb.m_X = 500;
        bomb.m_Y = 345;
        bomb.Initialize();
        bomb.m_Y = 300; // in the air: the box stays on the ground line
        bomb.m_State = c.state;
        bomb.m_DirectHit = c.direct ? 1 : 0;
        EXPECT_EQ(bomb.IsHit(c.r), c.hit);
    }
}

TEST(BomberBombs, ADirectHitBurstsAtOnceWithTheWiderBlast)
{
    CBombThrow bomb;
    bomb.m_X = 500;
    bomb.m_Y = 345;
    bomb.Initialize();
    const RECT2DF far{555, 400, 10, 10}; // only the wider blast reaches it
    EXPECT_FALSE(bomb.IsHit(far));
    EXPECT_TRUE(bomb.IsHit(RECT2DF{515, 380, 20, 20}));
    EXPECT_EQ(bomb.m_State, BOMBSTATE_BURST);
    EXPECT_EQ(bomb.m_DirectHit, 1);
    EXPECT_EQ(bomb.m_FrameCount, 0);
    EXPECT_TRUE(bomb.IsHit(far));
    EXPECT_EQ(bomb.m_State, BOMBSTATE_BURST);
}

TEST(BomberBombs, CarpetRunDropsFiveColumnsThenPauses)
{
    Bombs bombs;
    bombs.list.StartCarpet();
    std::vector<std::pair<int, float>> columns; // run frame, x
    std::size_t seen = 0;
    for (int frame = 1; frame <= 121 + 53 + 5; ++frame)
    {
        bombs.Step();
        if (bombs.list.m_Bombs.size() > seen)
        {
            // Five bombs at once, in one column, above the screen.
            auto it = bombs.list.m_Bombs.end();
            std::advance(it, -5);
            columns.emplace_back(frame, (*it)->m_X);
            float y = -265 + 10; // they fall on the frame they are made
            for (int k = 0; k < 5; ++k, ++it, y += 62)
            {
                EXPECT_FLOAT_EQ((*it)->m_X, columns.back().second);
                EXPECT_FLOAT_EQ((*it)->m_Y, y);
                EXPECT_FLOAT_EQ(dynamic_cast<CBombCarpet&>(**it).m_TargetY, 260.0f + 62 * k);
            }
        }
        seen = bombs.list.m_Bombs.size();
        if (frame == 121)
        {
            EXPECT_EQ(bombs.list.m_CarpetRun, 0);
            EXPECT_EQ(bombs.list.m_CarpetCounter, -53);
        }
        if (frame == 121 + 52)
        {
            EXPECT_EQ(bombs.list.m_CarpetCounter, -1);
        }
        if (frame == 121 + 53)
        {
            EXPECT_EQ(bombs.list.m_CarpetCounter, 0);
        }
    }
    const std::vector<std::pair<int, float>> expected = {
        {1, 250}, {31, 370}, {61, 490}, {91, 610}, {121, 730}};
    EXPECT_EQ(columns, expected);
    EXPECT_EQ(bombs.list.m_CarpetCounter, 0);
}

TEST(BomberBombs, CarpetBombHurtsOnlyWhileBursting)
{
    Bombs bombs;
    bombs.list.AddCarpetColumn(400);
    CBomb& lowest = *bombs.list.m_Bombs.back(); // lands on lane 4's line, 508
    const RECT2DF around{390, 498, 20, 20};
    int landed = -1;
    for (int frame = 1; frame <= 60 && landed < 0; ++frame)
    {
        bombs.Step();
        if (lowest.m_State == BOMBSTATE_FLY)
        {
            const RECT2DF onIt{lowest.m_X - 5, lowest.m_Y - 5, 10, 10};
            EXPECT_FALSE(lowest.IsHit(onIt)) << frame;
        }
        else
        {
            landed = frame;
        }
    }
    EXPECT_EQ(landed, 53);
    EXPECT_FLOAT_EQ(lowest.m_Y, 508.0f);
    EXPECT_TRUE(lowest.IsHit(around));
    EXPECT_EQ(lowest.m_State, BOMBSTATE_BURST); // a hit never changes it
    EXPECT_FALSE(lowest.IsHit(RECT2DF{441, 498, 10, 10}));
}

TEST(BomberBombs, FreezeStopsTheRunAndTheFlightButNotTheBursts)
{
    Bombs bombs;
    bombs.list.AddThrow(102, 345);
    bombs.list.AddThrow(300, 345);
    bombs.list.StartCarpet();
    bombs.Step(3);
    auto second = bombs.list.m_Bombs.begin();
    ++second;
    (*second)->m_State = BOMBSTATE_BURST;
    (*second)->m_FrameCount = 0;
    const std::size_t before = bombs.list.m_Bombs.size();
    bombs.list.Freeze();
    CBomb& first = bombs.Front();
    EXPECT_EQ(first.m_State, BOMBSTATE_FROZEN);
    const float x = first.m_X, y = first.m_Y;
    bombs.Step(40);
    EXPECT_FLOAT_EQ(first.m_X, x);
    EXPECT_FLOAT_EQ(first.m_Y, y);
    // Frozen bombs still turn: frames 10, 20, 30 and 40 of its count.
    EXPECT_FLOAT_EQ(first.m_Angle, -4 * 1.5707964f);
    // The burst ran out and went; no further column dropped; the frozen ones stay.
    EXPECT_EQ(bombs.list.m_Bombs.size(), before - 1);
    EXPECT_EQ(bombs.list.m_CarpetRun, 0);
    for (const auto& bomb : bombs.list.m_Bombs)
        EXPECT_EQ(bomb->m_State, BOMBSTATE_FROZEN);
}

TEST(BomberBombs, AnAnimationWithoutLengthStillEndsItsBurst)
{
    Vexa::CSpriteSSA none; // no file: a length of 0 ticks
    EXPECT_EQ(LoopLength(none), 1);
    CBombManager list; // the bursts' own (empty) animations
    list.AddThrow(400, 345);
    list.m_Bombs.front()->m_State = BOMBSTATE_BURST;
    list.m_Bombs.front()->m_FrameCount = 0;
    list.Update();
    EXPECT_TRUE(list.m_Bombs.empty());
}

} // namespace
