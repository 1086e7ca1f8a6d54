// The throw of HammerThrow from its game object alone: spin, aim, release and flight against a float
// computation of the same rules, the click delays, the end of a round (strictly beyond the target, the
// third short throw fails), fouls, and the clouds' scenery.

#include "ThrowMath.h"

#include "game/minigame/hammerthrow/CSceneHammerThrow.h"

#include "vexa/Auxiliary/Random.h"
#include "vexa/Auxiliary/String.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
using Impl = CSceneHammerThrowImpl;
using throwmath::Compute;
using throwmath::EXPECTED;

// A fresh game in its ready state.
void Start(Impl& game, int mode = 0)
{
    Vexa::SeedRandom(1234);
    game.Reset(mode);
    game.StartGame();
}

// From ready: spin n frames and stop, swing k frames and release; the game is then in flight.
void Throw(Impl& game, int n, int k)
{
    game.Step(true);
    ASSERT_EQ(game.m_State, HAMMERSTATE_SPIN);
    for (int i = 0; i < n; ++i)
        game.Step(false);
    game.Step(true);
    ASSERT_EQ(game.m_State, HAMMERSTATE_AIM);
    for (int i = 0; i < k; ++i)
        game.Step(false);
    game.Step(true);
    ASSERT_EQ(game.m_State, HAMMERSTATE_FLIGHT);
}

// Steps until the hammer lands; the state frame of the landing, or -1.
int Land(Impl& game)
{
    for (int frame = 1; frame < 2000; ++frame)
    {
        game.Step(false);
        if (game.m_State == HAMMERSTATE_LANDED)
            return frame;
    }
    return -1;
}

TEST(HammerThrow, ThrowsLandWhereTheFloatFlightDoes)
{
    const struct
    {
        int n, k;
    } throws[] = {{15, 0},  {15, 94}, {40, 35}, {76, 17}, {77, 16},
                  {80, 15}, {89, 0},  {89, 11}, {89, 20}, {60, 49}};
    for (const auto& t : throws)
    {
        SCOPED_TRACE(testing::Message() << "n " << t.n << " k " << t.k);
        Impl game;
        Start(game);
        Throw(game, t.n, t.k);
        EXPECT_FLOAT_EQ(game.m_HammerX, 110 + 290.0f * t.n / 90 + 80);
        const EXPECTED want = Compute(t.n, t.k);
        EXPECT_EQ(Land(game), want.flightFrames);
        EXPECT_EQ(game.m_Distance, want.distance);
        EXPECT_EQ(game.m_HammerY, 0.0f);
    }
    // The computation itself: the best throw of all.
    EXPECT_EQ(Compute(89, 11).distance, 16127);
    EXPECT_EQ(Compute(89, 11).flightFrames, 260);
}

TEST(HammerThrow, SpeedNeededForEachTarget)
{
    // The farthest throw of a spin over every swing position, played through the game.
    const auto farthest = [](int n)
    {
        int best = 0;
        for (int k = 0; k < 110 - n; ++k)
        {
            Impl game;
            Start(game);
            Throw(game, n, k);
            Land(game);
            best = std::max(best, game.m_Distance);
        }
        return best;
    };
    EXPECT_EQ(farthest(76), 11858);
    EXPECT_EQ(farthest(77), 12154);
    EXPECT_EQ(farthest(80), 13075);
    EXPECT_EQ(farthest(89), 16127);
}

TEST(HammerThrow, SpinClickWaitsFifteenFramesAndFoulsAfterNinety)
{
    Impl game;
    Start(game);
    game.Step(true);
    for (int frame = 1; frame <= 15; ++frame)
    {
        game.Step(true);
        ASSERT_EQ(game.m_State, HAMMERSTATE_SPIN) << frame;
    }
    game.Step(true);
    EXPECT_EQ(game.m_State, HAMMERSTATE_AIM);
    EXPECT_EQ(game.m_Angle.step, 110 - 15);

    // Ninety frames without a click: the next frame is a foul, a click on it or not.
    for (bool clickAt91 : {false, true})
    {
        Impl spun;
        Start(spun);
        spun.Step(true);
        for (int frame = 1; frame <= 90; ++frame)
            spun.Step(false);
        ASSERT_EQ(spun.m_State, HAMMERSTATE_SPIN);
        EXPECT_EQ(spun.m_Power.nowstep, 90);
        spun.Step(clickAt91);
        EXPECT_EQ(spun.m_State, HAMMERSTATE_FOUL);
        EXPECT_EQ(spun.m_Distance, 0);
    }
}

