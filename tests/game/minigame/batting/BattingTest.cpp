// The ball's program steps, the timing judge, base running, the pitch list and the pitch's course,
// on the game object without loaded pictures or sounds.

#include "game/minigame/batting/CBall.h"
#include "game/minigame/batting/CSceneBattingImpl.h"

#include "vexa/Auxiliary/Random.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

// A fresh ball flies right at speed 5, so from here x after n updates is 194 + 5n. It reaches 674,
// the line the judge measures from, on update 96.
const Vexa::POINT2DI THROW{194, 233};

// Copy of the ball's state after one update. Fly fills it by position with a braced list, and all
// fields are floats, so a changed field order would still compile and mix up the values.
struct FRAME
{
    float x, y, previousX, speed, angle, scale;
};

// The ball's motion after each of n updates from the throw.
std::vector<FRAME> Fly(CBall& ball, int n, Vexa::POINT2DI from = THROW)
{
    // The callers queue the program before this call, and the throw keeps the queued steps. Steps
    // added after Fly returns would miss the recorded flight.
    ball.Throw(from);
    std::vector<FRAME> frames;
    for (int i = 0; i < n; ++i)
    {
        // The update comes before the reading, so frames[i] holds the state after i + 1 updates
        // and frames[0] has already moved once.
        ball.Update();
        const CBall::BALLINFO& info = ball.GetInfo();
        frames.push_back({info.x, info.y, ball.GetPreviousX(), info.speed, info.angle, info.scale});
    }
    return frames;
}

// Pins down on which frame a step takes effect. Speed 9 over 2 frames rises from 5 by 2 a frame,
// so the moves are 7, 9, 9: x 201, 210, 219, then seven more moves of 9 to 282.
TEST(BattingBall, StepsActBeforeTheMoveOfTheirFrame)
{
    struct CASE
    {
        const char* name;
        // Queues the case's steps on a ball that was just reset, before the throw.
        std::function<void(CBall&)> program;
        // x after frames 1, 2, 3 and 10 from the throw at x 194
        float x1, x2, x3, x10;
    };
    const CASE cases[] = {
        {"empty program flies right at 5", [](CBall&) {}, 199, 204, 209, 244},
        {"speed of no frames acts on frame 1", [](CBall& b) { b.AddSpeed(10.0f, 0); }, 204, 214, 224, 294},
        {"speed over 2 frames", [](CBall& b) { b.AddSpeed(9.0f, 2); }, 201, 210, 219, 282},
        {"stop of 1 frame stops nothing", [](CBall& b) { b.AddStop(1); }, 199, 204, 209, 244},
        {"stop of 0 frames stops nothing", [](CBall& b) { b.AddStop(0); }, 199, 204, 209, 244},
        {"stop of -3 frames stops nothing", [](CBall& b) { b.AddStop(-3); }, 199, 204, 209, 244},
        {"stop of 3 frames holds 2", [](CBall& b) { b.AddStop(3); }, 194, 194, 199, 234},
        {"waiting keeps flying",
         [](CBall& b)
         {
             // The wait takes frames 1 and 2 at the old speed 5, so speed 10 starts on frame 3:
             // 204 + 10 = 214, then seven more frames to 284.
             b.AddNoting(2);
             b.AddSpeed(10.0f, 0);
         },
         199, 204, 214, 284},
        {"warp jumps before the move", [](CBall& b) { b.AddWarp(-100.0f, 7.0f); }, 99, 104, 109, 144},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new ball for each case, so steps left over from one program cannot act in the next.
        CBall ball;
        ball.Reset();
        c.program(ball);
        const auto frames = Fly(ball, 10);
        EXPECT_FLOAT_EQ(frames[0].x, c.x1);
        EXPECT_FLOAT_EQ(frames[1].x, c.x2);
        EXPECT_FLOAT_EQ(frames[2].x, c.x3);
        EXPECT_FLOAT_EQ(frames[9].x, c.x10);
        EXPECT_FLOAT_EQ(frames[9].angle, 0.0f);
    }
}

