// The game's rules played on its implementation without resources: the gauge and the click, the hit
// window and the grades, the breaking phase's spawns, strikes, hits, misses and clear, and the tries.

#include "game/minigame/kawarawari/CSceneKawarawari.h"

#include "vexa/Auxiliary/Random.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using Impl = CSceneKawarawariImpl;

TEST(Kawarawari, HitWindowByModeAndGauge)
{
    struct CASE
    {
        int mode, v, window;
    };
    const CASE cases[] = {{0, 0, 15},  {0, 50, 25},  {0, 100, 35}, {0, 99, 34}, {1, 0, 15},
                          {1, 50, 23}, {1, 100, 31}, {2, 100, 0},  {-1, 50, 0}};
    for (const CASE& c : cases)
        EXPECT_EQ(Impl::HitWindow(c.mode, c.v), c.window) << c.mode << " " << c.v;
}

TEST(Kawarawari, GradeByDistance)
{
    const int expected[][2] = {{0, 2}, {4, 2}, {5, 1}, {9, 1}, {10, 0}, {34, 0}};
    for (const auto& c : expected)
        EXPECT_EQ(Impl::GradeOf(c[0]), c[1]) << c[0];
}

// A game in its breaking phase with the hand at rest at 470 (hit line 344 unswung) and the gauge at v.
struct Breaking
{
    Impl game;

    explicit Breaking(int mode = 0, int v = 100)
    {
        game.m_Mode = mode;
        game.m_Gauge = {0, 100, 60, v * 60 / 100};
        game.StartTry();
        game.m_Gauge.nowstep = v * 60 / 100;
        game.m_Striker.m_Y = {470.0f, 470.0f, 0, 0};
        game.m_State = KAWARAWARISTATE_BREAK;
        game.m_StateFrame = 0;
        game.m_SpawnCountdown = 1000; // no spawns unless the test asks
    }
    // A stack held at height y (its counter has no step).
    CKawaraStack& Place(int y)
    {
        game.m_Stacks.push_back(game.MakeStack());
        game.m_Stacks.back().m_Y = {y, y, 0, 0};
        return game.m_Stacks.back();
    }
    void Frame(bool strike = false) { game.Update(strike, false); }
};

TEST(Kawarawari, HitsWithinTheWindowOnTheStrikeFrame)
{
    // At v 100 in mode 0 the window is 35; the hit line on the strike frame is 344.
    struct CASE
    {
        int offset;
        bool hit;
        int grade;
    };
    const CASE cases[] = {{34, true, 0}, {-34, true, 0}, {35, false, 0}, {-35, false, 0},
                          {4, true, 2},  {5, true, 1},   {9, true, 1},   {10, true, 0}};
    for (const CASE& c : cases)
    {
        Breaking b;
        CKawaraStack& stack = b.Place(344 + c.offset);
        b.Frame(true);
        EXPECT_EQ(stack.IsBroken(), c.hit) << c.offset;
        EXPECT_EQ(b.game.m_Broken, c.hit ? 1 : 0) << c.offset;
        EXPECT_EQ(b.game.m_State, KAWARAWARISTATE_BREAK) << c.offset;
        if (c.hit)
        {
            EXPECT_EQ(b.game.m_Grade, c.grade) << c.offset;
            EXPECT_EQ(b.game.m_GradeCountdown, 30);
            EXPECT_EQ(b.game.m_ShakeCountdown, 15);
            EXPECT_TRUE(b.game.m_Camera.IsShaking());
        }
    }
}

TEST(Kawarawari, SeveralStacksBreakInOneSwingAndTheShakeEndsAtZero)
{
    Breaking b;
    CKawaraStack& first = b.Place(340);
    CKawaraStack& second = b.Place(350);
    b.Place(500); // far below the line: passes only once the swing shrinks
    b.Frame(true);
    EXPECT_TRUE(first.IsBroken());
    EXPECT_TRUE(second.IsBroken());
    EXPECT_EQ(b.game.m_Broken, 2);
    for (int i = 0; i < 15; ++i)
        b.game.Update(false, false), b.game.m_State = KAWARAWARISTATE_BREAK;
    EXPECT_EQ(b.game.m_ShakeCountdown, 0);
    EXPECT_FALSE(b.game.m_Camera.IsShaking());
    b.Frame();
    EXPECT_EQ(b.game.m_ShakeCountdown, 0);
}

