#include "vexa/Auxiliary/Random.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Vexa;

TEST(RandomTest, MatchesTheReferenceOutputForSeed1234)
{
    SeedRandom(1234);
    const std::vector<unsigned int> expected = {3440181298u, 1564997079u, 1510669302u, 2930277156u,
                                                1452439940u, 3796268453u, 423124208u,  2143818589u,
                                                3827219408u, 2987036003u};
    std::vector<unsigned int> got;
    for (int i = 0; i < 10; ++i)
        got.push_back(GetRandom32());
    EXPECT_EQ(got, expected);
}

TEST(RandomTest, The625thDrawRegenerates)
{
    SeedRandom(99);
    std::vector<unsigned int> first;
    for (int i = 0; i < 624; ++i)
        first.push_back(GetRandom32());
    const unsigned int next = GetRandom32();
    // Replaying: the state after one regeneration, regenerated again, starts with that word.
    SeedRandom(99);
    GenerateRandomAll();
    GenerateRandomAll();
    SeedRandom(99);
    for (int i = 0; i < 624; ++i)
        ASSERT_EQ(GetRandom32(), first[static_cast<std::size_t>(i)]);
    EXPECT_EQ(GetRandom32(), next);
    EXPECT_NE(next, first[0]);
}

TEST(RandomTest, RangeHelpers)
{
    SeedRandom(5);
    EXPECT_EQ(GetRandom(0), 0);
    for (int i = 0; i < 2000; ++i)
    {
        EXPECT_EQ(GetRandom(1), 0);
        const int shake = GetRandomRange(3 + 1, -3);
        EXPECT_GE(shake, -3);
        EXPECT_LE(shake, 3);
        const int a = GetRandomRange(450, 350);
        EXPECT_GE(a, 350);
        EXPECT_LE(a, 449);
        const int swapped = GetRandomRange(350, 450);
        EXPECT_GE(swapped, 450);
        EXPECT_LE(swapped, 549);
    }
}

TEST(RandomTest, EqualBoundsAndZeroRangeDrawNothing)
{
    SeedRandom(77);
    const unsigned int firstWord = []
    {
        SeedRandom(77);
        return GetRandom32();
    }();
    SeedRandom(77);
    EXPECT_EQ(GetRandomRange(7, 7), 7);
    EXPECT_EQ(GetRandom(0), 0);
    EXPECT_EQ(GetRandom32(), firstWord);
}
