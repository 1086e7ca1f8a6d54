/*
 * Plays the road game frame by frame without an application: a test writes the game object's
 * fields, calls Update() and checks the fields afterwards. Prepare() has to come first, since it
 * links the heroine to the bullets and the hero. The tests follow play through movement and hits
 * to its two endings, DOWN then FAILED, and TIMEUP then SURVIVED, which both hang on exact frame
 * counts. The rest check the depth order, the life display and the throwing of cannons.
 */
#include "game/minigame/gettheai/CSceneGetTheAI.h"

#include "vexa/Auxiliary/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/make_shared.hpp>

namespace
{

// The game object's play without an application: buttons are set by the test.
class GetTheAIGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Vexa::SeedRandom(1);
        Prepare(m_Game);
    }

    // The heroine gets pointers into this very object, so a prepared game must not be copied or
    // moved. It is static and takes the game as a parameter because one test builds a new game for
    // each of its cases.
    static void Prepare(CSceneGetTheAIImpl& game)
    {
        game.m_Ai.m_pBullets = &game.m_Bullets;
        game.m_Ai.m_pHero = &game.m_Hero;
        game.m_Life.m_Lives = 3;
        game.Start();
        game.m_Ai.m_IsFiring = false; // no cannons unless a test wants them
        game.m_Hero.m_DrawnY.nowstep = 150;
        game.m_Ai.m_Y.nowstep = 180; // both have walked in
    }

    // A bullet standing on the hero's hit box.
    static void BulletOnHero(CSceneGetTheAIImpl& game)
    {
        // The speed is zero, so the bullet stays in place and can hit again on a later frame. At
        // hero x 400 its kind 0 box spans x 390 to 410 and y 550 to 568.
        game.m_Bullets.push_back(
            boost::make_shared<CTamaNormal>(static_cast<float>(game.m_Hero.m_X), 560.0f, 0.0f, 0.0f, 0));
    }
    void BulletOnHero() { BulletOnHero(m_Game); }

    CSceneGetTheAIImpl m_Game;
};

// A step is 4 pixels and is refused only when the hero already stands beyond 50 or 750, so he can
// end up past those values: 50 goes to 46, while 49 stays. With both buttons held left wins, and
// at 49 the refused left step does not let the right one through.
TEST_F(GetTheAIGameTest, HeldButtonsMoveTheHeroLeftWinningWithinTheBounds)
{
    struct CASE
    {
        int x;
        bool left, right;
        int heroState;
        int after;
    };
    const CASE cases[] = {
        {400, true, false, CHero::CONTROLLED, 396},  {400, false, true, CHero::CONTROLLED, 404},
        {400, true, true, CHero::CONTROLLED, 396},   {49, true, true, CHero::CONTROLLED, 49},
        {50, true, false, CHero::CONTROLLED, 46},    {750, false, true, CHero::CONTROLLED, 754},
        {751, false, true, CHero::CONTROLLED, 751},  {400, true, false, CHero::HIT, 400},
        {400, false, false, CHero::CONTROLLED, 400},
    };
    for (const CASE& c : cases)
    {
        m_Game.m_Hero.m_X = c.x;
        m_Game.m_Hero.m_State = c.heroState;
        // 119 keeps the hero in HIT through the update, because control returns only once the
        // countdown is below 90.
        m_Game.m_Hero.m_DamageCountdown = c.heroState == CHero::HIT ? 119 : 0;
        m_Game.m_LeftHeld = c.left;
        m_Game.m_RightHeld = c.right;
        m_Game.Update();
        EXPECT_EQ(m_Game.m_Hero.m_X, c.after) << c.x << " " << c.left << c.right;
    }
    // Held all the way the hero stops at 48 and 752.
    m_Game.m_Hero.m_State = CHero::CONTROLLED;
    m_Game.m_Hero.m_X = 400;
    m_Game.m_LeftHeld = true;
    m_Game.m_RightHeld = false;
    // From 400 the bound is 88 steps away (400 - 88 * 4 = 48), so 200 updates leave many frames in
    // which he must not move.
    for (int i = 0; i < 200; ++i)
        m_Game.Update();
    EXPECT_EQ(m_Game.m_Hero.m_X, 48);
    m_Game.m_LeftHeld = false;
    m_Game.m_RightHeld = true;
    for (int i = 0; i < 200; ++i)
        m_Game.Update();
    EXPECT_EQ(m_Game.m_Hero.m_X, 752);
}

