// Triangle setup's snapping and attribute planes against the plain formulas they stand for, bit for
// bit: the coordinate rounding against std::llround, each plane against its one-attribute expression (a
// flat diffuse colour's planes left out).

#include "platform/d3d9/Rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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
