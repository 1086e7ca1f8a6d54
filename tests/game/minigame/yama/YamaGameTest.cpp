// Yama's game object alone: track changes, a seeded run without input ending on a hit with its shake,
// failure and rising fall picture, the time-out (a hit on its frame fails), and the schedule's boulders.

#include "game/minigame/yama/CSceneYama.h"

#include "vexa/Auxiliary/Random.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
using namespace YamaRules;

// The generator is seeded before the reset, so the same seed and mode give the same waves in every
// run. Reset alone leaves the game in YAMASTATE_BEFORE; StartGame must follow it before Step moves
// anything.
void Start(CSceneYamaImpl& game, int mode = 0, unsigned seed = 5)
{
    Vexa::SeedRandom(seed);
    game.Reset(mode);
    game.StartGame();
}

TEST(YamaGame, TrackChangesByButtonPresses)
{
    // With both buttons down, left wins where it can be taken: 1 goes to 0 and 2 goes to 1. On
    // track 0 left leads nowhere, so right is taken and the player ends on 1. A single press past
    // either edge keeps the track.
    const struct
    {
        int from;
        bool left, right;
        int to;
    } cases[] = {{1, true, false, 0}, {1, false, true, 2}, {0, true, false, 0}, {2, false, true, 2},
                 {1, true, true, 0},  {2, true, true, 1},  {0, true, true, 1},  {1, false, false, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " left " << c.left << " right " << c.right);
        CSceneYamaImpl game;
        Start(game);
        game.m_Track = c.from;
        // Start and end are the same point with no steps to run, so the player stands still on the
        // track and the press is the only cause of a walk.
        game.m_PlayerX = {TRACK_POINTS[c.from].playerX, TRACK_POINTS[c.from].playerX, 0, 0};
        game.m_PlayerY = {TRACK_POINTS[c.from].playerY, TRACK_POINTS[c.from].playerY, 0, 0};
        game.Step(c.left, c.right);
        EXPECT_EQ(game.m_Track, c.to);
        // The player walks there in 10 frames.
        for (int i = 0; i < 10; ++i)
            game.Step(false, false);
        // The place is compared only while the climb goes on. Exact equality holds because the
        // finished walk gives its end value itself.
        if (game.m_State == YAMASTATE_CLIMB)
        {
            EXPECT_EQ(game.m_PlayerX.GetValue(), TRACK_POINTS[c.to].playerX);
            EXPECT_EQ(game.m_PlayerY.GetValue(), TRACK_POINTS[c.to].playerY);
        }
    }
}

TEST(YamaGame, SeededRunWithoutInputIsHitShakesFailsAndTheFallRises)
{
    CSceneYamaImpl game;
    Start(game);
    int hitFrame = -1;
    // The limit is the full length of play, so a run that is never hit leaves hitFrame at -1 and
    // stops at the assertion below.
    for (int frame = 1; frame <= 3600 && hitFrame < 0; ++frame)
    {
        game.Step(false, false);
        if (game.m_State == YAMASTATE_HIT)
            hitFrame = frame;
    }
    ASSERT_GT(hitFrame, 0);
    EXPECT_EQ(game.m_Slope.scrolling, 0);
    const int scroll = game.m_Slope.scroll;
    // The hit frame counts as state frame 0. The shake lasts through state frames 1 to 19 and is
    // over on the 20th step.
    for (int t = 1; t < 20; ++t)
    {
        game.Step(false, false);
        ASSERT_TRUE(game.m_Camera.IsShaking());
        const Vexa::VECTOR3DF o = game.m_Camera.GetShakeOffset();
        ASSERT_LE(std::fabs(o.x), 10.0f);
        ASSERT_LE(std::fabs(o.y), 5.0f);
        ASSERT_EQ(o.z, 0.0f);
    }
    game.Step(false, false);
    EXPECT_FALSE(game.m_Camera.IsShaking());
    // These steps bring the hit state to frame 59, its last; the single step after them is frame
    // 60 and changes to the fallen state.
    for (int t = 21; t < 60; ++t)
        game.Step(false, false);
    EXPECT_EQ(game.m_State, YAMASTATE_HIT);
    // The place is read before the step that sets up the fall picture, which starts 40 left of the
    // player with both coordinates cut to whole numbers.
    const float px = game.m_PlayerX.GetValue(), py = game.m_PlayerY.GetValue();
    game.Step(false, false);
    EXPECT_EQ(game.m_State, YAMASTATE_FALLEN);
    EXPECT_EQ(game.m_Result, 0);
    EXPECT_EQ(game.m_Slope.scroll, scroll);
    EXPECT_EQ(game.m_Fall.x, static_cast<int>(px) - 40);
    EXPECT_EQ(game.m_Fall.y, static_cast<int>(py));
    // The picture stands still for the first 40 frames. From frame 41 it rises 3 a frame, so frame
    // 140 finds it 100 * 3 = 300 higher with its counter at 100.
    for (int t = 1; t <= 40; ++t)
        game.Step(false, false);
    EXPECT_EQ(game.m_Fall.y, static_cast<int>(py));
    for (int t = 41; t <= 140; ++t)
        game.Step(false, false);
    EXPECT_EQ(game.m_Fall.y, static_cast<int>(py) + 3 * 100);
    EXPECT_EQ(game.m_Fall.counter, 100);
    EXPECT_EQ(game.m_Fall.alpha.GetValue(), 255);
}

