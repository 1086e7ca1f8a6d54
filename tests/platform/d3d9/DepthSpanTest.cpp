// The span forms of depth quantising and testing against their one-pixel rules, bit for bit.

#include "platform/d3d9/DepthTest.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace
{
using namespace platform::d3d9;

// QuantiseDepthSpan has to give what QuantiseDepth gives for float(z0 + dz * i) at every pixel i,
// so a caller can swap one for the other without a single depth value moving.
TEST(DepthSpanTest, QuantisedSpansEqualQuantisingEachPixel)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The planes stay flat, run out of 0..1 or cross into it part-way: -0.01 + 0.0007 * i first
    // rises above zero at pixel 15, and 1.5 - 0.02 * i comes down to 1 at pixel 25. The others
    // step by less than one depth value, are not numbers, or start far beyond the range of a
    // float.
    const struct
    {
        double z0, dz;
    } cases[] = {
        {0.5, 0.0},   {0.0, 1.0 / 3000}, {0.999, 0.0001},   {-0.01, 0.0007},
        {1.5, -0.02}, {0.25, 1e-9},      {0.3333333, 1e-7}, {nan, 0.0},
        {0.5, nan},   {1e300, 0.0},      {-1e300, 1e298},   {0.9999999, 1e-8},
    };
    // The largest values of 16-bit and 24-bit depth. The lengths fall below, on and past multiples
    // of four and eight; 37, for example, is four eights and five left over.
    for (const std::uint32_t maxValue : {0xFFFFu, 0xFFFFFFu})
        for (const auto& c : cases)
            for (const int n : {1, 3, 4, 7, 8, 37, 128})
            {
                // One element more than the span, filled with a value above both maxima, so that a
                // pixel left unwritten or a write past the end shows up.
                std::vector<std::uint32_t> out(std::size_t(n) + 1, 0xDEADBEEFu);
                QuantiseDepthSpan(c.z0, c.dz, maxValue, out.data(), n);
                // Each depth is worked out from z0 in double and only then narrowed to float. A
                // running sum would gather rounding errors and could differ in the last bit.
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(QuantiseDepth(float(c.z0 + c.dz * i), maxValue), out[std::size_t(i)])
                        << c.z0 << " + " << c.dz << " * " << i;
                EXPECT_EQ(0xDEADBEEFu, out[std::size_t(n)]);
            }
}

TEST(DepthSpanTest, TestedSpansEqualTestingEachPixel)
{
    // A fixed seed repeats the same spans on every run, so a failing func and trial can be found
    // again.
    std::mt19937 rng(8);
    for (DWORD func = D3DCMP_NEVER; func <= D3DCMP_ALWAYS; ++func)
        for (const bool write : {false, true})
            for (int trial = 0; trial < 20; ++trial)
            {
                // Lengths run from 1 to 60; an empty span is not tried.
                const int n = 1 + int(rng() % 60);
                const std::size_t count = static_cast<std::size_t>(n);
                std::vector<std::uint32_t> z(count), stored(count);
                std::vector<std::uint8_t> mask(count);
                for (int i = 0; i < n; ++i)
                {
                    // Equal, near and far values; some with the top bit set.
                    const std::uint32_t base = (trial % 3 == 0) ? std::uint32_t(rng()) : rng() % 0x10000u;
                    // Every third trial draws from all 32 bits, where a signed comparison would
                    // put 0x80000000 below 0 and give the wrong answer.
                    stored[std::size_t(i)] = base;
                    const int pick = int(rng() % 3);
                    // Equal values separate LESS from LESSEQUAL, and base + 1 is the nearest miss.
                    // At 0xFFFFFFFF it wraps to 0, which is still a valid input.
                    z[std::size_t(i)] = pick == 0 ? base : pick == 1 ? base + 1 : std::uint32_t(rng());
                    mask[std::size_t(i)] = std::uint8_t(rng() % 4 != 0);
                }
                // DepthTestSpan changes stored and mask in place, so the expected results are
                // worked out on copies taken before the call.
                std::vector<std::uint32_t> expectStored = stored;
                std::vector<std::uint8_t> expectMask = mask;
                int expectPassed = 0;
                for (int i = 0; i < n; ++i)
                {
                    const std::size_t k = std::size_t(i);
                    // A pixel already masked out is neither counted nor written, and its mask
                    // stays 0.
                    if (!expectMask[k])
                        continue;
                    // With LESS, depth 5 against stored 6 passes: it is counted, keeps its mask
                    // and, when writing, leaves 5 behind. Depth 6 against 6 fails, which clears
                    // the mask and keeps the stored value.
                    if (DepthPasses(func, z[k], expectStored[k]))
                    {
                        ++expectPassed;
                        if (write)
                            expectStored[k] = z[k];
                    }
                    else
                        expectMask[k] = 0;
                }
                EXPECT_EQ(expectPassed, DepthTestSpan(func, write, z.data(), stored.data(), mask.data(), n))
                    << "func " << func << " trial " << trial;
                EXPECT_EQ(expectStored, stored) << "func " << func << " trial " << trial;
                EXPECT_EQ(expectMask, mask) << "func " << func << " trial " << trial;
            }
}

