/*
 * Steps the play object frame by frame, with no animations loaded, and checks how lives,
 * invincibility and the timer decide the end. An update takes at most one arrived shot, and does
 * so before it moves the shots, so an arrival costs a life one frame later. Nothing moves until
 * Start; play then ends as cleared or failed.
 */
#include "game/minigame/shooter/CSceneShooter.h"

#include <gtest/gtest.h>

namespace
{

// The game object's play logic without an application: lives, invincibility, the timer and the end.
class ShooterSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Counts from 60 to 0 in 3600 steps, one a frame, cut to whole seconds: 59 after the first
        // frame, 0 during the last second.
        m_Game.m_Timer = Vexa::CLinearCounter<int>{60, 0, 3600, 0};
        m_Game.Start();
        m_Game.m_Hitmen.m_WaveCountdown = 100000; // no gunmen unless a test adds them
    }

    // Two shots that arrive on the next update.
    void ArriveTwoNext()
    {
        for (int i = 0; i < 2; ++i)
        {
            m_Game.m_Bullets.Add(0, 0);
            // One growth step of 0.05 takes 0.96 past 1, so the shot arrives on the next update.
            m_Game.m_Bullets.m_Bullets.back()->m_Scale = 0.96f;
        }
    }

    CSceneShooterImpl m_Game;
};

TEST_F(ShooterSceneTest, OneArrivalAFrameAndTheSecondIsUsedUpWhileInvincible)
{
    ArriveTwoNext();
    m_Game.Update(); // the shots arrive after the game took its one of this frame
    EXPECT_EQ(m_Game.m_Lives, 3);
    m_Game.Update();
    EXPECT_EQ(m_Game.m_Lives, 2);
    EXPECT_EQ(m_Game.m_Invincibility, 120);
    m_Game.Update();
    EXPECT_EQ(m_Game.m_Lives, 2) << "taken while invincible, without effect";
    EXPECT_EQ(m_Game.m_Invincibility, 119);
    EXPECT_FALSE(m_Game.m_Bullets.TakeArrived());
    for (int i = 0; i < 119; ++i)
        m_Game.Update();
    EXPECT_EQ(m_Game.m_Invincibility, 0);
    ArriveTwoNext();
    m_Game.Update();
    m_Game.Update();
    EXPECT_EQ(m_Game.m_Lives, 1);
    EXPECT_EQ(m_Game.m_Phase, SHOOTERPHASE_PLAY);
}

TEST_F(ShooterSceneTest, LifeRowShowsTheVeilForFiveFramesThenBlinksTheLostLife)
{
    struct CASE
    {
        int lives, invincibility, icons, blink;
        bool veil;
    };
    // Above 115 the veil shows and nothing blinks. After that the lost life, whose place equals
    // the lives left, shows while invincibility / 5 is even: 114 / 5 = 22 shows it, 109 / 5 = 21
    // hides it.
    const CASE cases[] = {
        {3, 0, 3, -1, false},  {2, 120, 2, -1, true}, {2, 116, 2, -1, true},  {2, 115, 2, -1, false},
        {2, 114, 2, 2, false}, {2, 110, 2, 2, false}, {2, 109, 2, -1, false}, {2, 105, 2, -1, false},
        {2, 104, 2, 2, false}, {1, 100, 1, 1, false}, {1, 9, 1, -1, false},   {1, 5, 1, -1, false},
        {1, 4, 1, 1, false},   {1, 1, 1, 1, false},   {0, 55, 0, -1, false},  {0, 40, 0, 0, false},
    };
    for (const CASE& c : cases)
    {
        const auto view = CSceneShooterImpl::LifeView(c.lives, c.invincibility);
        EXPECT_EQ(view.icons, c.icons) << c.lives << " " << c.invincibility;
        EXPECT_EQ(view.blinkPlace, c.blink) << c.lives << " " << c.invincibility;
        EXPECT_EQ(view.veil, c.veil) << c.lives << " " << c.invincibility;
    }
}