TEST(Kawarawari, AStrikeWhileSwingingOrShrinkingIsIgnored)
{
    Breaking b;
    b.Frame(true);
    ASSERT_EQ(b.game.m_Striker.GetSwingState(), CKawaraStriker::SWING_SWELLING);
    // Strikes on every following frame: the swing runs its course unchanged and a new one starts only
    // on the first frame the hand is ready again.
    std::vector<int> states;
    for (int i = 0; i < 28; ++i)
    {
        b.Frame(true);
        states.push_back(b.game.m_Striker.GetSwingState());
    }
    const std::vector<int> expected = {1, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                                       3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 1};
    EXPECT_EQ(states, expected);
}

TEST(Kawarawari, AStackPastTheLineDuringTheSwingIsAMissOnlyOnceItShrinks)
{
    Breaking b;
    b.Place(344 + 35 + 50);
    b.Frame(true);
    int frame = 1;
    while (b.game.m_State == KAWARAWARISTATE_BREAK && frame < 20)
    {
        b.Frame();
        ++frame;
    }
    // The call frame and five more are live; the sixth update after it shrinks and misses.
    EXPECT_EQ(frame, 7);
    EXPECT_EQ(b.game.m_State, KAWARAWARISTATE_MISS);
    EXPECT_EQ(b.game.m_FrozenFrame, 7);
}

TEST(Kawarawari, TwoStacksPassingOnOneFrameGiveOneMiss)
{
    Breaking b;
    b.Frame();
    b.Frame();
    b.Place(700);
    b.Place(700);
    b.Frame();
    EXPECT_EQ(b.game.m_State, KAWARAWARISTATE_MISS);
    // A replayed miss would have frozen the background at the restarted state frame 0.
    EXPECT_EQ(b.game.m_FrozenFrame, 3);
    EXPECT_EQ(b.game.m_StateFrame, 0);
    EXPECT_EQ(b.game.m_Tries, 3);
}

TEST(Kawarawari, ModeZeroSpawnsOnPhaseFrame31ThenEvery61)
{
    Breaking b;
    b.game.m_SpawnCountdown = 30;
    b.game.m_Striker.Reset();
    std::vector<int> spawned;
    std::size_t count = 0;
    for (int frame = 1; frame <= 200; ++frame)
    {
        b.Frame();
        if (b.game.m_Stacks.size() > count)
            spawned.push_back(frame);
        count = b.game.m_Stacks.size();
        // Keep the stacks from passing: the spawn schedule is the point here.
        for (auto& stack : b.game.m_Stacks)
            stack.m_Y.nowstep = 0;
    }
    EXPECT_EQ(spawned, (std::vector<int>{31, 92, 153}));
    EXPECT_EQ(b.game.m_Stacks.front().GetY(), -300);
}

TEST(Kawarawari, NoStackIsMadeOnceBrokenAndUnbrokenReachTen)
{
    struct CASE
    {
        int broken, unbroken;
        bool made;
    };
    const CASE cases[] = {{8, 1, true},  {8, 2, false},  {9, 0, true},
                          {9, 1, false}, {10, 0, false}, {0, 9, true}};
    for (const CASE& c : cases)
    {
        Breaking b;
        b.game.m_Broken = c.broken;
        for (int i = 0; i < c.unbroken; ++i)
            b.Place(-300);
        b.Place(0).Break(); // a broken stack in flight does not count
        const std::size_t before = b.game.m_Stacks.size();
        b.game.m_SpawnCountdown = 0;
        b.Frame();
        EXPECT_EQ(b.game.m_Stacks.size(), before + (c.made ? 1u : 0u)) << c.broken << " " << c.unbroken;
        EXPECT_EQ(b.game.m_SpawnCountdown, 60);
    }
}

TEST(Kawarawari, ClearComesWithTheLastRemovalNotTheTenthHit)
{
    Breaking b;
    b.game.m_Broken = 9;
    b.game.m_SpawnCountdown = 10000;
    b.Place(344);
    b.Frame(true);
    ASSERT_EQ(b.game.m_Broken, 10);
    int frames = 1;
    while (b.game.m_State == KAWARAWARISTATE_BREAK && frames < 500)
    {
        EXPECT_FALSE(b.game.m_Stacks.empty());
        b.Frame();
        ++frames;
    }
    // Struck after its fall: done 89 updates later, removed on the next frame's walk.
    EXPECT_EQ(frames, 91);
    EXPECT_EQ(b.game.m_State, KAWARAWARISTATE_CLEAR);
    EXPECT_EQ(b.game.m_Result, 1);
    EXPECT_TRUE(b.game.m_Stacks.empty());
}