TEST(BattingBall, WarpIsNeverACrossingOfTheLine)
{
    // At x 704 the ball jumps back to 604: the previous x is taken after the jump.
    CBall ball;
    ball.Reset();
    // 102 frames at speed 5 bring the ball to 194 + 510 = 704, past the line at 674, so the jump
    // on frame 103 carries it back over the line.
    ball.AddNoting(102);
    ball.AddWarp(-100.0f, 0.0f);
    const auto frames = Fly(ball, 103);
    EXPECT_FLOAT_EQ(frames[101].x, 704.0f);
    EXPECT_FLOAT_EQ(frames[102].previousX, 604.0f);
    EXPECT_FLOAT_EQ(frames[102].x, 609.0f);
    // The judge sees 604 to 609, both far short of the line. With the x from before the jump it
    // would get 704 and 609, a pair lying on both sides of 674.
    EXPECT_EQ(CSceneBattingImpl::JudgeSwing(frames[102].previousX, frames[102].x), 0);
    // The wait and the warp are both used up, so a finished step leaves the queue.
    EXPECT_EQ(ball.ProgramSize(), 0u);
}

// A scale step runs over ten frames: the first reaches 0.1 on frame 10, the second starts on frame
// 11 and is back at 1.0 on frame 20. The last five frames check that the scale then stays put.
TEST(BattingBall, ScaleShrinksToADotAndBack)
{
    CBall ball;
    ball.Reset();
    ball.AddScale(0.1f);
    ball.AddScale(1.0f);
    const auto frames = Fly(ball, 25);
    EXPECT_LT(frames[0].scale, 1.0f);
    EXPECT_GT(frames[0].scale, 0.9f);
    EXPECT_FLOAT_EQ(frames[9].scale, 0.1f);
    EXPECT_GT(frames[10].scale, 0.1f);
    EXPECT_FLOAT_EQ(frames[19].scale, 1.0f);
    EXPECT_FLOAT_EQ(frames[24].scale, 1.0f);
    EXPECT_FLOAT_EQ(frames[24].x, 194.0f + 5 * 25); // scaling never changes the flight
}

TEST(BattingBall, AFullTurnFliesALoopBackToItsStart)
{
    CBall ball;
    ball.Reset();
    ball.AddSpeed(10.0f, 0);
    ball.AddRotate(6.2831855f, 60);
    // The speed step takes frame 1 and the turn frames 2 to 61. That is why 61 updates are needed
    // and why the end is compared with frames[0] and not with the throw point.
    const auto frames = Fly(ball, 61);
    // The loop of 600 pixels closes within a pixel of where it began, then flies right again at speed 10.
    EXPECT_NEAR(frames[60].x, frames[0].x, 0.01f);
    EXPECT_NEAR(frames[60].y, 233.0f, 1.0f);
    // y grows downwards, so the top of the loop is the smallest y.
    float top = 233;
    for (const FRAME& f : frames)
        top = std::min(top, f.y);
    EXPECT_LT(top, 233.0f - 150.0f); // it rose by about the loop's diameter (191)
}

TEST(BattingBall, ResetAndHit)
{
    CBall ball;
    ball.Reset();
    EXPECT_FALSE(ball.IsInFlight());
    ball.Update();
    EXPECT_FLOAT_EQ(ball.GetX(), 0.0f); // not in flight: nothing moves
    // Leaves a step in the queue, so that the empty program after the hit shows that Hit drops
    // what was still to come.
    ball.AddNoting(5);
    ball.Throw(THROW);
    ball.Hit(4);
    EXPECT_EQ(ball.ProgramSize(), 0u);
    EXPECT_FLOAT_EQ(ball.GetInfo().speed, 40.0f);
    // 160 degrees in radians: the ball flies back to the left and upwards.
    EXPECT_FLOAT_EQ(ball.GetInfo().angle, 2.7925267f);
    ball.Reset();
    EXPECT_FLOAT_EQ(ball.GetInfo().speed, 5.0f);
    EXPECT_FLOAT_EQ(ball.GetInfo().angle, 0.0f);
    EXPECT_FALSE(ball.IsInFlight());
}

