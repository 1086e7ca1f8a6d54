/*
 * Checks a counter that moves in a straight line from start to end over a number of steps, for
 * int, byte and float. Values reads one counter at several positions; outside the range GetValue
 * holds the nearer end, while GetValueUnclamped runs on.
 */
#include "vexa/Auxiliary/CLinearCounter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace Vexa;

namespace
{
template <typename T> std::vector<T> Values(T start, T end, int step, std::vector<int> nowsteps)
{
    CLinearCounter<T> c;
    c.start = start;
    c.end = end;
    c.step = step;
    std::vector<T> out;
    for (int n : nowsteps)
    {
        c.nowstep = n;
        out.push_back(c.GetValue());
    }
    return out;
}
} // namespace

TEST(CLinearCounterTest, IntTruncatesTowardTheSmallerEndpoint)
{
    EXPECT_EQ(Values<int>(0, 10, 3, {0, 1, 2, 3}), (std::vector<int>{0, 3, 6, 10}));
    EXPECT_EQ(Values<int>(10, 0, 3, {0, 1, 2, 3}), (std::vector<int>{10, 6, 3, 0}));
    // The fraction is cut from the distance to the smaller end: 10 * 1 / 3 gives 3, so the value
    // is -7, where cutting -6.67 toward zero would give -6.
    EXPECT_EQ(Values<int>(-10, 0, 3, {1, 2}), (std::vector<int>{-10 + 3, -10 + 6}));
    EXPECT_EQ(Values<int>(5, 9, 4, {-1, 9}), (std::vector<int>{5, 9}));
    // Large spans do not overflow.
    EXPECT_EQ(Values<int>(0, 2000000000, 10, {5}), (std::vector<int>{1000000000}));
}

TEST(CLinearCounterTest, StepZeroIsFinishedAtItsEnd)
{
    // With no steps the counter counts as finished even at a negative position, and nothing is
    // divided by zero.
    CLinearCounter<int> c{1, 2, 0, -4};
    EXPECT_TRUE(c.IsEnd());
    EXPECT_EQ(c.GetValue(), 2);
    CLinearCounter<float> f{1.0f, 2.0f, 0, 9};
    EXPECT_EQ(f.GetValue(), 2.0f);
    EXPECT_EQ(f.GetValueUnclamped(), 2.0f);
    CLinearCounter<int> running{0, 1, 5, 4};
    EXPECT_FALSE(running.IsEnd());
    running.nowstep = 5;
    EXPECT_TRUE(running.IsEnd());
}

TEST(CLinearCounterTest, ByteCounterStaysBetweenItsEnds)
{
    EXPECT_EQ(Values<unsigned char>(255, 0, 300, {150, 300}), (std::vector<unsigned char>{127, 0}));
    // 255 * 128 / 256 is 127.5 and 255 * 255 / 256 just over 254; both are cut, so 255 appears
    // only at the last step.
    EXPECT_EQ(Values<unsigned char>(0, 255, 256, {128, 255, 256}),
              (std::vector<unsigned char>{127, 254, 255}));
    EXPECT_EQ(Values<unsigned char>(0, 200, 512, {256}), (std::vector<unsigned char>{100}));
}

TEST(CLinearCounterTest, FloatCounter)
{
    const auto v = Values<float>(1.0f, 2.0f, 3, {0, 1, 2, 3});
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[1], 1.3333334f);
    EXPECT_FLOAT_EQ(v[2], 1.6666666f);
    EXPECT_EQ(v[3], 2.0f);
    CLinearCounter<float> c{0.0f, 10.0f, 10, 15};
    EXPECT_EQ(c.GetValueUnclamped(), 15.0f);
    EXPECT_EQ(c.GetValue(), 10.0f);
    c.nowstep = -5;
    EXPECT_EQ(c.GetValueUnclamped(), -5.0f);
    CLinearCounter<float> down{10.0f, 0.0f, 10, 15};
    EXPECT_EQ(down.GetValueUnclamped(), -5.0f);
    // A NaN start must come through as NaN and not be replaced by an end when the value is
    // limited.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CLinearCounter<float> n{nan, 1.0f, 2, 1};
    EXPECT_TRUE(std::isnan(n.GetValue()));
}