TEST_F(GetTheAIGameTest, AHitCostsOneLifeBlinksAndLeavesTheHeroHelplessThenImmune)
{
    BulletOnHero();
    BulletOnHero(); // a second bullet on the same spot: only the first hit counts
    m_Game.Update();
    EXPECT_EQ(m_Game.m_Life.m_Lives, 2);
    EXPECT_EQ(m_Game.m_Life.m_BlinkCountdown, 120);
    EXPECT_EQ(m_Game.m_Hero.m_DamageCountdown, 120);
    EXPECT_EQ(m_Game.m_Hero.m_State, CHero::HIT);
    EXPECT_EQ(m_Game.m_Bullets.size(), 2u) << "a hit does not remove the bullet";
    // Held through the whole helpless time, so that the single step to 396 shows the exact frame
    // on which control returns.
    m_Game.m_LeftHeld = true;
    int helpless = 0;
    while (m_Game.m_Hero.m_State == CHero::HIT && helpless < 200)
    {
        m_Game.Update();
        ++helpless;
    }
    EXPECT_EQ(helpless, 31) << "under control once the damage countdown is below 90";
    EXPECT_EQ(m_Game.m_Hero.m_DamageCountdown, 89);
    const int x = m_Game.m_Hero.m_X;
    EXPECT_EQ(x, 396) << "moves on the frame it is under control again";
    m_Game.m_LeftHeld = false;
    m_Game.m_Hero.m_X = 400; // back on the bullets
    // 88 updates take the countdown from 89 to 1, the last frame of immunity.
    for (int i = 0; i < 88; ++i)
        m_Game.Update();
    EXPECT_EQ(m_Game.m_Life.m_Lives, 2) << "immune while the damage countdown runs";
    EXPECT_EQ(m_Game.m_Hero.m_DamageCountdown, 1);
    m_Game.Update(); // the countdown reaches 0 and the bullet hits again
    EXPECT_EQ(m_Game.m_Life.m_Lives, 1);
    EXPECT_EQ(m_Game.m_Hero.m_DamageCountdown, 120);
}

TEST_F(GetTheAIGameTest, TheLastLifeEndsPlayAndFailsSixtyStateFramesLater)
{
    // A hit at 0 or -2 lives has to end play just as the loss of the last one does, so the check
    // cannot rest on the count being exactly 0.
    for (const int lives : {1, 0, -2})
    {
        CSceneGetTheAIImpl game;
        Prepare(game);
        game.m_Life.m_Lives = lives;
        BulletOnHero(game);
        game.Update();
        EXPECT_EQ(game.m_State, GETTHEAISTATE_DOWN) << lives;
        EXPECT_EQ(game.m_Hero.m_State, CHero::DOWN);
        EXPECT_FALSE(game.m_IsScrolling);
        EXPECT_FALSE(game.m_Ai.m_IsFiring);
        EXPECT_EQ(game.m_Hero.m_AnimationFrame, 0);
        // These are state frames 0 to 59; the change to FAILED comes on frame 60, the 61st update
        // after the hit.
        for (int i = 0; i < 60; ++i)
            game.Update();
        EXPECT_EQ(game.m_State, GETTHEAISTATE_DOWN);
        game.Update(); // state frame 60
        EXPECT_EQ(game.m_State, GETTHEAISTATE_FAILED);
        // On failure the heroine is sent 300 pixels up over 30 steps; the updates below outlast
        // that walk and the state must stay FAILED.
        EXPECT_EQ(game.m_Ai.m_Y.end, game.m_Ai.m_Y.start - 300);
        EXPECT_EQ(game.m_Ai.m_Y.step, 30);
        EXPECT_FALSE(game.m_Result);
        for (int i = 0; i < 30; ++i)
            game.Update();
        EXPECT_EQ(game.m_State, GETTHEAISTATE_FAILED);
    }
}