// The distances are taken from x 674 in whole pixels: 671.9 counts as 671, which is 3 before the
// line, and so misses grade 4. Both the position before the last move and the one after it can
// earn a grade, and a step from more than 3 before to more than 3 past is a grade 4 too.
TEST(BattingJudge, GradesByTheLastTwoPositions)
{
    struct CASE
    {
        float previousX, x;
        int grade;
    };
    const CASE cases[] = {
        {671, 676, 4},        // 2 past the line
        {676, 681, 4},        // still 2 past it on the frame before
        {660, 665, 2},        // 9 before
        {678, 683, 3},        // 4 past on the frame before counts first
        {683, 688, 1},        // 9 past
        {649, 654, 0},        // 20 before
        {664, 671.9f, 3},     // 3 before: -3 is not inside (-3, 3)
        {669, 680, 4},        // a crossing within one frame: -5 to 6
        {671.5f, 681.45f, 3}, // -3 to 7: -3 is not below -3
        {650, 690, 4},        // any jump across the line within one frame
        {0, 0, 0},            // before the throw
        {700, 705, 0},        // far past
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.previousX << " -> " << c.x);
        EXPECT_EQ(CSceneBattingImpl::JudgeSwing(c.previousX, c.x), c.grade);
    }
}

// The grade is the number of bases everyone advances. With the bases loaded, a double brings in
// the runners from second and third, moves the one from first to third and puts the batter on
// second: 2 runs. Grade 0 costs a chance and clears the bases.
TEST(BattingCount, RunnersMoveByTheGradeAndScore)
{
    struct CASE
    {
        const char* name;
        std::vector<int> grades;
        int score, chances;
        bool first, second, third;
    };
    const CASE cases[] = {
        {"single", {1}, 0, 10, true, false, false},
        {"double then single", {2, 1}, 0, 10, true, false, true},
        {"triple then single", {3, 1}, 1, 10, true, false, false},
        {"bases loaded then a home run", {1, 1, 1, 4}, 4, 10, false, false, false},
        {"a miss empties the bases", {1, 2, 0}, 0, 9, false, false, false},
        {"two home runs", {4, 4}, 2, 10, false, false, false},
        {"loaded, a double", {1, 1, 1, 2}, 2, 10, false, true, true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSceneBattingImpl game;
        game.ResetPlay(0);
        for (const int grade : c.grades)
        {
            // Sets the grade directly in place of a swing, so CountPitch is tested without flying
            // a ball.
            game.m_Grade = grade;
            game.CountPitch();
        }
        EXPECT_EQ(game.m_Score, c.score);
        EXPECT_EQ(game.m_Chances, c.chances);
        EXPECT_EQ(game.m_First != 0, c.first);
        EXPECT_EQ(game.m_Second != 0, c.second);
        EXPECT_EQ(game.m_Third != 0, c.third);
        EXPECT_EQ(game.m_BatterRunning, 0);
    }
}

TEST(BattingCount, ScorePassesTenUpToThirteen)
{
    CSceneBattingImpl game;
    game.ResetPlay(0);
    game.m_Score = 9;
    game.m_First = game.m_Second = game.m_Third = 1;
    game.m_Grade = 4;
    game.CountPitch();
    // Three runners and the batter come home: 9 + 4 = 13. The score is not cut off at the 10 that
    // clears the game.
    EXPECT_EQ(game.m_Score, 13);
}

// The expected program of each row, with its random values drawn in the row's order.
void ExpectedSteps(int mode, int score, CBall& ball)
{
    // One, two and three full turns. Over the same 60 frames a larger angle means a tighter loop.
    const float twoPi = 6.2831855f, fourPi = 12.566371f, sixPi = 18.849556f;
    // From score 10 on, the pitch has no steps and draws no random values, in either mode.
    if (score >= 10)
        return;
    if (mode == 0)
    {
        if (score <= 1)
            ball.AddSpeed(5.0f, 10);
        else if (score <= 3)
            ball.AddSpeed(10.0f, 0);
        else if (score <= 5)
        {
            ball.AddSpeed(5.0f, 0);
            ball.AddScale(0.1f);
            ball.AddNoting(60);
            ball.AddScale(1.0f);
        }
        else if (score <= 7)
        {
            ball.AddSpeed(5.0f, 0);
            ball.AddNoting(30);
            ball.AddSpeed(10.0f, 10);
        }
        else
        {
            ball.AddSpeed(10.0f, 10);
            ball.AddRotate(twoPi, 60);
            ball.AddNoting(20);
            ball.AddRotate(fourPi, 60);
            ball.AddNoting(20);
            ball.AddRotate(sixPi, 60);
        }
        return;
    }
    // Any other mode gets an empty program, so its ball flies straight at speed 5; the test below
    // runs mode 2 for this.
    if (mode != 1)
        return;
    if (score == 0)
        ball.AddSpeed(5.0f, 0);
    else if (score == 1)
        ball.AddSpeed(10.0f, 10);
    else if (score <= 3)
    {
        // A wait of 20 to 39 frames. The remainder is taken before the cast to int, which keeps it
        // from going negative.
        const int wait = 20 + static_cast<int>(Vexa::GetRandom32() % 20);
        ball.AddSpeed(5.0f, 10);
        ball.AddNoting(wait);
        ball.AddRotate(twoPi, 10);
        ball.AddSpeed(10.0f, 0);
    }
    else if (score <= 5)
    {
        const int n = 10 + static_cast<int>(Vexa::GetRandom32() % 40);
        ball.AddSpeed(5.0f, 0);
        ball.AddNoting(n);
        ball.AddSpeed(15.0f, 10);
    }
    else if (score <= 7)
    {
        const int n = 60 + static_cast<int>(Vexa::GetRandom32() % 40);
        ball.AddSpeed(20.0f, 20);
        // A stop of n frames holds the ball for n - 1, so this one holds it for 59 to 98 frames.
        ball.AddStop(n);
        ball.AddSpeed(5.0f, 0);
    }
    else
    {
        // The wait must be drawn before the distance. Both come from one random sequence, so
        // swapping the two lines would give each the other's value and break the comparison with
        // the game.
        const int n = 60 + static_cast<int>(Vexa::GetRandom32() % 40);
        // From -200 to -31, so the jump goes backwards whatever is drawn.
        const int d = -200 + static_cast<int>(Vexa::GetRandom32() % 170);
        ball.AddSpeed(10.0f, 0);
        ball.AddNoting(n);
        ball.AddWarp(static_cast<float>(d), 0);
    }
}

TEST(BattingPitchList, EveryRowFliesItsProgramWithItsDrawnValues)
{
    for (const int mode : {0, 1, 2})
        for (int score = 0; score <= 11; ++score)
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " score " << score);
            // Gives every row its own seed, for example 1108 for mode 1 at score 8.
            const unsigned seed = 1000u + static_cast<unsigned>(mode * 100 + score);
            CSceneBattingImpl game;
            game.ResetPlay(mode);
            game.m_Score = score;
            // Seeded after ResetPlay, so that the draws compared below are those of PreparePitch
            // alone.
            Vexa::SeedRandom(seed);
            game.PreparePitch();
            // The next value of the sequence shows how far PreparePitch has advanced it. It has to
            // be read before the generator is seeded again.
            const unsigned nextAfterGame = Vexa::GetRandom32();

            CBall expected;
            expected.Reset();
            Vexa::SeedRandom(seed);
            ExpectedSteps(mode, score, expected);
            EXPECT_EQ(Vexa::GetRandom32(), nextAfterGame) << "draws beyond the row's own";

            // Compared before the flights, which use the steps up.
            EXPECT_EQ(game.m_Ball.ProgramSize(), expected.ProgramSize());
            // The longest programs, mode 0 at scores 8 and 9, take 10 + 60 + 20 + 60 + 20 + 60 =
            // 230 frames, so 260 updates run every row to its end.
            const auto got = Fly(game.m_Ball, 260);
            const auto want = Fly(expected, 260);
            for (std::size_t i = 0; i < got.size(); ++i)
            {
                // A failed ASSERT leaves the whole test, so the first differing frame is reported
                // and the rows after it are not checked.
                ASSERT_FLOAT_EQ(got[i].x, want[i].x) << "frame " << i + 1;
                ASSERT_FLOAT_EQ(got[i].y, want[i].y) << "frame " << i + 1;
                ASSERT_FLOAT_EQ(got[i].scale, want[i].scale) << "frame " << i + 1;
            }
        }
}

