// Triangle setup's snapping and attribute planes against the plain formulas they stand for, bit for
// bit: the coordinate rounding against std::llround, each plane against its one-attribute expression (a
// flat diffuse colour's planes left out).

#include "platform/d3d9/OnePassTriangle.h"
#include "platform/d3d9/Rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
using namespace platform::d3d9;

TEST(TriangleSetupTest, SnappedCoordinatesEqualLlround)
{
    // Halves of both signs, values a hair either side of them, the range's ends and random ones.
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 0.5f / 256,
                                 -0.5f / 256,
                                 1.5f / 256,
                                 -1.5f / 256,
                                 2.5f / 256,
                                 -2.5f / 256,
                                 1.0f,
                                 -1.0f,
                                 799.998f,
                                 -0.001f,
                                 kMaxCoordinate,
                                 -kMaxCoordinate,
                                 std::nextafter(0.5f / 256, 1.0f),
                                 std::nextafter(0.5f / 256, 0.0f),
                                 std::nextafter(-0.5f / 256, -1.0f),
                                 std::nextafter(-0.5f / 256, 0.0f),
                                 std::numeric_limits<float>::denorm_min()};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> wide(-kMaxCoordinate, kMaxCoordinate), near(-4.0f, 4.0f);
    for (int i = 0; i < 20000; ++i)
        values.push_back(i % 2 ? wide(rng) : near(rng));
    for (int i = -4096; i <= 4096; ++i)
        values.push_back((float(i) + 0.5f) / 256.0f); // every half step near the origin
    for (float v : values)
        EXPECT_EQ(std::llround(double(v) * 256.0), SnapCoordinate(v)) << v;
}

TEST(TriangleSetupTest, EdgesRowsAndColumnsComeFromTheSnappedCornersAndBadCornersAreRefused)
{
    // Corners on and a hair beside half steps of the snapping, of both signs, near the clip rectangle's
    // edges and far outside it, and random ones.
    const float halves[] = {0.5f / 256,
                            -0.5f / 256,
                            2.5f / 256,
                            std::nextafter(0.5f / 256, 1.0f),
                            std::nextafter(-0.5f / 256, -1.0f),
                            0.0f,
                            -0.0f};
    std::mt19937 rng(19);
    std::uniform_real_distribution<float> pos(-60.0f, 320.0f), wide(-kMaxCoordinate, kMaxCoordinate);
    std::uniform_int_distribution<int> pick(0, 6), whole(-2, 200);
    const PixelRect clip{3, 2, 250, 120};
    auto corner = [&](int trial) -> float
    {
        if (trial % 3 == 0)
            return float(whole(rng)) + halves[pick(rng)];
        return trial % 17 == 1 ? wide(rng) : pos(rng);
    };
    int kept = 0;
    for (int trial = 0; trial < 6000; ++trial)
    {
        ScreenVertex v[3] = {};
        for (ScreenVertex& s : v)
        {
            s.x = corner(trial);
            s.y = corner(trial);
            s.z = 0.5f;
            s.invW = 1.0f;
        }
        Triangle tri;
        const bool set = SetupTriangle(v[0], v[1], v[2], D3DCULL_NONE, 6, clip, tri);
        std::int64_t x[3], y[3];
        for (int i = 0; i < 3; ++i)
        {
            x[i] = SnapCoordinate(v[i].x);
            y[i] = SnapCoordinate(v[i].y);
        }
        const std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        const std::int64_t top = std::min({y[0], y[1], y[2]}), bottom = std::max({y[0], y[1], y[2]});
        // The rows whose centres lie inside the corners' span of rows, clipped.
        const int minY = int(std::max<std::int64_t>((top + 255) >> 8, clip.y0));
        const int maxY = int(std::min<std::int64_t>(bottom >> 8, clip.y1 - 1));
        ASSERT_EQ(area != 0 && minY <= maxY, set) << "trial " << trial;
        if (!set)
            continue;
        ++kept;
        ASSERT_EQ(minY, tri.minY) << "trial " << trial;
        ASSERT_EQ(maxY, tri.maxY) << "trial " << trial;
        ASSERT_EQ(area > 0, tri.clockwise) << "trial " << trial;
        // Clockwise on the screen: the corners in their order, or the last two swapped.
        const int order[3] = {0, area > 0 ? 1 : 2, area > 0 ? 2 : 1};
        for (int e = 0; e < 3; ++e)
        {
            const int a = order[e], b = order[(e + 1) % 3];
            const Edge& edge = tri.edges[e];
            ASSERT_EQ(x[a], edge.xa) << "trial " << trial;
            ASSERT_EQ(y[a], edge.ya) << "trial " << trial;
            ASSERT_EQ(x[b] - x[a], edge.dx) << "trial " << trial;
            ASSERT_EQ(y[b] - y[a], edge.dy) << "trial " << trial;
        }
        // The columns the stepping range is checked over: whole columns around the corners, one to spare.
        double x0, x1;
        StepRangeColumns(tri, x0, x1);
        const double left = std::floor(double(std::min({x[0], x[1], x[2]})) / 256.0) - 1.0;
        const double right = std::ceil(double(std::max({x[0], x[1], x[2]})) / 256.0) + 1.0;
        ASSERT_EQ(0, std::memcmp(&left, &x0, sizeof(double)))
            << "trial " << trial << ": " << left << " " << x0;
        ASSERT_EQ(0, std::memcmp(&right, &x1, sizeof(double)))
            << "trial " << trial << ": " << right << " " << x1;
    }
    EXPECT_GT(kept, 2000);

    // Corners outside the coordinate range, and depths or 1/w that are not finite, are refused, in any
    // corner; corners at the range's ends are not.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const float limit = kMaxCoordinate, past = std::nextafter(kMaxCoordinate, inf);
    struct Case
    {
        float x, y, z, invW;
        bool refused;
    } cases[] = {{past, 10, 0.5f, 1, true},
                 {-past, 10, 0.5f, 1, true},
                 {10, past, 0.5f, 1, true},
                 {10, -past, 0.5f, 1, true},
                 {nan, 10, 0.5f, 1, true},
                 {10, nan, 0.5f, 1, true},
                 {10, 10, inf, 1, true},
                 {10, 10, -inf, 1, true},
                 {10, 10, nan, 1, true},
                 {10, 10, 0.5f, inf, true},
                 {10, 10, 0.5f, nan, true},
                 {10, 10, 0.5f, -inf, true},
                 {-limit, 10, 0.5f, 1, false},
                 {10, limit, 0.5f, 1, false},
                 {10, 10, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), false}};
    const float corners[3][2] = {{10, 10}, {200, 20}, {30, 100}};
    for (const Case& c : cases)
        for (int at = 0; at < 3; ++at)
        {
            ScreenVertex v[3] = {};
            for (int i = 0; i < 3; ++i)
                v[i] = ScreenVertex{corners[i][0], corners[i][1], 0.5f, 1.0f, {}};
            // The case's values in one corner; a position of (10, 10) stands for the corner's own.
            const bool own = c.x == 10 && c.y == 10;
            v[at] = ScreenVertex{own ? corners[at][0] : c.x, own ? corners[at][1] : c.y, c.z, c.invW, {}};
            Triangle tri;
            EXPECT_EQ(!c.refused,
                      SetupTriangle(v[0], v[1], v[2], D3DCULL_NONE, 6, PixelRect{0, 0, 256, 128}, tri))
                << c.x << " " << c.y << " " << c.z << " " << c.invW << " at corner " << at;
        }
}

