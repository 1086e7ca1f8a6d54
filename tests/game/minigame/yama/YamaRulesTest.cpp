// Yama's rules without resources: the remaining count, the schedule of both modes at its edges, the
// waves' tracks and draws, the boulders' movement and rolling, the hit test and the depth order.

#include "game/minigame/yama/YamaRules.h"

#include "vexa/Auxiliary/Random.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace
{
using namespace YamaRules;

TEST(YamaRules, RemainingCountsDownInIntegers)
{
    // The counts fit (3600 - n) / 36 rounded down. Frame 1080 leaves 2520, exactly 70, and frame
    // 1081 leaves 2519, which already gives 69. The last 36 frames therefore show 0 before play is
    // over.
    const struct
    {
        int n, r;
    } cases[] = {{0, 100},  {1, 99},   {36, 99},  {37, 98},  {1079, 70}, {1080, 70}, {1081, 69},
                 {3420, 5}, {3419, 5}, {3384, 6}, {3385, 5}, {3599, 0},  {3600, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Remaining(c.n), c.r) << c.n;
}

TEST(YamaRules, ScheduleOfBothModesAtItsEdges)
{
    // Here r is the remaining count, which picks the tier, and t is the frame, which decides
    // whether a wave is due. The rows stand on both sides of each change of tier, such as 71 and
    // 70 or 6 and 5, because the tiers differ in their frames as well as in their speeds. Speeds
    // are in thousandths, so 4500 means 4.5 a frame.
    const struct
    {
        int mode, r, t;
        int kind, speedLow, speedHigh, sizeLow, sizeHigh;
    } cases[] = {
        // Mode 0.
        {0, 100, 10, WAVE_PAIR, 3000, 3000, 50, 80},
        {0, 71, 210, WAVE_PAIR, 3000, 3000, 50, 80},
        {0, 71, 11, WAVE_NONE, 0, 0, 0, 0},
        {0, 71, 180, WAVE_NONE, 0, 0, 0, 0}, // the next tier's frame is not due in this one
        {0, 70, 180, WAVE_PAIR, 3000, 4500, 50, 80},
        {0, 51, 10, WAVE_PAIR, 3000, 4500, 50, 80},
        {0, 51, 210, WAVE_NONE, 0, 0, 0, 0},
        {0, 50, 140, WAVE_SINGLE, 4000, 4400, 50, 70},
        {0, 26, 50, WAVE_SINGLE, 4000, 4400, 50, 70},
        {0, 26, 60, WAVE_NONE, 0, 0, 0, 0},
        {0, 25, 60, WAVE_SINGLE, 4000, 4500, 60, 70},
        {0, 6, 0, WAVE_SINGLE, 4000, 4500, 60, 70},
        {0, 5, 0, WAVE_NONE, 0, 0, 0, 0},
        {0, 0, 60, WAVE_NONE, 0, 0, 0, 0},
        // Mode 1 and any other non-zero mode.
        {1, 100, 50, WAVE_SINGLE, 4000, 5000, 50, 70},
        {1, 91, 140, WAVE_SINGLE, 4000, 5000, 50, 70},
        {1, 91, 70, WAVE_NONE, 0, 0, 0, 0},
        {1, 90, 70, WAVE_SINGLE, 5000, 6000, 50, 70},
        {2, 71, 10, WAVE_SINGLE, 5000, 6000, 50, 70},
        {1, 70, 60, WAVE_SINGLE, 6000, 7000, 50, 70},
        {1, 51, 10, WAVE_SINGLE, 6000, 7000, 50, 70},
        {1, 51, 50, WAVE_NONE, 0, 0, 0, 0},
        {1, 50, 50, WAVE_SINGLE, 7000, 8000, 50, 70},
        {1, 6, 10, WAVE_SINGLE, 7000, 8000, 50, 70},
        {1, 5, 10, WAVE_NONE, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " r " << c.r << " t " << c.t);
        const WAVE w = ScheduleAt(c.mode, c.r, c.t);
        EXPECT_EQ(w.kind, c.kind);
        // When no wave is due only the kind counts; the ranges are left unchecked.
        if (c.kind != WAVE_NONE)
        {
            EXPECT_EQ(w.speedLow, c.speedLow);
            EXPECT_EQ(w.speedHigh, c.speedHigh);
            EXPECT_EQ(w.sizeLow, c.sizeLow);
            EXPECT_EQ(w.sizeHigh, c.sizeHigh);
        }
    }
    // The last 180 frames of play bring nothing in either mode.
    for (int mode : {0, 1})
        for (int n = 3420; n <= 3600; ++n)
            for (int t : {n, n + 10, n + 50})
                ASSERT_EQ(ScheduleAt(mode, Remaining(n), t).kind, WAVE_NONE) << mode << " " << n;
}

TEST(YamaRules, PairWavesLeaveOneTrackFreeAndKeepTheLastTrack)
{
    Vexa::SeedRandom(7);
    std::set<int> freeTracks;
    std::set<float> speeds;
    for (int i = 0; i < 200; ++i)
    {
        // The list is new on each turn, so front and back are the two boulders of this wave.
        BOULDERLIST boulders;
        int last = i % 3;
        AddWave(WAVE{WAVE_PAIR, 3000, 4500, 50, 80}, last, boulders);
        ASSERT_EQ(boulders.size(), 2u);
        EXPECT_EQ(last, i % 3);
        // The starting depth stands in for the track, since a boulder is not asked for its track
        // here. Rounding comes first so that the whole-number division by 140 is exact.
        const int first = static_cast<int>(std::lround(boulders.front().z));
        const int second = static_cast<int>(std::lround(boulders.back().z));
        // Depths 140, 0, -140 name tracks 0, 1, 2: the lower-numbered track comes first.
        EXPECT_GT(first, second);
        // 1 - depth / 140 turns a depth back into its track, and the three tracks sum to 3, so
        // what is left is the free one. Depths 140 and -140 are tracks 0 and 2, giving 3 - 0 - 2 =
        // 1.
        freeTracks.insert(3 - (1 - first / 140) - (1 - second / 140));
        for (const BOULDER& b : boulders)
        {
            // The low bounds can be drawn and the high ones cannot, hence the strict comparison
            // above.
            EXPECT_GE(b.speed, 3.0f);
            EXPECT_LT(b.speed, 4.5f);
            EXPECT_GE(b.size, 50.0f);
            EXPECT_LT(b.size, 80.0f);
            speeds.insert(b.speed);
        }
    }
    EXPECT_EQ(freeTracks, (std::set<int>{0, 1, 2}));
    EXPECT_GT(speeds.size(), 50u); // fractional speeds, not a constant
}

TEST(YamaRules, WavesDrawTrackSpeedAndSizeInTheirOrder)
{
    // The same draws made here by hand give the same boulders.
    for (int kind : {WAVE_PAIR, WAVE_SINGLE})
    {
        // Both halves start from the same seed, so they agree only if AddWave makes the same draws
        // in the same order. An added, dropped or swapped draw shifts the values after it.
        Vexa::SeedRandom(99);
        BOULDERLIST boulders;
        int last = 1;
        AddWave(WAVE{kind, 3000, 4500, 50, 80}, last, boulders);

        Vexa::SeedRandom(99);
        std::vector<int> tracks;
        if (kind == WAVE_PAIR)
        {
            // A pair draws the track to leave free, not the two to fill, and so needs one draw for
            // its tracks.
            const int free = Vexa::GetRandom(3);
            for (int t = 0; t < 3; ++t)
                if (t != free)
                    tracks.push_back(t);
        }
        else
        {
            // A single draws again until the track differs from the last one, here 1. Each repeat
            // uses up a number, so another way of avoiding the last track would change the speed
            // and size that follow.
            int t = Vexa::GetRandom(3);
            while (t == 1)
                t = Vexa::GetRandom(3);
            tracks.push_back(t);
        }
        auto it = boulders.begin();
        for (int t : tracks)
        {
            // Speed is drawn before size, boulder by boulder, after the tracks are settled. The
            // two statements must stay apart and in this order.
            const float speed = static_cast<float>(Vexa::GetRandomRange(4500, 3000)) / 1000.0f;
            const float size = static_cast<float>(Vexa::GetRandomRange(80, 50));
            ASSERT_NE(it, boulders.end());
            EXPECT_EQ(it->x, TRACK_POINTS[t].startX);
            EXPECT_EQ(it->speed, speed);
            EXPECT_EQ(it->size, size);
            ++it;
        }
        EXPECT_EQ(it, boulders.end());
    }
}

TEST(YamaRules, SinglesNeverRepeatTheLastTrack)
{
    Vexa::SeedRandom(3);
    BOULDERLIST boulders;
    // -1 matches no track, so the first single may take any of the three.
    int last = -1;
    int previous = -1;
    for (int i = 0; i < 300; ++i)
    {
        AddWave(WAVE{WAVE_SINGLE, 4000, 4400, 50, 70}, last, boulders);
        // Boulders pile up in the list over the turns and new ones are appended, so the newest is
        // at the back.
        const BOULDER& b = boulders.back();
        int track = -1;
        // The track is found by its starting x, which works only while the three tracks start at
        // different x values.
        for (int t = 0; t < 3; ++t)
            if (TRACK_POINTS[t].startX == b.x)
                track = t;
        ASSERT_NE(track, -1);
        EXPECT_EQ(track, last);
        EXPECT_NE(track, previous);
        EXPECT_EQ(b.y, TRACK_POINTS[track].startY);
        EXPECT_EQ(b.z, TRACK_POINTS[track].startZ);
        previous = track;
    }
}

TEST(YamaRules, BouldersRollDownAndLeaveBelowTheSlope)
{
    // Roll steps by speed: 480 / whole speed, 480 below 1.
    const struct
    {
        float speed;
        int step;
    } rolls[] = {{3.0f, 160}, {4.49f, 120}, {7.99f, 68}, {1.0f, 480}, {0.5f, 480}, {0.0f, 480}};
    for (const auto& r : rolls)
        EXPECT_EQ(MakeBoulder(0, r.speed, 60).roll.step, r.step) << r.speed;

    BOULDERLIST boulders{MakeBoulder(1, 4, 60), MakeBoulder(2, 0.5f, 60)};
    MoveBoulders(boulders);
    // A boulder moves by its speed along the slope's direction, 230 across to 140 down. The length
    // is about 269.26, so speed 4 takes about 3.42 off x and 2.08 off y each frame.
    const float length = std::sqrt(230.0f * 230.0f + 140.0f * 140.0f);
    EXPECT_FLOAT_EQ(boulders.front().x, 980 - 4 * 230 / length);
    EXPECT_FLOAT_EQ(boulders.front().y, 627 - 4 * 140 / length);
    EXPECT_EQ(boulders.front().roll.nowstep, 1);
    // With the first move this makes 120, one whole roll at speed 4 (480 / 4), so the step is back
    // at 0 and one lap is counted.
    for (int i = 1; i < 120; ++i)
        MoveBoulders(boulders);
    EXPECT_EQ(boulders.front().roll.nowstep, 0);
    EXPECT_EQ(boulders.front().lap, 1);

    // Removed once below y -200, not at it.
    BOULDERLIST falling{MakeBoulder(0, 0, 60), MakeBoulder(0, 0, 60)};
    // Speed 0 keeps both heights as set here, so the comparison with the limit is tested without
    // any movement.
    falling.front().y = -200;
    falling.back().y = -200.01f;
    MoveBoulders(falling);
    ASSERT_EQ(falling.size(), 1u);
    EXPECT_EQ(falling.front().y, -200);
}

TEST(YamaRules, HitIsCloserThanSixtyToAContactPoint)
{
    BOULDER b;
    b.x = 500;
    b.y = 300;
    // The cases fit three contact points relative to the boulder: its own place, 30 left and 30
    // down, and 30 right and 20 down. For example, (410, 270) is exactly 60 from (470, 270) and
    // misses, while 410.1 comes within reach.
    const struct
    {
        float px, py;
        bool hit;
    } cases[] = {
        // Exactly 60 from one contact point (and farther from the others) is no hit.
        {500, 300, true},    {500, 360, false}, {500, 359.9f, true}, {410, 270, false},
        {410.1f, 270, true}, {470, 210, false}, {470, 210.1f, true}, {590, 280, false},
        {589.9f, 280, true}, {530, 220, false}, {530, 220.1f, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsHit(c.px, c.py, b), c.hit) << c.px << ", " << c.py;
}

TEST(YamaRules, DepthOrderKeepsItemsOfEqualHeight)
{
    BOULDERLIST boulders{MakeBoulder(0, 3, 60), MakeBoulder(1, 3, 60), MakeBoulder(2, 3, 60)};
    auto it = boulders.begin();
    (it++)->y = 160;
    (it++)->y = 400;
    it->y = 160;
    // Boulders are named by their place in the list and the player by -1, with the greatest y
    // first. At equal height the player comes before the boulders, and these keep their list
    // order: 400 leads, then the player at 160, then 0 and 2.
    EXPECT_EQ(DepthOrder(160, boulders), (std::vector<int>{1, -1, 0, 2}));
    EXPECT_EQ(DepthOrder(500, boulders), (std::vector<int>{-1, 1, 0, 2}));
    // With false the player is left out, and the given height no longer matters.
    EXPECT_EQ(DepthOrder(0, boulders, false), (std::vector<int>{1, 0, 2}));
}

} // namespace
