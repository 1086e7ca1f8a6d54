// Walking a triangle's rows four at a time (WideRows) must give each row the span the exact edge
// functions give it (RowSpan): edges of every slope (whose remainders carry in different rows of a
// group, or land exactly on a column), horizontal edges, slivers, vertices on pixel centres and a
// million pixels out, triangles
// clipped at the sides, row counts that leave a part group, and walks started after skipped rows.

#include "platform/d3d9/WideRows.h"
#include "platform/d3d9/Cpu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace
{
using namespace platform::d3d9;

#if defined(VEXA_D3D9_AVX2)
// Compares the walk of tri from row first (the walker moved there) with RowSpan, row by row; returns
// the number of rows compared.
template <SpanWalker::Shape S>
__attribute__((target("avx2"))) int CompareRows(const Triangle& tri, int first, const std::string& what)
{
    SpanWalker walker(tri);
    walker.Skip(first - tri.minY);
    WideRows<S> rows(walker);
    int compared = 0;
    for (int y = first; y <= tri.maxY; y += 4, rows.Next())
    {
        __m128i x0, n;
        const int have = rows.Spans(x0, n);
        alignas(16) int xs[4], ns[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(xs), x0);
        _mm_store_si128(reinterpret_cast<__m128i*>(ns), n);
        for (int k = 0; k < 4 && y + k <= tri.maxY; ++k, ++compared)
        {
            int e0, e1;
            RowSpan(tri, y + k, e0, e1);
            EXPECT_EQ(e0 < e1, (have >> k & 1) != 0) << what << " row " << y + k;
            if (e0 < e1 && (have >> k & 1) != 0)
            {
                EXPECT_EQ(e0, xs[k]) << what << " row " << y + k;
                EXPECT_EQ(e1 - e0, ns[k]) << what << " row " << y + k;
            }
        }
    }
    return compared;
}

int CompareRows(const Triangle& tri, int first, const std::string& what)
{
    switch (SpanWalker(tri).EdgeShape())
    {
    case SpanWalker::Shape::kTwoLower:
        return CompareRows<SpanWalker::Shape::kTwoLower>(tri, first, what);
    case SpanWalker::Shape::kTwoUpper:
        return CompareRows<SpanWalker::Shape::kTwoUpper>(tri, first, what);
    case SpanWalker::Shape::kFlat:
        return CompareRows<SpanWalker::Shape::kFlat>(tri, first, what);
    default:
        return 0;
    }
}
#endif

TEST(WideRowsTest, FourRowsAtOnceGiveEachRowsOwnSpan)
{
#if defined(VEXA_D3D9_AVX2)
    if (!HasAvx2())
        GTEST_SKIP() << "no AVX2";
    std::mt19937 rng(47);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    struct Case
    {
        const char* name;
        float extent; // the vertices within this many pixels of the first
        int flat;     // 0: none, 1: v1 on v0's row, 2: v2 on v1's row
        float grid;   // vertices on a grid of 1/grid pixel (edges meeting pixel centres), 0 for none
        float reach;  // vertex 2 this far out (pixels), 0 for none
        float sliver; // vertex 2 this close to the line of v0 and v1, 0 for anywhere
        PixelRect clip;
    } cases[] = {
        {"one pixel", 1.5f, 0, 0, 0, 0, {0, 0, 256, 200}},
        {"fish-eye cell", 20.0f, 0, 0, 0, 0, {0, 0, 256, 200}},
        {"wide", 180.0f, 0, 0, 0, 0, {0, 0, 256, 200}},
        {"horizontal edge", 20.0f, 1, 0, 0, 0, {0, 0, 256, 200}},
        {"horizontal second edge", 30.0f, 2, 0, 0, 0, {0, 0, 256, 200}},
        {"flat on pixel centres", 12.0f, 1, 1.0f, 0, 0, {0, 0, 256, 200}},
        {"pixel centres", 30.0f, 0, 1.0f, 0, 0, {0, 0, 256, 200}},
        {"quarter pixels", 30.0f, 0, 4.0f, 0, 0, {0, 0, 256, 200}},
        {"sliver", 60.0f, 0, 0, 0, 0.3f, {0, 0, 256, 200}},
        {"far vertex", 40.0f, 0, 0, 1.0e6f, 0, {0, 0, 256, 200}},
        {"clipped at the sides", 90.0f, 0, 0, 0, 0, {40, 0, 120, 200}},
    };
    for (const Case& c : cases)
    {
        int rows = 0;
        for (int trial = 0; trial < 200; ++trial)
        {
            const float x = unit(rng) * 240.0f - 20.0f, y = unit(rng) * 180.0f - 20.0f;
            ScreenVertex v[3] = {};
            for (ScreenVertex& p : v)
            {
                p.x = x + unit(rng) * c.extent, p.y = y + unit(rng) * c.extent, p.invW = 1.0f;
                if (c.grid > 0)
                    p.x = std::round(p.x * c.grid) / c.grid, p.y = std::round(p.y * c.grid) / c.grid;
            }
            if (c.flat == 1)
                v[1].y = v[0].y;
            if (c.flat == 2)
                v[2].y = v[1].y;
            if (c.reach > 0)
                v[2].x = (trial & 1) ? c.reach : -c.reach;
            if (c.sliver > 0)
            {
                const float t = unit(rng);
                v[2].x = v[0].x + (v[1].x - v[0].x) * t + c.sliver;
                v[2].y = v[0].y + (v[1].y - v[0].y) * t;
            }
            Triangle tri;
            if (!SetupTriangle(v[0], v[1], v[2], D3DCULL_NONE, 4, c.clip, tri))
                continue;
            const std::string what = std::string(c.name) + " trial " + std::to_string(trial);
            rows += CompareRows(tri, tri.minY, what);
            // From a row after a skip (short skips step, long ones divide).
            const int skip = int(rng() % 40);
            if (tri.minY + skip <= tri.maxY)
                rows += CompareRows(tri, tri.minY + skip, what + " after " + std::to_string(skip) + " rows");
        }
        EXPECT_GT(rows, 100) << c.name;
    }
#else
    GTEST_SKIP() << "no AVX2 build";
#endif
}

} // namespace