// At score 8 in mode 0 no frame offers a home run. The pitch goes from 671.5 to 681.45, in whole
// pixels 3 before to 7 past, which is neither inside the grade 4 range nor a full crossing. This
// row draws nothing at random, so no seed is needed.
TEST(BattingPitchList, LoopPitchCrossesTheLineBetweenTwoTripleFrames)
{
    CSceneBattingImpl game;
    game.ResetPlay(0);
    game.m_Score = 8;
    game.PreparePitch();
    const auto frames = Fly(game.m_Ball, 400);
    int best = 0;
    for (const FRAME& f : frames)
        best = std::max(best, CSceneBattingImpl::JudgeSwing(f.previousX, f.x));
    EXPECT_EQ(best, 3);
    bool found = false;
    // Takes the first crossing alone, because a looping ball may pass the line again.
    for (const FRAME& f : frames)
        if (!found && f.previousX < 674 && f.x >= 674)
        {
            EXPECT_NEAR(f.previousX, 671.5f, 0.01f);
            EXPECT_NEAR(f.x, 681.45f, 0.01f);
            found = true;
        }
    // Without this check a pitch that never reached the line would skip the two position checks
    // unnoticed.
    EXPECT_TRUE(found);
}

// Frames of the game object from Start, with the left button pushed on the given updates (0 = the
// Start frame's own update).
struct Play
{
    CSceneBattingImpl game;
    int update = 0;
    // Number of the update on which the first ball was thrown, -1 until then.
    int thrownAt = -1;