TEST(DepthSpanTest, PlaneTestsEqualQuantisingThenTesting)
{
    // Every comparison, with and without writing, over spans whose depths cross the stored ones, run
    // out of 0..1, sit exactly on them or are not numbers; lengths around the eight-pixel steps.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Within 45 pixels, -0.2 + 0.05 * i enters the range at pixel 4 and leaves it after pixel 20 +
    // 4, while 1.2 - 0.03 * i first drops below 1 at pixel 7.
    const struct
    {
        double z0, dz;
    } planes[] = {{0.5, 0.0},   {0.1, 0.013}, {0.9, -0.011}, {-0.2, 0.05},
                  {1.2, -0.03}, {nan, 0.0},   {0.4, 1e-7}};
    std::mt19937 rng(5);
    int trial = 0;
    for (const std::uint32_t maxValue : {0xFFFFu, 0xFFFFFFu})
        for (DWORD func = D3DCMP_NEVER; func <= D3DCMP_ALWAYS; ++func)
            for (const bool write : {false, true})
                for (const auto& p : planes)
                    for (const int n : {1, 2, 3, 4, 6, 7, 8, 9, 16, 45})
                    {
                        // Counts through all the nested loops, so the number alone picks out one
                        // combination in a failure message.
                        ++trial;
                        const std::size_t count = std::size_t(n);
                        std::vector<std::uint32_t> z(count), stored(count);
                        QuantiseDepthSpan(p.z0, p.dz, maxValue, z.data(), n);
                        for (std::size_t i = 0; i < count; ++i)
                        {
                            // The pixel's own depth, one either side, or any value.
                            const int pick = int(rng() % 4);
                            // One below a depth of 0 wraps to 0xFFFFFFFF, and one above the
                            // largest depth exceeds maxValue, so the stored values also lie
                            // outside the format's range.
                            stored[i] = pick == 0   ? z[i]
                                        : pick == 1 ? z[i] + 1
                                        : pick == 2 ? z[i] - 1
                                                    : std::uint32_t(rng()) & maxValue;
                        }
                        std::vector<std::uint32_t> expectStored = stored;
                        std::vector<std::uint8_t> expectMask(count, 1);
                        // The expected result comes from the two span functions tested above; if
                        // one of those tests fails as well, look there first. The mask starts at
                        // all ones because a plane test takes no earlier mask into account.
                        const int expectPassed =
                            DepthTestSpan(func, write, z.data(), expectStored.data(), expectMask.data(), n);
                        // Filled with neither 0 nor 1: DepthTestPlane must write every mask entry
                        // itself, and the extra last one must survive.
                        std::vector<std::uint8_t> mask(count + 1, 0xAA);
                        EXPECT_EQ(expectPassed, DepthTestPlane(func, write, p.z0, p.dz, maxValue,
                                                               stored.data(), mask.data(), n))
                            << "trial " << trial;
                        EXPECT_EQ(expectStored, stored) << "trial " << trial;
                        EXPECT_EQ(0xAA, mask[count]) << "trial " << trial;
                        // The guard has been checked and is dropped, so that both masks have n
                        // entries when compared.
                        mask.pop_back();
                        EXPECT_EQ(expectMask, mask) << "trial " << trial;
                    }
}

} // namespace