TEST(HammerThrow, SwingLapsAndReleasesAtItsUnclampedAngle)
{
    Impl game;
    Start(game);
    game.Step(true);
    for (int i = 0; i < 70; ++i)
        game.Step(false);
    game.Step(true); // n 70: a swing of 40 frames
    ASSERT_EQ(game.m_Angle.step, 40);
    for (int i = 0; i < 39; ++i)
        game.Step(false);
    EXPECT_EQ(game.m_Angle.nowstep, 39);
    EXPECT_EQ(game.m_AngleLap, 0);
    game.Step(false);
    EXPECT_EQ(game.m_Angle.nowstep, 0);
    EXPECT_EQ(game.m_AngleLap, 1);
    for (int i = 0; i < 5; ++i)
        game.Step(false);
    game.Step(true);
    const float a = Vexa::CLinearCounter<float>{0.017453292f, 1.4835298f, 40, 5}.GetValueUnclamped();
    EXPECT_FLOAT_EQ(game.m_VelocityX, 70 * std::cos(a));
    EXPECT_FLOAT_EQ(game.m_VelocityY, 70 * std::sin(a));
}

TEST(HammerThrow, NothingMovesInTheFirstFiveFlightFrames)
{
    Impl game;
    Start(game);
    Throw(game, 50, 10);
    const float x = game.m_HammerX, y = game.m_HammerY, vy = game.m_VelocityY;
    for (int frame = 1; frame <= 5; ++frame)
    {
        game.Step(false);
        ASSERT_EQ(game.m_HammerX, x);
        ASSERT_EQ(game.m_HammerY, y);
        ASSERT_EQ(game.m_Distance, 0);
    }
    game.Step(false);
    EXPECT_EQ(game.m_HammerX, x + game.m_VelocityX);
    EXPECT_EQ(game.m_HammerY, y + vy);
    EXPECT_EQ(game.m_VelocityY, vy - 0.5f);
}

// Lands a throw of distance d (set in place of a real flight) and waits out the landed state.
void FinishRound(Impl& game, int distance)
{
    Throw(game, 20, 0);
    Land(game);
    game.m_Distance = distance;
    for (int frame = 1; frame <= 120; ++frame)
    {
        game.Step(false);
        ASSERT_EQ(game.m_State, HAMMERSTATE_LANDED);
    }
    game.Step(false);
}

TEST(HammerThrow, ClearsOnlyBeyondTheTarget)
{
    const struct
    {
        int mode, distance;
        bool cleared;
    } cases[] = {{0, 12050, false}, {0, 12051, true},  {1, 13050, false},
                 {1, 13051, true},  {2, 12051, false}, {2, 13051, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " distance " << c.distance);
        Impl game;
        Start(game, c.mode);
        FinishRound(game, c.distance);
        EXPECT_EQ(game.m_Ended, c.cleared ? 1 : 0);
        EXPECT_EQ(game.m_Result, c.cleared ? 1 : 0);
        EXPECT_EQ(game.m_State, c.cleared ? HAMMERSTATE_LANDED : HAMMERSTATE_READY);
        EXPECT_EQ(game.m_ThrowsUsed, c.cleared ? 0 : 1);
    }
}

TEST(HammerThrow, ThirdShortThrowOrFoulFails)
{
    Impl game;
    Start(game);
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        if (round == 1)
            FinishRound(game, 5000);
        else
        {
            game.Step(true);
            for (int frame = 0; frame <= 90; ++frame)
                game.Step(false);
            ASSERT_EQ(game.m_State, HAMMERSTATE_FOUL);
            for (int frame = 0; frame < 120; ++frame)
                game.Step(false);
            game.Step(false);
        }
        if (round < 2)
        {
            EXPECT_EQ(game.m_State, HAMMERSTATE_READY);
            EXPECT_EQ(game.m_ThrowsUsed, round + 1);
            EXPECT_EQ(game.m_Clouds.size(), 3u); // a new throw, new clouds
            EXPECT_EQ(game.m_Distance, 0);
            EXPECT_EQ(game.m_Power.nowstep, 0);
            EXPECT_EQ(game.m_Ended, 0);
        }
    }
    EXPECT_EQ(game.m_Ended, 1);
    EXPECT_EQ(game.m_Result, 0);
    // Ended: nothing more happens, whatever the input.
    const int state = game.m_State;
    for (int frame = 0; frame < 200; ++frame)
        game.Step(true);
    EXPECT_EQ(game.m_State, state);
}