    explicit Play(int mode = 0)
    {
        game.ResetPlay(mode);
        game.Start();
    }
    void Step(bool push)
    {
        // Read before the update, since the throw shows only as a change from not flying to flying
        // across it.
        const bool wasInFlight = game.m_Ball.IsInFlight();
        game.Update(push);
        if (!wasInFlight && game.m_Ball.IsInFlight() && thrownAt < 0)
            thrownAt = update;
        // Counted up last, so thrownAt gets the number of the update that made the throw. After a
        // Step, the update just run is update - 1.
        ++update;
    }
};

TEST(BattingPitch, CourseOfAStraightPitch)
{
    Play play;
    for (int i = 0; i < 60; ++i)
        play.Step(false);
    EXPECT_EQ(play.game.m_GameState, BATTINGSTATE_WAIT);
    play.Step(false); // update 60
    EXPECT_EQ(play.game.m_GameState, BATTINGSTATE_PITCH);
    while (play.thrownAt < 0)
        play.Step(false);
    EXPECT_EQ(play.thrownAt, 110);
    EXPECT_FLOAT_EQ(play.game.m_Ball.GetX(), 199.0f); // it moves on the throw's frame
    // Updates 110 to 205 have then run, 96 moves of 5 from x 194, which puts the ball exactly on
    // the line.
    while (play.update < 110 + 96)
        play.Step(false);
    EXPECT_FLOAT_EQ(play.game.m_Ball.GetX(), 674.0f);
    play.Step(true);
    EXPECT_EQ(play.game.m_Grade, 4);
    EXPECT_EQ(play.game.m_Batter.m_Stance, CBatter::STANCE_SWING);
    EXPECT_FLOAT_EQ(play.game.m_Ball.GetInfo().speed, 40.0f);
    // The hit ball leaves above y 0; 60 frames later the count comes with the next pitch.
    int resultAt = -1;
    // The limit of 400 ends the loop if the ball never leaves, and the state check below then
    // fails instead of the test hanging.
    while (play.game.m_GameState == BATTINGSTATE_PITCH && play.update < 400)
        play.Step(false);
    resultAt = play.update - 1;
    EXPECT_EQ(play.game.m_GameState, BATTINGSTATE_RESULT);
    EXPECT_LT(static_cast<int>(play.game.m_Ball.GetY()), 0);
    while (play.game.m_GameState == BATTINGSTATE_RESULT)
        play.Step(false);
    EXPECT_EQ(play.update - 1, resultAt + 61);
    // A home run with empty bases scores the batter alone, and a hit costs no chance.
    EXPECT_EQ(play.game.m_Score, 1);
    EXPECT_EQ(play.game.m_GameState, BATTINGSTATE_WAIT);
    EXPECT_EQ(play.game.m_Chances, 10);
}