// The hit and the last time step fall in the same update, and the loss must win over TIMEUP.
TEST_F(GetTheAIGameTest, TheLastLifeLostAsTimeRunsOutIsALoss)
{
    m_Game.m_Life.m_Lives = 1;
    m_Game.m_Time.nowstep = 3599;
    BulletOnHero();
    m_Game.Update();
    EXPECT_EQ(m_Game.m_Time.nowstep, 3600);
    EXPECT_EQ(m_Game.m_State, GETTHEAISTATE_DOWN);
}

TEST_F(GetTheAIGameTest, TimeUpWaitsForTheLastBulletThenSlowsTheRoadAndClears)
{
    m_Game.m_Time.nowstep = 3599;
    m_Game.m_Bullets.push_back(boost::make_shared<CTamaNormal>(100.0f, 690.0f, 0.0f, 5.0f, 0));
    m_Game.Update();
    EXPECT_EQ(m_Game.m_State, GETTHEAISTATE_TIMEUP);
    // The bullet: 695, 700, 705 (moved), then found outside on the next frame.
    for (int i = 0; i < 2; ++i)
        m_Game.Update();
    EXPECT_EQ(m_Game.m_Bullets.size(), 1u);
    EXPECT_EQ(m_Game.m_ScrollSpeed.nowstep, 0);
    m_Game.Update();
    EXPECT_TRUE(m_Game.m_Bullets.empty());
    EXPECT_EQ(m_Game.m_ScrollSpeed.nowstep, 1);
    int distance = m_Game.m_Distance;
    // Steps 2 to 60 of the slowdown. The road still moves meanwhile, and SURVIVED comes one update
    // after the speed has reached 0.
    for (int i = 2; i <= 60; ++i)
        m_Game.Update();
    EXPECT_EQ(m_Game.m_ScrollSpeed.GetValue(), 0);
    EXPECT_EQ(m_Game.m_State, GETTHEAISTATE_TIMEUP);
    EXPECT_GT(m_Game.m_Distance, distance);
    m_Game.Update();
    EXPECT_EQ(m_Game.m_State, GETTHEAISTATE_SURVIVED);
    EXPECT_FALSE(m_Game.m_IsScrolling);
    EXPECT_EQ(m_Game.m_Hero.m_State, CHero::CLEARED);
    for (int i = 0; i < 30; ++i)
        m_Game.Update();
    EXPECT_EQ(m_Game.m_Ai.m_State, CAi::THROWING);
    m_Game.Update(); // state frame 30
    EXPECT_EQ(m_Game.m_Ai.m_State, CAi::FALLEN);
    EXPECT_EQ(m_Game.m_Ai.m_X.step, 0);
    // State frames 31 to 89; the result turns true on frame 90.
    for (int i = 0; i < 59; ++i)
        m_Game.Update();
    EXPECT_FALSE(m_Game.m_Result);
    m_Game.Update();
    EXPECT_TRUE(m_Game.m_Result);
}

TEST_F(GetTheAIGameTest, BulletsAreTestedWhereThePreviousFrameLeftThem)
{
    m_Game.m_Bullets.push_back(boost::make_shared<CTamaNormal>(300.0f, 2.0f, 0.0f, -3.0f, 0));
    m_Game.Update(); // outside test at 2, moves to -1
    ASSERT_EQ(m_Game.m_Bullets.size(), 1u);
    m_Game.Update();
    EXPECT_TRUE(m_Game.m_Bullets.empty());
}