TEST_F(ShooterSceneTest, TimerClearsAfter3600FramesAndFreezesTheGunmen)
{
    // Without a loaded fire animation the fire state lasts one tick, so this gunman never gets to
    // the frame that shoots. That is why all three lives are left at the end.
    m_Game.m_Hitmen.Add(0, 0);
    for (int i = 1; i < 3600; ++i)
        m_Game.Update();
    EXPECT_EQ(m_Game.m_Phase, SHOOTERPHASE_PLAY);
    EXPECT_EQ(m_Game.m_Timer.GetValue(), 0) << "the last second shows 0 before the end";
    // A state that the freeze has to change, whatever the gunman was doing by now.
    m_Game.m_Hitmen.m_Hitmen.front()->m_State = HITMANSTATE_AIM;
    m_Game.Update();
    EXPECT_EQ(m_Game.m_Phase, SHOOTERPHASE_CLEARED);
    EXPECT_TRUE(m_Game.m_IsCleared);
    EXPECT_EQ(m_Game.m_Hitmen.m_Hitmen.front()->m_State, HITMANSTATE_STILL);
    // Final: more frames and arrivals change nothing.
    ArriveTwoNext();
    for (int i = 0; i < 5; ++i)
        m_Game.Update();
    EXPECT_EQ(m_Game.m_Lives, 3);
    EXPECT_EQ(m_Game.m_Phase, SHOOTERPHASE_CLEARED);
}

TEST_F(ShooterSceneTest, TheLastLifeLostOnTheTimersLastFrameFails)
{
    m_Game.m_Lives = 1;
    // Leaves two frames: on 3599 the shots arrive, on 3600 the last life goes while the timer
    // ends. The loss takes precedence over the clear.
    for (int i = 1; i < 3599; ++i)
        m_Game.Update();
    ArriveTwoNext();
    m_Game.Update(); // frame 3599: the shots arrive after the take
    m_Game.Update(); // frame 3600: the timer ends on the frame the last life goes
    EXPECT_TRUE(m_Game.m_Timer.IsEnd());
    EXPECT_EQ(m_Game.m_Lives, 0);
    EXPECT_EQ(m_Game.m_Phase, SHOOTERPHASE_FAILED);
    EXPECT_FALSE(m_Game.m_IsCleared);
    EXPECT_EQ(m_Game.m_Hitmen.m_Running, 0);
}

TEST_F(ShooterSceneTest, TheFirstWaveSeesFiftyNineSecondsOnTheFirstPlayFrame)
{
    // Undoes the fixture's delay, so that the wave comes on the next update.
    m_Game.m_Hitmen.m_WaveCountdown = 0;
    m_Game.Update();
    EXPECT_EQ(m_Game.m_Timer.GetValue(), 59);
    ASSERT_EQ(m_Game.m_Hitmen.m_Hitmen.size(), 1u);
    EXPECT_LT(m_Game.m_Hitmen.m_Hitmen.front()->m_Position, 2);
    EXPECT_EQ(m_Game.m_Hitmen.m_WaveSize, 1);
}

TEST_F(ShooterSceneTest, NothingPlaysBeforeStart)
{
    CSceneShooterImpl idle;
    idle.m_Timer = Vexa::CLinearCounter<int>{60, 0, 3600, 0};
    // Twenty updates would be enough for this shot to arrive and cost a life if the game were
    // running.
    idle.m_Bullets.Add(0, 0);
    for (int i = 0; i < 20; ++i)
        idle.Update();
    EXPECT_EQ(idle.m_Timer.nowstep, 0);
    EXPECT_EQ(idle.m_Lives, 3);
    EXPECT_TRUE(idle.m_Hitmen.m_Hitmen.empty());
    EXPECT_EQ(idle.m_Phase, SHOOTERPHASE_IDLE);
}

} // namespace