// The plane of one attribute as the setup defines it, from the snapped positions in pixels.
Plane ReferencePlane(const double* x, const double* y, double a0, double a1, double a2, double area)
{
    Plane p;
    p.dx = ((a1 - a0) * (y[2] - y[0]) - (a2 - a0) * (y[1] - y[0])) / area;
    p.dy = ((a2 - a0) * (x[1] - x[0]) - (a1 - a0) * (x[2] - x[0])) / area;
    p.c = a0 - p.dx * x[0] - p.dy * y[0];
    return p;
}

void ExpectSamePlane(const Plane& expected, const Plane& actual, const char* what, int trial)
{
    EXPECT_EQ(0, std::memcmp(&expected, &actual, sizeof(Plane)))
        << what << " trial " << trial << ": " << expected.c << " " << expected.dx << " " << expected.dy
        << " against " << actual.c << " " << actual.dx << " " << actual.dy;
}

TEST(TriangleSetupTest, PlanesOfEveryAttributeCountEqualTheOneAttributeFormula)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-40.0f, 840.0f), value(-300.0f, 300.0f), depth(0.0f, 1.0f);
    const PixelRect clip{0, 0, 800, 600};
    int shaded = 0;
    for (int trial = 0; trial < 3000; ++trial)
    {
        ScreenVertex v[3];
        for (ScreenVertex& s : v)
        {
            s.x = pos(rng);
            s.y = pos(rng) * 0.75f;
            s.z = depth(rng);
            s.invW = depth(rng) + 0.01f;
            for (float& a : s.a)
                a = value(rng);
        }
        // Small triangles too, as a tessellated model gives.
        if (trial % 2)
            for (int i = 1; i < 3; ++i)
            {
                v[i].x = v[0].x + (v[i].x - v[0].x) / 64.0f;
                v[i].y = v[0].y + (v[i].y - v[0].y) / 64.0f;
            }
        const int attrCount = trial % (kAttrCount + 1);
        // With a flat diffuse colour its planes are not made (left at zero); the others are the same.
        const bool flat = trial % 3 == 2;
        Triangle tri;
        if (!SetupTriangle(v[0], v[1], v[2], D3DCULL_NONE, attrCount, clip, tri, flat))
            continue;
        ++shaded;
        double x[3], y[3];
        for (int i = 0; i < 3; ++i)
        {
            x[i] = double(SnapCoordinate(v[i].x)) / 256.0;
            y[i] = double(SnapCoordinate(v[i].y)) / 256.0;
        }
        const double area =
            double(std::int64_t(std::llround((x[1] - x[0]) * 256) * std::llround((y[2] - y[0]) * 256) -
                                std::llround((x[2] - x[0]) * 256) * std::llround((y[1] - y[0]) * 256))) /
            65536.0;
        ExpectSamePlane(ReferencePlane(x, y, v[0].z, v[1].z, v[2].z, area), tri.z, "z", trial);
        ExpectSamePlane(ReferencePlane(x, y, v[0].invW, v[1].invW, v[2].invW, area), tri.invW, "1/w", trial);
        for (int k = 0; k < kAttrCount; ++k)
        {
            const bool made = k < attrCount && !(flat && k < kAttrDiffuse + 4);
            const Plane expected =
                made ? ReferencePlane(x, y, v[0].a[k], v[1].a[k], v[2].a[k], area) : Plane{0, 0, 0};
            ExpectSamePlane(expected, tri.a[k], "attribute", trial);
        }
        if (testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(shaded, 1000); // the table reached the planes
}

} // namespace
