// The three captions frame by frame, against the course the letters must take: rise in twenty frames
// after a delay of ten a letter, settle in ten, hold sixty, then fly off, stay or fall off. Expected
// values are worked out here from those rules, not read back from the captions.

#include "game/minigame/MinigameCaption.h"

#include <gtest/gtest.h>
#include <map>

namespace
{

// Rises from 664 to 236 in 20 steps: the value after k steps (0 to 20).
int Risen(int k)
{
    return 236 + 428 * (20 - k) / 20;
}
// Settles from 236 to 300 in 10 steps.
int Settled(int j)
{
    return 236 + 64 * j / 10;
}

// Updates the caption until it has had the given number of updates.
template <class CAPTION> void UpdateTo(CAPTION& caption, int& done, int updates)
{
    for (; done < updates; ++done)
        caption.Update();
}

// Runs a start caption as the frame does from the click on: on frame f (f >= 1) the caption is updated
// unless it is already flying off; returns the frame on which the frame found it flying off (play
// begins), calling look after every frame.
template <class LOOK> int RunStart(CStartCaption& caption, int lastFrame, LOOK look)
{
    int started = 0;
    for (int f = 1; f <= lastFrame; ++f)
    {
        if (!started && caption.m_State == 3)
            started = f;
        else
            caption.Update();
        look(f);
    }
    return started;
}

TEST(StartCaption, InitialLetters)
{
    CStartCaption caption;
    caption.Initialize();
    EXPECT_EQ(caption.m_State, 0);
    EXPECT_EQ(caption.m_StartCount, 1);
    EXPECT_EQ(caption.m_Texture.GetFileName(), MinigameCaptionSheetName());
    for (int i = 0; i < CStartCaption::LETTERS; ++i)
    {
        const auto& l = caption.m_Letters[i];
        EXPECT_EQ(l.x.GetValue(), 133 * (i + 1));
        EXPECT_EQ(l.y.GetValue(), 664);
        EXPECT_EQ(l.delay, 10 * i);
        EXPECT_EQ(l.cell, i);
        EXPECT_TRUE(l.trail.empty());
    }
}

TEST(StartCaption, CourseForEachStartCountdown)
{
    for (const int n : {1, 180, 190})
    {
        SCOPED_TRACE(n);
        CStartCaption caption;
        caption.Initialize();
        caption.m_StartCount = n;
        std::map<int, int> stateFrom; // state -> first frame in it
        std::size_t longestTrail = 0;
        int maxFinished = 0;
        // Letter positions at chosen frames: {frame, letter, x, y}.
        struct POS
        {
            int frame, letter, x, y;
        };
        const POS positions[] = {
            {n, 0, 133, 664},
            {n + 1, 0, 133, Risen(1)},
            {n + 10, 1, 266, 664},
            {n + 11, 1, 266, Risen(1)},
            {n + 20, 0, 133, Risen(20)},
            {n + 21, 0, 133, Settled(0)},
            {n + 26, 0, 133, Settled(5)},
            {n + 31, 0, 133, 300},
            {n + 45, 4, 665, Risen(5)},
            {n + 61, 4, 665, Settled(0)},
            {n + 72, 4, 665, 300},
            {n + 133, 2, 399, 300},
            {n + 134, 2, 399, 300},
            // Flying off: 40 steps from (x, 300) to the targets.
            {n + 135, 0, -128 + 261 * 39 / 40, 100 + 200 * 39 / 40},
            {n + 155, 1, 100 + 166 * 19 / 40, 300 + 400 * 21 / 40},
            {n + 164, 2, 399 + 1 * 30 / 40, -128 + 428 * 10 / 40},
            {n + 174, 3, 700, 700},
            {n + 184, 4, 928, 100},
        };
        const int started =
            RunStart(caption, n + 200,
                     [&](int f)
                     {
                         stateFrom.emplace(caption.m_State, f);
                         for (const auto& l : caption.m_Letters)
                             longestTrail = std::max(longestTrail, l.trail.size());
                         maxFinished = std::max(maxFinished, caption.m_FinishedCount);
                         for (const POS& p : positions)
                             if (p.frame == f)
                             {
                                 const auto& l = caption.m_Letters[p.letter];
                                 EXPECT_EQ(l.x.GetValue(), p.x) << "frame " << f << " letter " << p.letter;
                                 EXPECT_EQ(l.y.GetValue(), p.y) << "frame " << f << " letter " << p.letter;
                             }
                     });
        EXPECT_EQ(stateFrom[1], n);
        EXPECT_EQ(stateFrom[2], n + 72);
        EXPECT_EQ(stateFrom[3], n + 133);
        EXPECT_EQ(started, n + 134);
        EXPECT_EQ(stateFrom[4], n + 184);
        EXPECT_EQ(longestTrail, static_cast<std::size_t>(CStartCaption::TRAIL_LENGTH));
        EXPECT_EQ(maxFinished, 50);
        EXPECT_EQ(caption.m_FinishedCount, 50);
    }
}

TEST(StartCaption, FlyingLettersSpinOneTurnInTwentyFramesAndKeepTenTrailEntries)
{
    CStartCaption caption;
    caption.Initialize();
    int frame = 0;
    RunStart(caption, 134, [&](int f) { frame = f; });
    ASSERT_EQ(caption.m_State, 3);
    const auto& l = caption.m_Letters[0];
    struct CASE
    {
        int updates;         // fly-off frames run
        int nowstep, lap;    // of the angle
        std::size_t trail;   // entries
        int trailOldestStep; // x nowstep the oldest entry was taken at
    };
    const CASE cases[] = {{1, 1, 0, 1, 0},    {9, 9, 0, 9, 0},    {10, 10, 0, 10, 0},
                          {11, 11, 0, 10, 1}, {19, 19, 0, 10, 9}, {20, 0, 1, 10, 10},
                          {21, 1, 1, 10, 11}, {40, 0, 2, 10, 30}, {45, 0, 2, 10, 35}};
    int done = 0;
    for (const CASE& c : cases)
    {
        UpdateTo(caption, done, c.updates);
        SCOPED_TRACE(c.updates);
        EXPECT_EQ(l.angle.nowstep, c.nowstep);
        EXPECT_EQ(l.lap, c.lap);
        ASSERT_EQ(l.trail.size(), c.trail);
        const int step = std::min(c.trailOldestStep, 40);
        EXPECT_EQ(l.trail.front().x, -128 + 261 * (40 - step) / 40);
        // The newest entry is where the letter stood before this frame's step.
        const int newest = std::min(c.updates - 1, 40);
        EXPECT_EQ(l.trail.back().x, -128 + 261 * (40 - newest) / 40);
        EXPECT_FLOAT_EQ(l.trail.back().angle, 6.2831855f * static_cast<float>((newest % 20)) / 20.0f);
    }
}

TEST(ClearCaption, RisesHoldsAndIsDoneOnTheFrameAfterSixtyHeldFrames)
{
    CClearCaption caption;
    caption.Initialize();
    for (int i = 0; i < CClearCaption::LETTERS; ++i)
    {
        EXPECT_EQ(caption.m_Letters[i].x, 114 * (i + 1));
        EXPECT_EQ(caption.m_Letters[i].y.GetValue(), 664);
        EXPECT_EQ(caption.m_Letters[i].delay, 10 * i);
    }
    struct CASE
    {
        int frame;
        int letter, y;
        int hold, state;
    };
    const CASE cases[] = {
        {1, 0, Risen(1), 0, 0},  {20, 0, Risen(20), 0, 0}, {21, 0, Settled(0), 0, 0}, {31, 0, 300, 0, 0},
        {51, 5, Risen(1), 0, 0}, {81, 5, 300, 0, 0},       {82, 5, 300, 1, 0},        {141, 5, 300, 60, 0},
        {142, 5, 300, 60, 1},    {300, 3, 300, 60, 1},
    };
    int frame = 0;
    for (const CASE& c : cases)
    {
        UpdateTo(caption, frame, c.frame);
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(caption.m_Letters[c.letter].y.GetValue(), c.y);
        EXPECT_EQ(caption.m_HoldCount, c.hold);
        EXPECT_EQ(caption.m_State, c.state);
    }
}

TEST(FailCaption, DropsBouncesHoldsAndFallsOffSpinning)
{
    CFailCaption caption;
    caption.Initialize();
    const int xs[] = {276, 372, 468, 562};
    for (int i = 0; i < CFailCaption::LETTERS; ++i)
    {
        EXPECT_EQ(caption.m_Letters[i].x, xs[i % 4]);
        EXPECT_EQ(caption.m_Letters[i].y.GetValue(), i < 4 ? -192 : -96);
    }
    // Rows: drop from, land at, bounce to, fall to.
    const int row[2][4] = {{-192, 348, 252, 696}, {-96, 396, 348, 792}};
    const auto drop = [&](int r, int k) { return row[r][0] + (row[r][1] - row[r][0]) * k / 20; };
    // Landing to bounce goes up: computed from the smaller end.
    const auto bounce = [&](int r, int j) { return row[r][2] + (row[r][1] - row[r][2]) * (10 - j) / 10; };
    const auto fall = [&](int r, int k) { return row[r][2] + (row[r][3] - row[r][2]) * k / 20; };
    struct CASE
    {
        int frame, letter, x, y, state;
    };
    const CASE cases[] = {
        {1, 0, 276, drop(0, 1), 0},
        {20, 0, 276, 348, 0},
        {21, 0, 276, bounce(0, 0), 0},
        {25, 0, 276, bounce(0, 4), 0},
        {31, 0, 276, 252, 0},
        {61, 4, 276, drop(1, 20), 0},
        {62, 4, 276, bounce(1, 1), 0},
        {101, 7, 562, 348, 0},
        {102, 7, 562, 348, 1},
        {162, 7, 562, 348, 1},
        {163, 7, 562, 348, 2},
        {164, 0, 277, fall(0, 1), 2},
        {173, 5, 372 + 10, fall(1, 10), 2},
        {183, 7, 562 + 20, 792, 2},
        {184, 7, 582, 792, 3},
        {250, 3, 562 + 20, 696, 3},
    };
    int frame = 0;
    for (const CASE& c : cases)
    {
        UpdateTo(caption, frame, c.frame);
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(caption.m_Letters[c.letter].x, c.x);
        EXPECT_EQ(caption.m_Letters[c.letter].y.GetValue(), c.y);
        EXPECT_EQ(caption.m_State, c.state);
    }
    // Ten frames a turn while falling: two turns in twenty frames.
    EXPECT_EQ(caption.m_Letters[0].lap, 2);
    EXPECT_EQ(caption.m_Letters[0].angle.nowstep, 0);
}

} // namespace
