// The jumper's length, the striker's swing and hit line, and a stack's break, flight, fade and end.

#include "game/minigame/kawarawari/CKawaraObjects.h"

#include "vexa/Auxiliary/Random.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// A counter is start, end, length, position. With start and end equal the height stays at y, so a
// test sees only what the swing changes.
CKawaraStriker RestingStriker(float y)
{
    CKawaraStriker striker;
    striker.m_Y = {y, y, 0, 0};
    return striker;
}

TEST(KawaraStriker, SwingHoldsTheHitPhaseSixFramesThenShrinksAndIsReady)
{
    CKawaraStriker striker = RestingStriker(470.0f);
    striker.Swing();
    std::vector<int> states{striker.GetSwingState()}; // the call frame
    for (int i = 0; i < 28; ++i)
    {
        striker.Update();
        states.push_back(striker.GetSwingState());
    }
    // Entry 0 is the call itself and entry i follows i updates. States 1 and 2 together fill
    // entries 0 to 5, the six frames of the hit phase. State 3 then lasts 21 entries, and the 27th
    // update brings back 0, ready for another swing.
    const std::vector<int> expected = {1, 1, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                                       3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0};
    EXPECT_EQ(states, expected);
    EXPECT_FLOAT_EQ(striker.m_Scale.GetValue(), 1.0f);
}

TEST(KawaraStriker, HitLineMovesWithTheSwelling)
{
    CKawaraStriker striker = RestingStriker(470.0f);
    // The line lies 126 times the scale above the striker's height: 470 - 126 = 344 at scale 1. At
    // 1.0667 it is 470 - 134.4 = 335.6, cut to 335, and at 1.2 it is 318.8, cut to 318.
    EXPECT_EQ(striker.GetHitLine(), 344);
    striker.Swing();
    // Scale 1.0, 1.0667, 1.1333, 1.2, then held; the line is truncated toward zero.
    const std::vector<int> lines = {344, 335, 327, 318, 318, 318};
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        // Read before the update, so entry 0 is the line on the frame of the swing call and the
        // loop ends with six updates made.
        EXPECT_EQ(striker.GetHitLine(), lines[i]) << "frame " << i;
        striker.Update();
    }
    EXPECT_EQ(striker.GetSwingState(), CKawaraStriker::SWING_SHRINKING);
}

TEST(KawaraStriker, ResetRisesFrom670To470Over36Frames)
{
    CKawaraStriker striker;
    striker.Swing();
    striker.Reset();
    EXPECT_FLOAT_EQ(striker.m_Scale.GetValue(), 1.0f);
    EXPECT_EQ(striker.GetHitLine(), 670 - 126);
    for (int i = 0; i < 18; ++i)
        striker.Update();
    // Halfway through the rise: 670 - 200 * 18 / 36 = 570.
    EXPECT_FLOAT_EQ(striker.m_Y.GetValue(), 570.0f);
    for (int i = 0; i < 30; ++i)
        striker.Update();
    // 48 updates in all, 12 more than the rise takes, so this also checks that the height stops at
    // its end value.
    EXPECT_FLOAT_EQ(striker.m_Y.GetValue(), 470.0f);
}

CKawaraStack FreshStack()
{
    CKawaraStack stack;
    // A fall of 1000 units over 120 updates, set here so that the expected counts and heights
    // don't depend on the stack's own starting values.
    stack.m_Y = {-300, 700, 120, 0};
    return stack;
}

// The number of updates after which the stack, broken after `before` updates, is first done.
int UpdatesUntilDone(int before)
{
    CKawaraStack stack = FreshStack();
    for (int i = 0; i < before; ++i)
        stack.Update();
    stack.Break();
    for (int n = 0; n < 1000; ++n)
    {
        // Asked before each update, so n counts only the updates since the break. The limit of
        // 1000 turns a stack that never finishes into -1 instead of an endless loop.
        if (stack.IsDone())
            return n;
        stack.Update();
    }
    return -1;
}

TEST(KawaraStack, DoneAfterItsFallAndTheFadeWhicheverComesLast)
{
    // Broken late (the fall over): 30 updates of flight, then the fade's 59th step.
    EXPECT_EQ(UpdatesUntilDone(120), 89);
    EXPECT_EQ(UpdatesUntilDone(200), 89);
    // Broken early: never before the 120 frames of the fall.
    EXPECT_EQ(UpdatesUntilDone(0), 120);
    // The fall's count goes on after the break. Broken after 20 updates, the stack still has 100
    // to fall, longer than the 89 of flight and fade. At 31 the two meet: 120 - 31 = 89.
    EXPECT_EQ(UpdatesUntilDone(20), 100);
    EXPECT_EQ(UpdatesUntilDone(31), 89);
}