TEST(Kawarawari, ModeOneSpawnIntervalsFollowTheBrokenCount)
{
    struct CASE
    {
        int broken;
        std::vector<int> allowed;
    };
    const CASE cases[] = {{0, {50, 51, 52, 53, 54, 55, 56, 57, 58, 59}},
                          {1, {30, 40, 50}},
                          {4, {30, 40, 50}},
                          {5, {25, 26, 27, 28, 29}},
                          {9, {25, 26, 27, 28, 29}}};
    Vexa::SeedRandom(11);
    for (const CASE& c : cases)
        for (int i = 0; i < 40; ++i)
        {
            Breaking b(1, 0);
            b.game.m_Broken = c.broken;
            b.game.m_SpawnCountdown = 0;
            b.Frame();
            const int next = b.game.m_SpawnCountdown;
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), next), c.allowed.end())
                << c.broken << ": " << next;
        }
}

TEST(Kawarawari, OtherModesNeverResetTheSpawnCountdown)
{
    Breaking b(2, 100);
    b.game.m_SpawnCountdown = 0;
    b.Frame();
    EXPECT_EQ(b.game.m_SpawnCountdown, -1);
    EXPECT_EQ(b.game.m_Stacks.size(), 1u);
    b.Frame();
    EXPECT_EQ(b.game.m_SpawnCountdown, -2);
    EXPECT_EQ(b.game.m_Stacks.size(), 2u);
}

TEST(Kawarawari, GaugeStepsAfterTheClickTestAndOnlyTheLeftButtonStopsIt)
{
    Impl game;
    game.m_Gauge = {0, 100, 60, 0};
    game.StartTry();
    std::vector<int> values;
    for (int i = 0; i < 62; ++i)
    {
        game.Update(false, true); // Enter is pressed on every frame and never stops the gauge
        values.push_back(game.m_Gauge.GetValue());
    }
    EXPECT_EQ(game.m_State, KAWARAWARISTATE_GAUGE);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[29], 50);
    EXPECT_EQ(values[59], 100);
    EXPECT_EQ(values[60], 0);
    EXPECT_EQ(values[61], 1);
    // The click reads the value the last frame left and freezes it.
    game.m_Gauge.nowstep = 60;
    game.Update(true, false);
    EXPECT_EQ(game.m_State, KAWARAWARISTATE_JUMP);
    EXPECT_EQ(game.m_Gauge.GetValue(), 100);
    EXPECT_EQ(game.m_JumpMan.m_IsPlaying, 1);
}

TEST(Kawarawari, DiveLasts60FramesAndAMissRestartsTheTry)
{
    Impl game;
    game.m_Gauge = {0, 100, 60, 30};
    game.StartTry();
    game.m_State = KAWARAWARISTATE_DIVE;
    game.m_StateFrame = 0;
    for (int i = 0; i < 59; ++i)
        game.Update(false, false);
    EXPECT_EQ(game.m_State, KAWARAWARISTATE_DIVE);
    game.Update(false, false);
    EXPECT_EQ(game.m_State, KAWARAWARISTATE_BREAK);

    for (int tries = 3; tries >= 1; --tries)
    {
        game.m_State = KAWARAWARISTATE_MISS;
        game.m_StateFrame = 0;
        game.m_Broken = 4;
        game.m_Stacks.push_back(game.MakeStack());
        for (int i = 0; i < 59; ++i)
            game.Update(false, false);
        EXPECT_EQ(game.m_Tries, tries);
        game.Update(false, false);
        EXPECT_EQ(game.m_Tries, tries - 1);
        if (tries > 1)
        {
            EXPECT_EQ(game.m_State, KAWARAWARISTATE_GAUGE);
            EXPECT_TRUE(game.m_Stacks.empty());
            EXPECT_EQ(game.m_Broken, 0);
            EXPECT_EQ(game.m_Gauge.nowstep, 0);
            EXPECT_EQ(game.m_SpawnCountdown, 30);
        }
    }
    // After the third miss the game waits in the miss state.
    EXPECT_EQ(game.m_State, KAWARAWARISTATE_MISS);
    for (int i = 0; i < 100; ++i)
        game.Update(false, false);
    EXPECT_EQ(game.m_Tries, 0);
    EXPECT_EQ(game.m_State, KAWARAWARISTATE_MISS);
}

} // namespace
