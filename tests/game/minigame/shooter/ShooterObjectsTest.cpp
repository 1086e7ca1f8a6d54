/*
 * Checks the rules of gunmen, shots and waves one update at a time, by reading and setting the
 * objects' own fields. The fixture writes small animations to a scratch folder and loads them,
 * since their lengths decide how long a gunman fires and when he tips over. Gunmen put shots into
 * the list they are handed in Update, and the shots then live on by themselves until they have
 * arrived and faded. The wave tests need no files: they run a manager for given seconds left and
 * seed the random generator so that the draws repeat.
 */
#include "game/minigame/shooter/ShooterObjects.h"
#include "game/minigame/shooter/CSceneShooter.h"

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "tools/ssawriter/SsaWriter.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Graphic/LoadSSAFile.h"
#include "vexa/Storage/CStorageCore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace
{

// An animation of the given length in ticks (60 frames a second).
std::string AnimationOf(int ticks)
{
    ssawriter::Animation a;
    a.frameRate = 60;
    // The end frame counts from 0 and is still shown, so 30 ticks end at frame 29.
    a.endFrame = ticks - 1;
    ssawriter::Part p;
    p.right = 8;
    p.bottom = 8;
    a.parts = {p};
    return ssawriter::Write(a);
}

// The gunmen's and shots' lists with their animations loaded from files of chosen lengths.
class ShooterObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The loader has to be registered before any sprite asks for a file.
        m_Core.RegisterFunction(Vexa::STORAGEFUNCTION_LOADSSA, &Vexa::LoadSSA);
        m_Core.Initialize();
        std::filesystem::create_directories(m_Dir / "mini" / "shooting");
        WriteAnimation("HitmanFire.ssa", 30);
        WriteAnimation("HitmanDamage.ssa", 20);
        WriteAnimation("Short.ssa", 1);
        Load(m_Hitmen.m_FireAnimation, "HitmanFire.ssa");
        Load(m_Hitmen.m_HitAnimation, "HitmanDamage.ssa");
        Vexa::SeedRandom(1234);
    }

    void WriteAnimation(const std::string& name, int ticks)
    {
        vexatest::WriteFile(m_Dir / "mini" / "shooting" / name, AnimationOf(ticks));
    }

    // Loading goes on in the background, so this polls until it is done, sleeping 1 ms a round for
    // at most 10000 rounds. The fatal check only leaves this function: the calling test goes on
    // after it.
    static void Load(Vexa::CSpriteSSA& sprite, const std::string& name)
    {
        sprite.LoadFile(Vexa::Mstr(("mini\\shooting\\" + name).c_str()));
        for (int i = 0; i < 10000 && sprite.IsLoading(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(sprite.IsLoading());
    }

    // For tests that keep a single gunman. The reference is good only until he is erased or the
    // list is cleared.
    CHitman& Only()
    {
        EXPECT_EQ(m_Hitmen.m_Hitmen.size(), 1u);
        return *m_Hitmen.m_Hitmen.front();
    }

    // Updates until the gunman leaves the state (bounded); the updates it took.
    int RunWhile(CHitman& hitman, int state, int limit = 1000)
    {
        // The update that changes the state is counted too, so a state of 30 ticks gives 30; a
        // gunman who never leaves gives the limit. He is updated directly, past his manager, so no
        // wave spawns meanwhile.
        int n = 0;
        while (hitman.m_State == state && n < limit)
        {
            hitman.Update(m_Shots);
            ++n;
        }
        return n;
    }

    // Members are destroyed in reverse order, so the sprites in the managers go before the storage
    // core, and the folder goes last.
    vexatest::ScopedWorkingDir m_Dir;
    Vexa::CStorageCore m_Core;
    CHitmanManager m_Hitmen;
    CBulletManager m_Shots;
};

TEST_F(ShooterObjectsTest, ShotGrowsForSixteenFramesArrivesOnceAndFadesOut)
{
    m_Shots.Add(10, 20);
    CBullet& shot = *m_Shots.m_Bullets.front();
    float scale = 0.2f;
    for (int i = 1; i <= 15; ++i)
    {
        m_Shots.Update();
        scale += 0.05f;
        ASSERT_EQ(shot.m_State, BULLETSTATE_FLY) << i;
        EXPECT_FLOAT_EQ(shot.m_Scale, scale);
    }
    EXPECT_FALSE(m_Shots.TakeArrived());
    m_Shots.Update(); // 0.2 + 16 x 0.05 in float is just above 1
    EXPECT_EQ(shot.m_State, BULLETSTATE_HIT);
    EXPECT_EQ(shot.m_Scale, 1.0f);
    EXPECT_TRUE(m_Shots.TakeArrived());
    EXPECT_FALSE(m_Shots.TakeArrived()) << "an arrival is taken once";

    // The arrived shot keeps full alpha for 39 frames, then loses 8 a frame: 247 on frame 40 and,
    // after 31 steps, 255 - 248 = 7 on frame 70. The next step would give -1, which erases the
    // shot.
    for (int frame = 1; frame <= 39; ++frame)
        m_Shots.Update();
    EXPECT_EQ(shot.m_Alpha, 255);
    m_Shots.Update();
    EXPECT_EQ(shot.m_Alpha, 247);
    for (int frame = 41; frame <= 70; ++frame)
        m_Shots.Update();
    ASSERT_EQ(m_Shots.m_Bullets.size(), 1u);
    EXPECT_EQ(shot.m_Alpha, 7);
    m_Shots.Update(); // frame 71: below zero, erased
    EXPECT_TRUE(m_Shots.m_Bullets.empty());
}

TEST_F(ShooterObjectsTest, TwoShotsArrivingTogetherAreTakenInListOrderOneAtATime)
{
    m_Shots.Add(1, 1);
    m_Shots.Add(2, 2);
    for (int i = 0; i < 16; ++i)
        m_Shots.Update();
    // Each shot carries its own arrival flag. TakeArrived clears the first one set and leaves the
    // others for later calls; the taken shot stays in the list to fade.
    EXPECT_TRUE(m_Shots.TakeArrived());
    EXPECT_FALSE(m_Shots.m_Bullets.front()->m_IsArrived);
    EXPECT_TRUE(m_Shots.m_Bullets.back()->m_IsArrived);
    EXPECT_TRUE(m_Shots.TakeArrived());
    EXPECT_FALSE(m_Shots.TakeArrived());
}

TEST_F(ShooterObjectsTest, EachPositionSlidesToItsFiringPointAndAims)
{
    struct CASE
    {
        int position;
        int frames; // to the firing point; 0: not checked
    };
    // Position 0 moves along x only (a zero y speed never stops it), position 4 along y upward.
    for (const CASE c :
         {CASE{0, 18}, CASE{1, 0}, CASE{2, 0}, CASE{3, 0}, CASE{4, 19}, CASE{5, 0}, CASE{6, 0}})
    {
        m_Hitmen.m_Hitmen.clear();
        m_Hitmen.Add(c.position, 1);
        CHitman& hitman = Only();
        const shooter::POSITIONINFO& info = shooter::Position(c.position);
        EXPECT_EQ(hitman.m_Scale, info.scale);
        // The count includes the update that reaches the firing point. The limit makes a gunman
        // who never arrives fail the test instead of hanging it.
        const int frames = RunWhile(hitman, HITMANSTATE_ENTER, 100);
        if (c.frames > 0)
        {
            EXPECT_EQ(frames, c.frames) << c.position;
        }
        EXPECT_LT(frames, 40) << c.position;
        EXPECT_EQ(hitman.m_State, HITMANSTATE_AIM) << c.position;
        EXPECT_EQ(hitman.m_X, info.endX) << c.position;
        EXPECT_EQ(hitman.m_Y, info.endY) << c.position;
        EXPECT_EQ(hitman.m_FrameCount, 0);
        EXPECT_EQ(hitman.m_Source.h, info.tall ? 400 : 340) << c.position;
        EXPECT_EQ(hitman.m_Source.x, 200);
    }
}

TEST_F(ShooterObjectsTest, RisingPositionGrowsItsPictureByEachFramesRise)
{
    m_Hitmen.Add(4, 0);
    CHitman& hitman = Only();
    EXPECT_EQ(hitman.m_Source.h, 100);
    EXPECT_EQ(hitman.m_Source.y, 500);
    // The picture starts 100 high and gains 7 with each update: 107 after the first, 226 after the
    // eighteenth. The nineteenth reaches the firing point and switches to the full 340 instead of
    // going on to 233.
    for (int frame = 1; frame <= 18; ++frame)
    {
        hitman.Update(m_Shots);
        EXPECT_EQ(hitman.m_Source.h, 100 + 7 * frame) << frame;
        EXPECT_EQ(hitman.m_State, HITMANSTATE_ENTER);
    }
    hitman.Update(m_Shots);
    EXPECT_EQ(hitman.m_State, HITMANSTATE_AIM);
    EXPECT_EQ(hitman.m_Source.h, 340);
}

TEST_F(ShooterObjectsTest, AimsForItsKindsTimeFiresOnFrameFiveAndAimsAgainAfterTheAnimation)
{
    // Updates of the first aim by kind. The aim after firing takes 120 for all four.
    const int aim[4] = {180, 150, 120, 70};
    for (int kind = 0; kind < 4; ++kind)
    {
        m_Hitmen.m_Hitmen.clear();
        m_Shots.m_Bullets.clear();
        m_Hitmen.Add(0, kind);
        CHitman& hitman = Only();
        RunWhile(hitman, HITMANSTATE_ENTER);
        EXPECT_EQ(RunWhile(hitman, HITMANSTATE_AIM), aim[kind]) << kind;
        ASSERT_EQ(hitman.m_State, HITMANSTATE_FIRE);
        // Fire frames 1 to 4 add nothing and the fifth adds the shot, so 25 of the 30 ticks remain
        // before the gunman aims again.
        for (int frame = 1; frame <= 4; ++frame)
            hitman.Update(m_Shots);
        EXPECT_TRUE(m_Shots.m_Bullets.empty());
        hitman.Update(m_Shots);
        ASSERT_EQ(m_Shots.m_Bullets.size(), 1u);
        const float scale = 1.0f;
        // The muzzle depends on the look: the shot starts at 145 - 30 = 115, 530 - 250 = 280 for
        // look 0 and at 126, 276 for the other.
        const float lookX = hitman.m_Look == 0 ? -30.0f : -19.0f,
                    lookY = hitman.m_Look == 0 ? -250.0f : -254.0f;
        EXPECT_FLOAT_EQ(m_Shots.m_Bullets.front()->m_X, 145 + lookX * scale);
        EXPECT_FLOAT_EQ(m_Shots.m_Bullets.front()->m_Y, 530 + lookY * scale);
        EXPECT_EQ(RunWhile(hitman, HITMANSTATE_FIRE), 25) << "the fire animation is 30 ticks";
        EXPECT_EQ(hitman.m_State, HITMANSTATE_AIM);
        EXPECT_EQ(RunWhile(hitman, HITMANSTATE_AIM), 120);
        EXPECT_EQ(m_Shots.m_Bullets.size(), 1u);
    }
}

TEST_F(ShooterObjectsTest, MuzzleOfTheShortRowIsScaledByThePosition)
{
    m_Hitmen.Add(3, 2);
    CHitman& hitman = Only();
    // The offsets shrink with the scale of 0.75: look 0 gives 600 - 28.5 = 571.5 and 505 - 147.75
    // = 357.25. The muzzle is already set when Add returns, before the gunman has moved.
    const float x = hitman.m_Look == 0 ? -38.0f : -22.0f, y = hitman.m_Look == 0 ? -197.0f : -192.0f;
    EXPECT_FLOAT_EQ(hitman.m_Muzzle.x, 600 + x * 0.75f);
    EXPECT_FLOAT_EQ(hitman.m_Muzzle.y, 505 + y * 0.75f);
}

TEST_F(ShooterObjectsTest, AnimationsShorterThanOneTickCountAsOne)
{
    Vexa::CSpriteSSA none;
    EXPECT_EQ(shooter::AnimationLength(none), 1);
    // A fire animation of one tick sends the gunman back to aiming before frame five: it never fires.
    Load(m_Hitmen.m_FireAnimation, "Short.ssa");
    m_Hitmen.Add(0, 3);
    CHitman& hitman = Only();
    RunWhile(hitman, HITMANSTATE_ENTER);
    RunWhile(hitman, HITMANSTATE_AIM);
    // The first fire update is also the last. The gunman then has the 120 of a repeated aim, not
    // the 70 of his kind.
    EXPECT_EQ(RunWhile(hitman, HITMANSTATE_FIRE), 1);
    EXPECT_EQ(hitman.m_Countdown, 120);
    EXPECT_TRUE(m_Shots.m_Bullets.empty());
}

TEST_F(ShooterObjectsTest, HitBoxIncludesLeftAndTopEdgesOnlyWhileAimingOrFiring)
{
    struct CASE
    {
        int position, dx, dy; // from the box's top-left corner
        bool hit;
    };
    // The right and bottom edges lie outside the box. Position 0 has one of 100 x 230, so offsets
    // up to 99 and 229 hit while 100 or 230 miss; position 5 has one of 55 x 68.
    const CASE cases[] = {
        {0, 0, 0, true},     {0, -1, 0, false},   {0, 0, -1, false},  {0, 99, 229, true},
        {0, 100, 10, false}, {0, 10, 230, false}, {1, 0, 0, true},    {1, 99, 179, true},
        {1, 100, 0, false},  {5, 54, 67, true},   {5, 55, 67, false}, {6, 59, 119, true},
        {6, 59, 120, false}, {4, 79, 99, true},   {4, 80, 99, false}, {2, 0, 179, true},
    };
    for (const CASE& c : cases)
    {
        m_Hitmen.m_Hitmen.clear();
        m_Hitmen.Add(c.position, 0);
        CHitman& hitman = Only();
        const shooter::POSITIONINFO& info = shooter::Position(c.position);
        const int left = static_cast<int>(info.endX) + info.hitBox.x,
                  top = static_cast<int>(info.endY) + info.hitBox.y;
        // Sliding out it cannot be shot, even on its firing point.
        hitman.m_X = info.endX;
        hitman.m_Y = info.endY;
        EXPECT_FALSE(hitman.IsShot(left + 5, top + 5));
        RunWhile(hitman, HITMANSTATE_ENTER);
        for (int state : {HITMANSTATE_AIM, HITMANSTATE_FIRE})
        {
            // IsShot changes the state on a hit, so it is set anew for each try; otherwise the
            // second would meet a gunman already hit.
            hitman.m_State = state;
            EXPECT_EQ(hitman.IsShot(left + c.dx, top + c.dy), c.hit)
                << c.position << " " << c.dx << "," << c.dy;
        }
        if (c.hit)
        {
            EXPECT_EQ(hitman.m_State, HITMANSTATE_HIT);
            EXPECT_EQ(hitman.m_HitPoint.x, left + c.dx);
            EXPECT_EQ(hitman.m_FrameCount, 0);
            EXPECT_FALSE(hitman.IsShot(left + c.dx, top + c.dy)) << "a hit gunman is not hit again";
        }
    }
}

TEST_F(ShooterObjectsTest, AClickHitsOnlyTheFirstGunmanWhoseBoxHoldsIt)
{
    // Position 5 is added first and so stands first in the list, the order in which Shoot looks
    // for a hit.
    m_Hitmen.Add(5, 0);
    m_Hitmen.Add(6, 0);
    for (auto& hitman : m_Hitmen.m_Hitmen)
        RunWhile(*hitman, HITMANSTATE_ENTER);
    // The boxes of 5 (315..370, 252..320) and 6 (472..532, 230..350) do not overlap: move 6 onto 5.
    CHitman& first = *m_Hitmen.m_Hitmen.front();
    CHitman& second = *m_Hitmen.m_Hitmen.back();
    second.m_X = first.m_X;
    second.m_Y = first.m_Y;
    EXPECT_TRUE(m_Hitmen.Shoot(320, 300));
    EXPECT_EQ(first.m_State, HITMANSTATE_HIT);
    EXPECT_EQ(second.m_State, HITMANSTATE_AIM);
    EXPECT_FALSE(m_Hitmen.Shoot(10, 10));
}

TEST_F(ShooterObjectsTest, HitGunmanTipsOverAfterTheHitAnimationAndItsShotStillArrives)
{
    m_Hitmen.Start();
    // Keeps the next wave beyond the updates of this test, so that the list holds one gunman. Set
    // after Start so that this value is the one that counts.
    m_Hitmen.m_WaveCountdown = 1000;
    m_Hitmen.Add(0, 3);
    CHitman& hitman = Only();
    RunWhile(hitman, HITMANSTATE_ENTER);
    RunWhile(hitman, HITMANSTATE_AIM);
    for (int i = 0; i < 5; ++i)
        m_Hitmen.Update(50, m_Shots);
    ASSERT_EQ(m_Shots.m_Bullets.size(), 1u);
    ASSERT_TRUE(m_Hitmen.Shoot(150, 400));
    // The angle stays 0 for 19 ticks of the hit animation and takes its first step of 8 degrees
    // (0.1396 radians) on the twentieth. The shot is updated alongside and needs only 16 updates
    // to arrive.
    for (int frame = 1; frame <= 20; ++frame)
    {
        m_Hitmen.Update(50, m_Shots);
        m_Shots.Update();
        EXPECT_EQ(hitman.m_Angle, frame < 20 ? 0.0f : 0.13962634f) << frame;
    }
    EXPECT_TRUE(m_Shots.TakeArrived()) << "the shot flies on after its gunman was hit";
    // Frame 29 is the tenth step, at 80 degrees, still under the limit of 85 (1.4835 radians). The
    // next would make 88, so the gunman is erased: his position is free again and the reference to
    // him must not be used.
    for (int frame = 21; frame <= 29; ++frame)
        m_Hitmen.Update(50, m_Shots);
    ASSERT_EQ(m_Hitmen.m_Hitmen.size(), 1u);
    EXPECT_LT(hitman.m_Angle, 1.4835298f);
    m_Hitmen.Update(50, m_Shots); // the eleventh step reaches 85 degrees: erased
    EXPECT_TRUE(m_Hitmen.m_Hitmen.empty());
    EXPECT_FALSE(m_Hitmen.IsPositionUsed(0));
}

TEST_F(ShooterObjectsTest, FreezeStopsEveryGunmanOnScreen)
{
    m_Hitmen.Add(0, 3);
    m_Hitmen.Add(1, 3);
    m_Hitmen.m_Hitmen.front()->m_FrameCount = 9;
    m_Hitmen.Freeze();
    for (auto& hitman : m_Hitmen.m_Hitmen)
        EXPECT_EQ(hitman->m_FrameCount, 0);
    // Start was not called, so no wave adds to the two gunmen. Unfrozen, 400 updates would be
    // ample for kind 3 at position 0 to slide in (18), aim (70) and fire.
    for (int i = 0; i < 400; ++i)
        m_Hitmen.Update(0, m_Shots);
    ASSERT_EQ(m_Hitmen.m_Hitmen.size(), 2u);
    for (auto& hitman : m_Hitmen.m_Hitmen)
    {
        EXPECT_EQ(hitman->m_State, HITMANSTATE_STILL);
        EXPECT_EQ(hitman->m_X, shooter::Position(hitman->m_Position).startX);
    }
    EXPECT_TRUE(m_Shots.m_Bullets.empty());
}

// One wave: the seconds left when it runs, then the wave size, the number of open positions and
// the weights of the four kinds expected after it.
struct WAVEROW
{
    int seconds;
    int size, open;
    int w[4];
    int countdownLow, countdownHigh; // the countdown after the wave lies in [low, high]
};

void CheckSchedule(bool schedule1, const std::vector<WAVEROW>& rows)
{
    CHitmanManager hitmen;
    hitmen.m_Schedule1 = schedule1;
    for (const WAVEROW& row : rows)
    {
        // Only the gunmen are cleared, because weights carry over from wave to wave. Under
        // schedule 1 the first weight of 20 at 40 seconds stems from the step at 50; a manager
        // that starts at 30 seconds still has 40 there. So the rows must run from high to low
        // seconds.
        hitmen.m_Hitmen.clear();
        hitmen.RunWave(row.seconds);
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(hitmen.m_WaveSize, row.size);
        EXPECT_EQ(hitmen.m_OpenPositions, row.open);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(hitmen.m_Weights[k], row.w[k]) << k;
        EXPECT_GE(hitmen.m_WaveCountdown, row.countdownLow);
        EXPECT_LE(hitmen.m_WaveCountdown, row.countdownHigh);
        EXPECT_EQ(static_cast<int>(hitmen.m_Hitmen.size()), std::min(row.size, row.open))
            << "the last wave spawns too";
        for (auto& hitman : hitmen.m_Hitmen)
            EXPECT_LT(hitman->m_Position, row.open);
    }
}

TEST(ShooterWaves, ScheduleZeroAtEveryBoundary)
{
    Vexa::SeedRandom(7);
    // Rows stand on both sides of each change, such as 51 and 50 seconds, so a limit off by one
    // shows up. A countdown of -1 means that no wave follows.
    CheckSchedule(false, {
                             {59, 1, 2, {40, 30, 20, 0}, 180, 180},
                             {51, 1, 2, {40, 30, 20, 0}, 180, 180},
                             {50, 2, 5, {20, 40, 30, 0}, 180, 180},
                             {41, 2, 5, {20, 40, 30, 0}, 180, 180},
                             {40, 3, 5, {30, 20, 30, 20}, 180, 180},
                             {31, 3, 5, {30, 20, 30, 20}, 180, 180},
                             {30, 3, 7, {30, 20, 30, 20}, 180, 180},
                             {11, 3, 7, {30, 20, 30, 20}, 180, 180},
                             {10, 4, 7, {20, 30, 30, 10}, 180, 180},
                             {3, 4, 7, {20, 30, 30, 10}, 180, 180},
                             {2, 4, 7, {20, 30, 30, 10}, -1, -1},
                         });
}

TEST(ShooterWaves, ScheduleOneAtEveryBoundary)
{
    Vexa::SeedRandom(8);
    // Here part of the countdowns is random: 100 to 159 from 40 seconds on, 120 to 179 from 20. At
    // 4 and 3 seconds it is 0, which brings another wave on the next update.
    CheckSchedule(true, {
                            {59, 2, 5, {40, 30, 20, 0}, 180, 180},
                            {51, 2, 5, {40, 30, 20, 0}, 180, 180},
                            {50, 3, 7, {20, 30, 40, 0}, 180, 180},
                            {41, 3, 7, {20, 30, 40, 0}, 180, 180},
                            {40, 3, 7, {20, 20, 30, 20}, 100, 159},
                            {21, 3, 7, {20, 20, 30, 20}, 100, 159},
                            {20, 4, 7, {10, 20, 30, 20}, 120, 179},
                            {5, 4, 7, {10, 20, 30, 20}, 120, 179},
                            {4, 7, 7, {10, 20, 30, 20}, 0, 0},
                            {3, 7, 7, {10, 20, 30, 20}, 0, 0},
                            {2, 7, 7, {10, 20, 30, 20}, -1, -1},
                        });
}

TEST(ShooterWaves, RandomDrawsComeInTheOrderOfTheGoldenRuns)
{
    // Schedule 1 at 30 seconds with positions 0 and 2 taken: the countdown, then for each spawn the
    // position (drawn again while taken), the kind from the weights 40, 20, 30, 20, the look.
    CHitmanManager hitmen;
    // No earlier wave has run on this manager, so the open positions and the size are set by hand.
    // The first weight is still its starting 40, hence the sum of 110 below.
    hitmen.m_Schedule1 = true;
    hitmen.m_OpenPositions = 7;
    hitmen.m_WaveSize = 3;
    hitmen.Add(0, 0);
    hitmen.Add(2, 0);
    Vexa::SeedRandom(99);
    hitmen.RunWave(30);

    // With the same seed the test makes the draws itself. One draw more, less or in another place
    // would shift all that follow.
    Vexa::SeedRandom(99);
    const int countdown = Vexa::GetRandomRange(160, 100);
    std::vector<int> taken = {0, 2};
    struct SPAWN
    {
        int position, kind, look;
    };
    std::vector<SPAWN> expected;
    for (int i = 0; i < 3; ++i)
    {
        // A taken position uses up a draw too, so the redraws must be repeated here. Positions
        // given out earlier in this wave count as taken.
        int p;
        do
            p = static_cast<int>(Vexa::GetRandom32() % 7);
        while (std::find(taken.begin(), taken.end(), p) != taken.end());
        taken.push_back(p);
        // The remainder by the sum of the weights is compared with their running totals 40, 60 and
        // 90: 75 is past 60 and below 90, so it gives kind 2.
        const int r = Vexa::GetRandomRange(3000, 1000) % 110;
        const int kind = r < 40 ? 0 : r < 60 ? 1 : r < 90 ? 2 : 3;
        const int look = static_cast<int>(Vexa::GetRandom32() & 1u);
        expected.push_back({p, kind, look});
    }
    EXPECT_EQ(hitmen.m_WaveCountdown, countdown);
    ASSERT_EQ(hitmen.m_Hitmen.size(), 5u);
    auto it = std::next(hitmen.m_Hitmen.begin(), 2);
    for (const SPAWN& s : expected)
    {
        EXPECT_EQ((*it)->m_Position, s.position);
        EXPECT_EQ((*it)->m_Kind, s.kind);
        EXPECT_EQ((*it)->m_Look, s.look);
        // The body points into the manager's own array, so the manager must outlive the use of its
        // gunmen.
        EXPECT_EQ((*it)->m_Resources.body, &hitmen.m_Body[s.look]);
        ++it;
    }
}

TEST(ShooterWaves, KindsFollowTheWeightsAndAZeroSumGivesTheFirstKind)
{
    Vexa::SeedRandom(31);
    CHitmanManager hitmen;
    hitmen.m_OpenPositions = 7;
    struct CASE
    {
        int w[4];
        int kind; // -1: any kind with a weight
    };
    // A single weight above 0 leaves the draw one possible outcome, which makes a random choice
    // checkable. With all at 0 there is no sum to take a remainder by, and kind 0 comes out.
    for (const CASE& c :
         {CASE{{0, 0, 0, 0}, 0}, CASE{{0, 0, 0, 5}, 3}, CASE{{0, 9, 0, 0}, 1}, CASE{{0, 0, 1, 0}, 2}})
    {
        for (int k = 0; k < 4; ++k)
            hitmen.m_Weights[k] = c.w[k];
        for (int i = 0; i < 20; ++i)
        {
            hitmen.m_Hitmen.clear();
            hitmen.m_WaveSize = 7;
            hitmen.m_OpenPositions = 7;
            // s = 20 keeps the weights of schedule 0 as they are.
            hitmen.RunWave(20);
            for (auto& hitman : hitmen.m_Hitmen)
                EXPECT_EQ(hitman->m_Kind, c.kind);
        }
    }
}

TEST(ShooterWaves, FullPositionsSpawnNothingAndGunmenBeyondTheOpenOnesDoNotCount)
{
    CHitmanManager hitmen;
    hitmen.Add(0, 0);
    hitmen.Add(1, 0);
    Vexa::SeedRandom(5);
    // If this number comes up again after RunWave, the wave has used none. With no free position,
    // drawing until one is found would never end, so the wave has to stop before it draws.
    const unsigned int first = Vexa::GetRandom32();
    Vexa::SeedRandom(5);
    hitmen.RunWave(59);
    EXPECT_EQ(hitmen.m_Hitmen.size(), 2u);
    EXPECT_EQ(hitmen.m_WaveCountdown, 180);
    EXPECT_EQ(Vexa::GetRandom32(), first) << "a full wave draws nothing";

    // Gunmen standing beyond the open positions leave both open ones free: the wave of one spawns.
    hitmen.m_Hitmen.clear();
    hitmen.Add(5, 0);
    hitmen.Add(6, 0);
    hitmen.RunWave(59);
    ASSERT_EQ(hitmen.m_Hitmen.size(), 3u);
    EXPECT_LT(hitmen.m_Hitmen.back()->m_Position, 2);
}

TEST(ShooterWaves, TheFirstWaveComesOnTheFirstRunningUpdateAndNoneAfterTheLast)
{
    Vexa::SeedRandom(33);
    CHitmanManager hitmen;
    CBulletManager shots;
    hitmen.Update(59, shots);
    EXPECT_TRUE(hitmen.m_Hitmen.empty()) << "not running";
    hitmen.Start();
    hitmen.Update(59, shots);
    EXPECT_EQ(hitmen.m_Hitmen.size(), 1u);
    EXPECT_LT(hitmen.m_Hitmen.front()->m_Position, 2);
    EXPECT_EQ(hitmen.m_WaveCountdown, 180);
    hitmen.m_Hitmen.clear();
    // The countdown falls by one with each update: 179 bring 180 down to 1, the next one to 0 and
    // so to the wave. At 2 seconds that wave leaves -1, which 400 more updates do not turn into a
    // new one.
    for (int i = 0; i < 179; ++i)
        hitmen.Update(2, shots);
    EXPECT_TRUE(hitmen.m_Hitmen.empty());
    hitmen.Update(2, shots); // the last wave: spawned, then no more
    EXPECT_EQ(hitmen.m_Hitmen.size(), 1u);
    EXPECT_EQ(hitmen.m_WaveCountdown, -1);
    hitmen.m_Hitmen.clear();
    for (int i = 0; i < 400; ++i)
        hitmen.Update(2, shots);
    EXPECT_TRUE(hitmen.m_Hitmen.empty());
    // Stopped, no wave comes even at a countdown of 0.
    hitmen.m_WaveCountdown = 1;
    hitmen.Stop();
    hitmen.Update(50, shots);
    EXPECT_TRUE(hitmen.m_Hitmen.empty());
}

TEST(ShooterWaves, TheLastSecondsOfScheduleOneRefillEveryFrame)
{
    Vexa::SeedRandom(32);
    CHitmanManager hitmen;
    CBulletManager shots;
    hitmen.m_Schedule1 = true;
    hitmen.m_OpenPositions = 7;
    hitmen.Start();
    // One step from 0, so the next update runs the wave at 4 seconds. That wave leaves 0, and the
    // update after it runs another.
    hitmen.m_WaveCountdown = 1;
    hitmen.Update(4, shots);
    EXPECT_EQ(hitmen.m_Hitmen.size(), 7u);
    EXPECT_EQ(hitmen.m_WaveCountdown, 0);
    // Frees two places. The next wave asks for 7 but finds five positions taken, so it adds just
    // the two missing ones.
    hitmen.m_Hitmen.pop_front();
    hitmen.m_Hitmen.pop_back();
    hitmen.Update(3, shots);
    EXPECT_EQ(hitmen.m_Hitmen.size(), 7u);
    for (int p = 0; p < 7; ++p)
        EXPECT_TRUE(hitmen.IsPositionUsed(p)) << p;
}

} // namespace