TEST(KawaraStack, UnbrokenStackIsNeverDoneAndRestsAt700)
{
    CKawaraStack stack = FreshStack();
    EXPECT_EQ(stack.GetY(), -300);
    for (int i = 0; i < 60; ++i)
        stack.Update();
    EXPECT_EQ(stack.GetY(), 200);
    for (int i = 0; i < 500; ++i)
    {
        stack.Update();
        // The fall has been over for most of these updates, so its end alone must not make a stack
        // done; a break is needed too.
        ASSERT_FALSE(stack.IsDone());
    }
    EXPECT_EQ(stack.GetY(), 700);
}

TEST(KawaraStack, PiecesFlyOpaqueThenFadeFromThe31stUpdateAndStayFaded)
{
    CKawaraStack stack = FreshStack();
    stack.Break();
    for (int i = 1; i <= 30; ++i)
    {
        stack.Update();
        ASSERT_EQ(stack.m_Fade.GetValue(), 255) << "update " << i;
    }
    stack.Update();
    // The first of 60 fade steps: 255 * 59 / 60 = 250.75, cut to 250.
    EXPECT_EQ(stack.m_Fade.GetValue(), 250);
    for (int i = 0; i < 200; ++i)
        stack.Update();
    // At its end the fade holds at 0 rather than starting again at full alpha.
    EXPECT_EQ(stack.m_Fade.nowstep, 60);
    EXPECT_EQ(stack.m_Fade.GetValue(), 0);
}

TEST(KawaraStack, SpinWrapsAfterEachTurnAndFlightFollowsTheDirection)
{
    Vexa::SeedRandom(7);
    CKawaraStack stack = FreshStack();
    stack.Break();
    // A copy, not a reference: the updates below move the piece itself, and the end position is
    // measured from these values.
    const KAWARAPIECE start = stack.m_Halves[0];
    const int step = start.spin.step;
    for (int i = 0; i < step - 1; ++i)
        stack.Update();
    // One update short of a full turn. The shortest spin is 30 steps, which gives 2 pi * 29 / 30 =
    // 6.07, so the angle is above 6.0 for longer spins as well.
    const float last = stack.m_Halves[0].spin.GetValueUnclamped();
    EXPECT_LT(last, 6.2831855f);
    EXPECT_GT(last, 6.0f);
    EXPECT_EQ(stack.m_Halves[0].turns, 0);
    stack.Update();
    EXPECT_EQ(stack.m_Halves[0].turns, 1);
    EXPECT_EQ(stack.m_Halves[0].spin.nowstep, 0);
    EXPECT_FLOAT_EQ(stack.m_Halves[0].spin.GetValueUnclamped(), 0.0f);
    EXPECT_NEAR(stack.m_Halves[0].x, start.x + start.dx * start.speed * static_cast<float>(step), 1e-3);
    EXPECT_NEAR(stack.m_Halves[0].z, start.z + start.dz * start.speed * static_cast<float>(step), 1e-3);
    EXPECT_FLOAT_EQ(stack.m_Halves[0].y, 0.0f);
}

struct DRAWN
{
    int speed, model, spinStep;
    float dx, dy, dz;
};

void Unit(float x, float y, float z, DRAWN& d)
{
    // The tests compare these directions with exact equality, so this arithmetic has to round just
    // as the break's own does. Changing its order or precision can fail them in the last bit.
    const float length = std::sqrt(x * x + y * y + z * z);
    d.dx = x / length;
    d.dy = y / length;
    d.dz = z / length;
}