// Drawing goes from small y to large, so the bullet at 20 comes first and the one at 600 last. The
// heroine, the hero and the bullet at 580.9 stand level in whole pixels and must come out in that
// order.
TEST_F(GetTheAIGameTest, DepthOrderIsStableByY)
{
    m_Game.m_Ai.m_Y = Vexa::CLinearCounter<int>{580, 580, 0, 0};
    m_Game.m_Bullets.push_back(boost::make_shared<CTamaNormal>(10.0f, 580.9f, 0.0f, 0.0f, 0));
    m_Game.m_Bullets.push_back(boost::make_shared<CTamaNormal>(10.0f, 20.0f, 0.0f, 0.0f, 1));
    m_Game.m_Bullets.push_back(boost::make_shared<CTamaNormal>(10.0f, 600.0f, 0.0f, 0.0f, 2));
    const auto order = m_Game.DrawOrder();
    ASSERT_EQ(order.size(), 5u);
    auto it = m_Game.m_Bullets.begin();
    IDrawObject* first = it->get();
    IDrawObject* second = (++it)->get();
    IDrawObject* third = (++it)->get();
    EXPECT_EQ(order[0], second);
    EXPECT_EQ(order[1], &m_Game.m_Ai);
    EXPECT_EQ(order[2], &m_Game.m_Hero);
    EXPECT_EQ(order[3], first);
    EXPECT_EQ(order[4], third);
}

// While the countdown runs, the life just lost is shown as one more place after those left:
// visible at 120, 100 and 9, hidden at 110. Nine lives and the blinking one fill the ten places,
// and more are cut off. At -1 lives there is no place left to blink.
TEST(LifeDisplay, AtMostTenPlacesTheBlinkingOneIncluded)
{
    struct CASE
    {
        int lives, blink;
        std::vector<int> places;
    };
    const CASE cases[] = {
        {3, 0, {0, 1, 2}},
        {2, 120, {0, 1, 2}},
        {2, 110, {0, 1}},
        {2, 9, {0, 1, 2}},
        {0, 100, {0}},
        {9, 100, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {10, 100, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {12, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {-1, 100, {}},
    };
    for (const CASE& c : cases)
    {
        CLifeDisplay display;
        display.m_Lives = c.lives;
        display.m_BlinkCountdown = c.blink;
        EXPECT_EQ(display.Places(), c.places) << c.lives << " " << c.blink;
    }
}

TEST_F(GetTheAIGameTest, HeroineRemovesFinishedCannonsAndFiresOnlyWhileFiring)
{
    m_Game.m_Ai.m_IsFiring = true;
    m_Game.m_Ai.m_ThrowFrame = 59;
    m_Game.Update(); // t 60: a cannon
    ASSERT_EQ(m_Game.m_Ai.m_Cannons.size(), 1u);
    // This copy of the pointer keeps the cannon alive after the heroine has dropped it from her
    // list.
    const boost::shared_ptr<IHoudai> first = m_Game.m_Ai.m_Cannons.front();
    // The counter rises by one per update and the shot falls on 0, so a counter of -7 means six
    // silent updates and a shot on the seventh.
    const int wait = -first->m_Counter;
    for (int i = 1; i < wait; ++i)
        m_Game.Update();
    EXPECT_TRUE(m_Game.m_Bullets.empty());
    m_Game.Update();
    EXPECT_EQ(m_Game.m_Bullets.size(), 1u);
    EXPECT_TRUE(first->m_IsFinished);
    m_Game.Update(); // finished and silent (no sound here): removed before its update
    // Looked up by pointer, not by an empty list, because the schedule may have added other
    // cannons while this one waited.
    EXPECT_EQ(std::find(m_Game.m_Ai.m_Cannons.begin(), m_Game.m_Ai.m_Cannons.end(), first),
              m_Game.m_Ai.m_Cannons.end());
    m_Game.m_Ai.m_IsFiring = false;
    m_Game.m_Ai.m_Cannons.clear();
    m_Game.m_Ai.m_ThrowFrame = 119;
    m_Game.Update();
    EXPECT_TRUE(m_Game.m_Ai.m_Cannons.empty());
    m_Game.m_Ai.m_IsFiring = true;
    m_Game.m_Ai.m_ThrowFrame = 179;
    m_Game.Update();
    EXPECT_EQ(m_Game.m_Ai.m_Cannons.size(), 1u);
}

} // namespace