TEST(BattingPitch, SwingsBeforeTheThrowOrTwiceMissOnce)
{
    Play play;
    for (int i = 0; i < 70; ++i)
        play.Step(false);
    // The pitch state began on update 60 but the throw comes on 110, so this swing is accepted
    // while the ball still rests at x 0, 674 short of the line.
    play.Step(true); // before the throw: judged at x 0
    EXPECT_EQ(play.game.m_Grade, 0);
    EXPECT_EQ(play.game.m_Batter.m_Stance, CBatter::STANCE_SWING);
    // Goes on to the same update on which the straight pitch above gives grade 4, so a grade of 0
    // there shows that the second push was ignored.
    while (play.update < 110 + 96)
        play.Step(false);
    play.Step(true); // a second swing in the pitch counts for nothing
    EXPECT_EQ(play.game.m_Grade, 0);
    while (play.game.m_GameState != BATTINGSTATE_WAIT)
        play.Step(false);
    EXPECT_EQ(play.game.m_Chances, 9);
}

TEST(BattingPitch, TheTenthMissFailsAtScoreNineAndTenRunsClear)
{
    {
        Play play;
        play.game.m_Score = 9;
        int pitches = 0;
        while (play.game.m_GameState != BATTINGSTATE_IDLE && play.update < 10 * 1000)
        {
            // A pitch counts when the result state is left, whichever state follows, so the last
            // one is counted even though no further pitch comes.
            const int before = play.game.m_GameState;
            play.Step(false);
            if (before == BATTINGSTATE_RESULT && play.game.m_GameState != BATTINGSTATE_RESULT)
                ++pitches;
        }
        EXPECT_EQ(pitches, 10);
        EXPECT_EQ(play.game.m_Chances, 0);
        EXPECT_EQ(play.game.m_Score, 9);
        EXPECT_EQ(play.game.m_Result, 0);
    }
    {
        Play play;
        play.game.m_Score = 9;
        play.game.m_Third = 1;
        // Play's constructor ran with score 0, so the pitch has to be prepared again after the
        // score is set by hand.
        play.game.PreparePitch(); // score 9's pitch: a single scores the runner from third
        play.thrownAt = -1;
        while (play.game.m_GameState != BATTINGSTATE_IDLE && play.update < 2000)
        {
            const CBall& ball = play.game.m_Ball;
            // Pushes at the first position with any grade, and the stance check keeps it to one
            // push per swing.
            const bool push = ball.IsInFlight() && play.game.m_Batter.m_Stance != CBatter::STANCE_SWING &&
                              CSceneBattingImpl::JudgeSwing(ball.GetPreviousX(), ball.GetX()) >= 1;
            play.Step(push);
        }
        EXPECT_EQ(play.game.m_Result, 1);
        // A single brings in just the runner from third for 10, while a home run would also score
        // the batter for 11.
        EXPECT_GE(play.game.m_Score, 10);
        EXPECT_EQ(play.game.m_Chances, 10);
    }
}

} // namespace