TEST(HammerThrow, FlightAddsOneCloudAFrameUpToNine)
{
    Impl game;
    Start(game);
    Throw(game, 89, 11);
    ASSERT_EQ(game.m_Clouds.size(), 3u);
    // The view stays put while the hammer waits, so nothing is removed: one cloud a frame.
    for (std::size_t frame = 1; frame <= 6; ++frame)
    {
        game.Step(false);
        ASSERT_EQ(game.m_Clouds.size(), 3 + frame);
    }
    for (int frame = 7; frame <= 60; ++frame)
    {
        game.Step(false);
        ASSERT_LE(game.m_Clouds.size(), 9u) << frame;
    }
    EXPECT_EQ(game.m_Clouds.size(), 9u);
    // New clouds lie 600 units ahead of the flight, never below 450.
    for (const auto& cloud : game.m_Clouds)
        EXPECT_GE(cloud.y, 450.0f);
}

TEST(HammerThrow, SceneryFollowsTheViewTheStateShows)
{
    // The view's eye by state: the start view, or the hammer's position never left of or below it.
    const struct
    {
        int state;
        float hx, hy, ex, ey;
    } views[] = {{HAMMERSTATE_READY, 5000, 900, 400, 150},   {HAMMERSTATE_AIM, 5000, 900, 400, 150},
                 {HAMMERSTATE_FLIGHT, 5000, 900, 5000, 900}, {HAMMERSTATE_FLIGHT, 300, 20, 400, 150},
                 {HAMMERSTATE_LANDED, 8000, 0, 8000, 150},   {HAMMERSTATE_FOUL, 8000, 0, 400, 150}};
    for (const auto& v : views)
    {
        Impl game;
        Start(game);
        game.m_State = v.state;
        game.m_HammerX = v.hx;
        game.m_HammerY = v.hy;
        const Vexa::VECTOR3DF eye = game.ViewEye();
        EXPECT_EQ(eye.x, v.ex);
        EXPECT_EQ(eye.y, v.ey);
        EXPECT_FLOAT_EQ(eye.z, -519.6152f);
    }

    // Landed far away, never drawn: the clouds left behind the view go on the next update.
    Impl game;
    Start(game);
    game.m_State = HAMMERSTATE_LANDED;
    game.m_HammerX = 9000;
    game.m_Clouds = {
        {9100, 500, 0, 0}, {7999, 500, 0, 1}, {8100, 1050, 0, 0}, {8500, 1051, 0, 1}, {8500, -751, 0, 1}};
    game.Step(false);
    ASSERT_EQ(game.m_Clouds.size(), 2u);
    EXPECT_EQ(game.m_Clouds.front().x, 9099.0f);
    EXPECT_EQ(game.m_Clouds.back().x, 8099.0f);
}

TEST(HammerThrow, ExplanationAndTargetByMode)
{
    for (int mode : {0, 1, 2})
    {
        Impl game;
        game.Reset(mode);
        EXPECT_EQ(game.m_State, HAMMERSTATE_BEFORE);
        EXPECT_EQ(game.m_Target, mode == 0 ? 12050 : 13050);
        EXPECT_EQ(game.m_Clouds.size(), 3u);
        EXPECT_EQ(game.GetExplanationFileName(),
                  Vexa::String::FromASCII(mode == 1 ? "mini\\HammerThrow\\setumei_h.bmp"
                                                    : "mini\\HammerThrow\\setumei.bmp"));
        // Standing before play: no click starts a spin.
        game.Step(true);
        EXPECT_EQ(game.m_State, HAMMERSTATE_BEFORE);
    }
}

} // namespace