// The draws of a break made one by one in the order they are taken: the halves' speeds and spins, the
// halves' word pairs, then each dust cloud whole.
std::vector<DRAWN> ExpectedDraws(unsigned int seed)
{
    Vexa::SeedRandom(seed);
    std::vector<DRAWN> drawn(8);
    for (int i = 0; i < 4; ++i)
    {
        drawn[i].speed = 10 + Vexa::GetRandom(10);
        drawn[i].model = i;
        drawn[i].spinStep = 30 + Vexa::GetRandom(30);
    }
    // Added to a remainder of 0 to 899, a base of -1000 gives -1000 to -101 and a base of 100
    // gives 100 to 999. A half's x and z are therefore never zero and keep the sign of its corner.
    const int xBase[4] = {-1000, -1000, 100, 100};
    const int zBase[4] = {100, -1000, 100, -1000};
    for (int i = 0; i < 4; ++i)
    {
        // The first word goes to z and the second to x. They are drawn in separate statements
        // because C++ leaves the order of evaluating function arguments open, and the sequence
        // must be fixed.
        const unsigned int a = Vexa::GetRandom32();
        const unsigned int b = Vexa::GetRandom32();
        Unit(static_cast<float>(static_cast<int>(b % 900) + xBase[i]), 0.0f,
             static_cast<float>(static_cast<int>(a % 900) + zBase[i]), drawn[i]);
    }
    for (int i = 4; i < 8; ++i)
    {
        drawn[i].speed = 10 + Vexa::GetRandom(10);
        drawn[i].model = Vexa::GetRandom(3);
        drawn[i].spinStep = 30 + Vexa::GetRandom(30);
        // The remainder is taken while the word is still unsigned; cast first, a large word could
        // turn negative and leave the range of -1000 to 999.
        const int x = static_cast<int>(Vexa::GetRandom32() % 2000) - 1000;
        const int y = static_cast<int>(Vexa::GetRandom32() % 1000);
        const int z = static_cast<int>(Vexa::GetRandom32() % 2000) - 1000;
        Unit(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), drawn[i]);
    }
    return drawn;
}

TEST(KawaraStack, BreakDrawsSpeedsSpinsAndDirectionsInOrder)
{
    for (const unsigned int seed : {1u, 42u, 20261226u})
    {
        const std::vector<DRAWN> expected = ExpectedDraws(seed);
        // Seeded again because working out the expected draws has advanced the generator. The
        // stack is built after this, so building it must take no draws, or all the values below
        // would shift.
        Vexa::SeedRandom(seed);
        CKawaraStack stack = FreshStack();
        stack.Break();
        ASSERT_EQ(stack.m_Halves.size(), 4u);
        ASSERT_EQ(stack.m_Dust.size(), 4u);
        for (std::size_t i = 0; i < 8; ++i)
        {
            const KAWARAPIECE& p = i < 4 ? stack.m_Halves[i] : stack.m_Dust[i - 4];
            const DRAWN& e = expected[i];
            SCOPED_TRACE("seed " + std::to_string(seed) + " piece " + std::to_string(i));
            EXPECT_EQ(p.speed, static_cast<float>(e.speed));
            EXPECT_EQ(p.model, e.model);
            EXPECT_EQ(p.spin.step, e.spinStep);
            EXPECT_EQ(p.spin.nowstep, 0);
            EXPECT_EQ(p.dx, e.dx);
            EXPECT_EQ(p.dy, e.dy);
            EXPECT_EQ(p.dz, e.dz);
            EXPECT_NEAR(p.dx * p.dx + p.dy * p.dy + p.dz * p.dz, 1.0f, 1e-5f);
        }
    }
}

TEST(KawaraStack, HalvesStartAtTheirCornersAndFlyAwaySideways)
{
    Vexa::SeedRandom(3);
    CKawaraStack stack = FreshStack();
    stack.Break();
    struct CORNER
    {
        float x, z;
        int xSign, zSign;
    };
    // Start positions with the signs of each half's flight, in model order. The signs match the
    // bases used for the expected draws, so each half moves away from the middle whatever the
    // seed.
    const CORNER corners[4] = {
        {-140, 150, -1, 1}, {-120, -120, -1, -1}, {140, 150, 1, 1}, {120, -120, 1, -1}};
    for (int i = 0; i < 4; ++i)
    {
        const KAWARAPIECE& half = stack.m_Halves[static_cast<std::size_t>(i)];
        EXPECT_EQ(half.model, i);
        EXPECT_EQ(half.x, corners[i].x);
        EXPECT_EQ(half.y, 0.0f);
        EXPECT_EQ(half.z, corners[i].z);
        EXPECT_EQ(half.dy, 0.0f);
        EXPECT_GT(half.dx * static_cast<float>(corners[i].xSign), 0.0f) << i;
        EXPECT_GT(half.dz * static_cast<float>(corners[i].zSign), 0.0f) << i;
    }
    for (const KAWARAPIECE& dust : stack.m_Dust)
    {
        // Dust draws its height from 0 upward, so it may rise or stay level but never sinks, while
        // the halves above keep a dy of exactly 0.
        EXPECT_GE(dust.dy, 0.0f);
        EXPECT_LT(dust.model, 3);
        EXPECT_EQ(dust.x, 0.0f);
    }
}

} // namespace
