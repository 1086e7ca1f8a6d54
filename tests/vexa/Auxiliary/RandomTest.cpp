#include "vexa/Auxiliary/Random.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using namespace Vexa;

namespace
{
__extension__ typedef unsigned __int128 Word128;

// SFMT-19937 written the other way round from the engine's generator, as the sequence of 128-bit words
// w[i] = w[i-156] A ^ w[i-34] B ^ w[i-2] C ^ w[i-1] D of the generator's paper, kept in one growing
// array: no state table, no index wrapping, 128-bit shifts done on a 128-bit integer. The first 156
// words are the seeded state; the outputs are the 32-bit parts of the words from 156 on, lowest first.
std::vector<std::uint32_t> ReferenceOutputs(std::uint32_t seed, std::size_t count)
{
    constexpr std::size_t N = 156;
    std::vector<std::uint32_t> init(N * 4);
    init[0] = seed;
    for (std::uint32_t i = 1; i < init.size(); ++i)
        init[i] = 1812433253u * (init[i - 1] ^ (init[i - 1] >> 30)) + i;
    // Period certification: the inner product of the first 128 bits with the parity vector must be odd;
    // otherwise the lowest parity bit (bit 0 of word 0) is flipped.
    const std::uint32_t parity[4] = {0x00000001u, 0x00000000u, 0x00000000u, 0x13c9e684u};
    std::uint32_t inner = 0;
    for (int i = 0; i < 4; ++i)
        inner ^= init[static_cast<std::size_t>(i)] & parity[i];
    if (__builtin_parity(inner) == 0)
        init[0] ^= 1u;

    auto pack = [](const std::uint32_t* u)
    {
        return (static_cast<Word128>(u[3]) << 96) | (static_cast<Word128>(u[2]) << 64) |
               (static_cast<Word128>(u[1]) << 32) | u[0];
    };
    auto lanes = [](Word128 x, auto f)
    {
        Word128 r = 0;
        for (int k = 0; k < 4; ++k)
            r |= static_cast<Word128>(f(static_cast<std::uint32_t>(x >> (32 * k)), k)) << (32 * k);
        return r;
    };
    const std::uint32_t mask[4] = {0xdfffffefu, 0xddfecb7fu, 0xbffaffffu, 0xbffffff6u};
    std::vector<Word128> w;
    for (std::size_t i = 0; i < N; ++i)
        w.push_back(pack(&init[i * 4]));
    std::vector<std::uint32_t> out;
    while (out.size() < count)
    {
        const std::size_t i = w.size();
        const Word128 a = w[i - N], b = w[i - N + 122], c = w[i - 2], d = w[i - 1];
        const Word128 next = a ^ (a << 8) ^
                             lanes(b, [&](std::uint32_t x, int k) { return (x >> 11) & mask[k]; }) ^
                             (c >> 8) ^ lanes(d, [](std::uint32_t x, int) { return x << 18; });
        w.push_back(next);
        for (int k = 0; k < 4 && out.size() < count; ++k)
            out.push_back(static_cast<std::uint32_t>(next >> (32 * k)));
    }
    return out;
}

std::vector<std::uint32_t> EngineOutputs(std::uint32_t seed, std::size_t count)
{
    SeedRandom(seed);
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(GetRandom32());
    return out;
}
} // namespace

TEST(RandomTest, MatchesTheReferenceOutputForSeed1234)
{
    // The first outputs the generator's authors publish for init_gen_rand(1234).
    const std::vector<std::uint32_t> published = {3440181298u, 1564997079u, 1510669302u, 2930277156u,
                                                  1452439940u, 3796268453u, 423124208u,  2143818589u,
                                                  3827219408u, 2987036003u};
    EXPECT_EQ(ReferenceOutputs(1234, published.size()), published);
    EXPECT_EQ(EngineOutputs(1234, published.size()), published);
}

TEST(RandomTest, FollowsTheReferenceThroughSeveralRegenerations)
{
    // 2,000 outputs span four generations of the 624-word state, so a fault in the regeneration (its
    // wrap of the middle index, the two previous words it carries over) shows from the 625th draw.
    // Seed 1, the test mode's, passes the period certification unchanged; 1234 has its first bit
    // flipped by it.
    for (std::uint32_t seed : {1u, 1234u})
    {
        const std::vector<std::uint32_t> expected = ReferenceOutputs(seed, 2000);
        const std::vector<std::uint32_t> got = EngineOutputs(seed, 2000);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], expected[i]) << "seed " << seed << ", draw " << i;
    }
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

TEST(RandomTest, RangeHelpersTakeTheDrawModuloTheRange)
{
    // Each helper consumes one draw (none for an empty range): the result is stated from the draw.
    const std::vector<std::uint32_t> draws = ReferenceOutputs(1234, 64);
    struct Case
    {
        int high;
        int low;
    };
    const Case ranges[] = {{450, 350}, {350, 450},         {4, -3},      {-3, 4},         {-10, -20},
                           {1, 0},     {INT_MAX, INT_MIN}, {INT_MAX, 0}, {0, INT_MIN + 1}};
    SeedRandom(1234);
    std::size_t next = 0;
    for (const Case& c : ranges)
    {
        const std::int64_t span = static_cast<std::int64_t>(c.high) - c.low;
        const std::uint32_t d = static_cast<std::uint32_t>(span < 0 ? -span : span);
        const std::int64_t expected = static_cast<std::int64_t>(c.low) + draws[next++] % d;
        EXPECT_EQ(GetRandomRange(c.high, c.low), static_cast<int>(expected)) << c.high << " " << c.low;
    }
    for (unsigned int range : {1u, 2u, 7u, 100u, 65536u, 0x80000001u, 0xFFFFFFFFu})
        EXPECT_EQ(GetRandom(range), static_cast<int>(draws[next++] % range)) << range;
    EXPECT_EQ(GetRandom(0), 0);
    EXPECT_EQ(GetRandomRange(-5, -5), -5);
    EXPECT_EQ(GetRandom32(), draws[next]);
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