TEST(YamaGame, TimeOutClearsUnlessHitOnThatFrame)
{
    for (bool hit : {false, true})
    {
        SCOPED_TRACE(hit);
        CSceneYamaImpl game;
        Start(game);
        // One frame short of the end, so the next step is the one on which time runs out.
        game.m_Remaining.nowstep = PLAY_FRAMES - 1;
        if (hit)
        {
            // Speed 0 keeps the boulder where it is put, on the standing place of track 1, where
            // the player starts. The hit and the time-out then fall on the same step.
            BOULDER b = MakeBoulder(1, 0, 60);
            b.x = TRACK_POINTS[1].playerX;
            b.y = TRACK_POINTS[1].playerY;
            game.m_Boulders.push_back(b);
        }
        game.Step(false, false);
        EXPECT_EQ(game.m_State, hit ? YAMASTATE_HIT : YAMASTATE_CLEAR);
        EXPECT_EQ(game.m_Result, hit ? 0 : 1);
        EXPECT_EQ(game.m_Slope.scrolling, 0);
        EXPECT_EQ(game.m_Camera.IsShaking(), hit);
    }
}

TEST(YamaGame, ScheduledBouldersComeOnTheirFrames)
{
    // Mode 0 opens with a pair on state frame 10, mode 1 with a single on frame 50.
    const struct
    {
        int mode, frame;
        std::size_t count;
    } cases[] = {{0, 10, 2}, {1, 50, 1}};
    for (const auto& c : cases)
    {
        CSceneYamaImpl game;
        Start(game, c.mode);
        // Runs up to the frame before the wave, so that a boulder coming one frame early is
        // noticed too.
        for (int frame = 1; frame < c.frame; ++frame)
            game.Step(false, false);
        EXPECT_TRUE(game.m_Boulders.empty());
        game.Step(false, false);
        EXPECT_EQ(game.m_Boulders.size(), c.count);
        // A pair leaves the last track at its starting -1, while a single stores the track it
        // took.
        EXPECT_EQ(game.m_LastTrack == -1, c.mode == 0);
    }
}

TEST(YamaGame, NothingMovesBeforePlay)
{
    CSceneYamaImpl game;
    Vexa::SeedRandom(5);
    game.Reset(0);
    for (int frame = 0; frame < 300; ++frame)
        game.Step(true, false);
    EXPECT_EQ(game.m_State, YAMASTATE_BEFORE);
    EXPECT_EQ(game.m_Track, 1);
    EXPECT_TRUE(game.m_Boulders.empty());
    EXPECT_EQ(game.m_Slope.scroll, 0);
    EXPECT_EQ(game.m_Remaining.nowstep, 0);
}

} // namespace
