// Coverage of the rasteriser through the device: pixel centres on integer coordinates, the top-left
// rule, and edges shared by neighbouring triangles drawn exactly once.

#include "DeviceFixture.h"

#include "platform/d3d9/Rasterizer.h"

#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace d3d9test
{
namespace
{
class CoverageTest : public DeviceTest
{
protected:
    // Every draw adds 1 to the blue byte, so blue counts how often a pixel was drawn.
    void SetUp() override
    {
        Fill(0);
        UseVertexColour();
        SetBlend(D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD);
    }
    void DrawTriangles(const std::vector<RhwVertex>& v, D3DPRIMITIVETYPE type, UINT count)
    {
        m_Dev->SetFVF(kRhwFvf);
        ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(type, count, v.data(), sizeof(RhwVertex)));
    }
    int Hits(UINT x, UINT y) { return int(Pixel(x, y) & 0xFF); }
};

constexpr D3DCOLOR kOne = 0x00000001;

TEST_F(CoverageTest, HalfPixelOffsetQuadCoversWholeColumnsAndRows)
{
    DrawQuad(99.5f, 49.5f, 163.5f, 81.5f, kOne);
    for (UINT y = 40; y < 90; ++y)
        for (UINT x = 90; x < 175; ++x)
            ASSERT_EQ(Hits(x, y), (x >= 100 && x <= 163 && y >= 50 && y <= 81) ? 1 : 0) << x << "," << y;
}

TEST_F(CoverageTest, CentresOnTheEdgeBelongToTopAndLeftEdgesOnly)
{
    DrawQuad(10.0f, 20.0f, 20.0f, 30.0f, kOne);
    EXPECT_EQ(1, Hits(10, 20));
    EXPECT_EQ(1, Hits(19, 29));
    EXPECT_EQ(0, Hits(20, 25));
    EXPECT_EQ(0, Hits(15, 30));
    EXPECT_EQ(0, Hits(9, 25));
    EXPECT_EQ(0, Hits(15, 19));
}

TEST_F(CoverageTest, AdjacentQuadsWithFractionalEdgesCoverEveryPixelOnce)
{
    const float xs[] = {3.3f, 17.5f, 40.0f, 41.75f, 90.1f, 120.5f};
    const float ys[] = {2.2f, 10.5f, 33.0f, 60.9f, 100.5f};
    for (int i = 0; i + 1 < 6; ++i)
        for (int j = 0; j + 1 < 5; ++j)
            DrawQuad(xs[i], ys[j], xs[i + 1], ys[j + 1], kOne);
    for (UINT y = 0; y < 110; ++y)
        for (UINT x = 0; x < 130; ++x)
        {
            const bool inside = x > 3.3f && x < 120.5f && y > 2.2f && y < 100.5f;
            ASSERT_EQ(Hits(x, y), inside ? 1 : 0) << x << "," << y;
        }
}

TEST_F(CoverageTest, RotatedQuadsSharingEdgesCoverEveryPixelOnce)
{
    // A 6 x 6 grid of 15-pixel cells rotated by 0.3 radians about (128, 64), each quad its own strip.
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    auto at = [&](float gx, float gy)
    {
        const float x = (gx - 3) * 15.0f, y = (gy - 3) * 15.0f;
        return std::pair<float, float>{128.0f + c * x - s * y, 64.0f + s * x + c * y};
    };
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
        {
            const auto a = at(float(i), float(j)), b = at(float(i + 1), float(j)),
                       d = at(float(i), float(j + 1)), e = at(float(i + 1), float(j + 1));
            DrawTriangles({{a.first, a.second, 0, 1, kOne, 0, 0},
                           {b.first, b.second, 0, 1, kOne, 0, 0},
                           {d.first, d.second, 0, 1, kOne, 0, 0},
                           {e.first, e.second, 0, 1, kOne, 0, 0}},
                          D3DPT_TRIANGLESTRIP, 2);
        }
    int covered = 0;
    for (UINT y = 0; y < 128; ++y)
        for (UINT x = 0; x < 256; ++x)
        {
            // Back into grid space: strictly inside the rotated square means exactly one hit.
            const float dx = float(x) - 128.0f, dy = float(y) - 64.0f;
            const float gx = c * dx + s * dy, gy = -s * dx + c * dy;
            const int h = Hits(x, y);
            ASSERT_LE(h, 1) << x << "," << y;
            if (std::fabs(gx) < 44.99f && std::fabs(gy) < 44.99f)
            {
                ASSERT_EQ(1, h) << x << "," << y;
            }
            if (std::fabs(gx) > 45.01f || std::fabs(gy) > 45.01f)
            {
                ASSERT_EQ(0, h) << x << "," << y;
            }
            covered += h;
        }
    EXPECT_NEAR(covered, 90 * 90, 60);
}

TEST_F(CoverageTest, LongStripAndFanDrawSharedEdgesOnce)
{
    // A zig-zag strip of 30 triangles and a fan of 16 around a centre.
    std::vector<RhwVertex> strip;
    for (int i = 0; i < 32; ++i)
        strip.push_back({5.25f + i * 3.7f, (i % 2) ? 50.6f : 10.1f + i * 0.3f, 0, 1, kOne, 0, 0});
    DrawTriangles(strip, D3DPT_TRIANGLESTRIP, 30);
    std::vector<RhwVertex> fan{{200.3f, 90.7f, 0, 1, kOne, 0, 0}};
    for (int i = 0; i <= 16; ++i)
    {
        const float a = float(i) * 6.2831853f / 16.0f;
        fan.push_back({200.3f + 30.0f * std::cos(a), 90.7f + 30.0f * std::sin(a), 0, 1, kOne, 0, 0});
    }
    DrawTriangles(fan, D3DPT_TRIANGLEFAN, 16);
    for (UINT y = 0; y < 128; ++y)
        for (UINT x = 0; x < 256; ++x)
            ASSERT_LE(Hits(x, y), 1) << x << "," << y;
    EXPECT_EQ(1, Hits(200, 91));
    EXPECT_EQ(1, Hits(200, 70));
    EXPECT_EQ(1, Hits(60, 40));
}

TEST_F(CoverageTest, RectangleShortPathDrawsWhatItsTwoTrianglesDraw)
{
    // The strip goes the rectangle's short path; the same corners as a list of two triangles do not.
    m_Dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    const float edges[][4] = {{10.5f, 5.5f, 74.5f, 37.5f},
                              {10.3f, 5.7f, 99.9f, 60.01f},
                              {-20, -8, 300, 200},
                              {80.5f, 40.5f, 20.5f, 10.5f},
                              {0.25f, 0.75f, 0.5f, 1.0f}};
    for (const auto& e : edges)
    {
        const RhwVertex c[4] = {{e[0], e[1], 0, 1, 0xFF8040C0, 0, 0},
                                {e[2], e[1], 0, 1, 0xFF8040C0, 0, 0},
                                {e[0], e[3], 0, 1, 0xFF8040C0, 0, 0},
                                {e[2], e[3], 0, 1, 0xFF8040C0, 0, 0}};
        Fill(0);
        DrawTriangles({c[0], c[1], c[2], c[3]}, D3DPT_TRIANGLESTRIP, 2);
        const std::vector<std::uint32_t> strip = Pixels();
        Fill(0);
        DrawTriangles({c[0], c[1], c[2], c[2], c[1], c[3]}, D3DPT_TRIANGLELIST, 2);
        EXPECT_EQ(strip, Pixels()) << e[0] << " " << e[1] << " " << e[2] << " " << e[3];
    }
}

TEST_F(CoverageTest, CullingJudgesTheWindingOnTheScreen)
{
    // TL, TR, BL is clockwise on a screen whose y points down.
    const std::vector<RhwVertex> clockwise{
        {10, 10, 0, 1, kOne, 0, 0}, {40, 10, 0, 1, kOne, 0, 0}, {10, 40, 0, 1, kOne, 0, 0}};
    const std::vector<RhwVertex> counter{clockwise[0], clockwise[2], clockwise[1]};
    struct Case
    {
        DWORD cull;
        int clockwiseHits, counterHits;
    } cases[] = {{D3DCULL_NONE, 1, 1}, {D3DCULL_CW, 0, 1}, {D3DCULL_CCW, 1, 0}};
    for (const Case& c : cases)
    {
        Fill(0);
        m_Dev->SetRenderState(D3DRS_CULLMODE, c.cull);
        DrawTriangles(clockwise, D3DPT_TRIANGLELIST, 1);
        EXPECT_EQ(c.clockwiseHits, Hits(15, 15));
        Fill(0);
        DrawTriangles(counter, D3DPT_TRIANGLELIST, 1);
        EXPECT_EQ(c.counterHits, Hits(15, 15));
    }
}

TEST_F(CoverageTest, NonFiniteAndDegenerateTrianglesAreDropped)
{
    const float inf = INFINITY, nan = NAN;
    DrawTriangles({{10, 10, 0, 1, kOne, 0, 0}, {inf, 10, 0, 1, kOne, 0, 0}, {10, 40, 0, 1, kOne, 0, 0}},
                  D3DPT_TRIANGLELIST, 1);
    DrawTriangles({{10, 10, 0, 1, kOne, 0, 0}, {40, nan, 0, 1, kOne, 0, 0}, {10, 40, 0, 1, kOne, 0, 0}},
                  D3DPT_TRIANGLELIST, 1);
    DrawTriangles({{10, 10, 0, 1, kOne, 0, 0}, {20, 20, 0, 1, kOne, 0, 0}, {30, 30, 0, 1, kOne, 0, 0}},
                  D3DPT_TRIANGLELIST, 1);
    for (UINT y = 0; y < 128; ++y)
        for (UINT x = 0; x < 256; ++x)
            ASSERT_EQ(0, Hits(x, y));
}

// Walking spans row by row, with runs of rows skipped at once, gives each row's own span.
TEST(SpanWalkerTest, SkippingRowsLandsOnTheSpansOfThoseRows)
{
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> coord(-40.0f, 300.0f);
    const PixelRect clip{0, 0, 256, 200};
    int rows = 0;
    for (int trial = 0; trial < 300; ++trial)
    {
        ScreenVertex v[3] = {};
        for (ScreenVertex& p : v)
        {
            p.x = coord(rng), p.y = coord(rng), p.invW = 1.0f;
            if (trial % 5 == 0)
                p.y = v[0].y; // horizontal edges
        }
        Triangle tri;
        if (!SetupTriangle(v[0], v[1], v[2], D3DCULL_NONE, 4, clip, tri))
            continue;
        SpanWalker walker(tri);
        for (int y = tri.minY; y <= tri.maxY;)
        {
            int x0, x1, e0, e1;
            walker.Span(x0, x1);
            RowSpan(tri, y, e0, e1);
            ASSERT_EQ(e0 < e1, x0 < x1) << "trial " << trial << " row " << y;
            if (e0 < e1)
            {
                ASSERT_EQ(e0, x0) << "trial " << trial << " row " << y;
                ASSERT_EQ(e1, x1) << "trial " << trial << " row " << y;
            }
            ++rows;
            // Short skips step row by row, long ones divide.
            const int skip = rng() % 4 == 0 ? 17 + int(rng() % 30) : int(rng() % 12);
            if (skip == 0)
                walker.Next(), ++y;
            else
                walker.Skip(skip), y += skip;
        }
    }
    EXPECT_GT(rows, 1000);
}

// Each row's span from minY to maxY as the walker's shape steps them, row after row.
template <SpanWalker::Shape S> std::vector<std::pair<int, int>> ShapedSpans(const Triangle& tri)
{
    std::vector<std::pair<int, int>> out;
    SpanWalker walker(tri);
    for (int y = tri.minY; y <= tri.maxY; ++y, walker.NextOf<S>())
    {
        int x0, x1;
        walker.SpanOf<S>(x0, x1);
        out.emplace_back(x0, x1);
    }
    return out;
}

std::vector<std::pair<int, int>> ShapedSpans(const Triangle& tri)
{
    switch (SpanWalker(tri).EdgeShape())
    {
    case SpanWalker::Shape::kTwoLower:
        return ShapedSpans<SpanWalker::Shape::kTwoLower>(tri);
    case SpanWalker::Shape::kTwoUpper:
        return ShapedSpans<SpanWalker::Shape::kTwoUpper>(tri);
    case SpanWalker::Shape::kFlat:
        return ShapedSpans<SpanWalker::Shape::kFlat>(tri);
    default:
        return ShapedSpans<SpanWalker::Shape::kAny>(tri);
    }
}

// The same for triangles with a horizontal edge at the top or the bottom (whose rows are in or out
// as a whole), slivers a fraction of a pixel wide, triangles reaching a million pixels out, and
// vertices on pixel centres (where the top-left rule decides), each walked row by row and with skips.
TEST(SpanWalkerTest, HorizontalEdgesSliversAndFarVerticesGiveEachRowsOwnSpan)
{
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> coord(-40.0f, 300.0f);
    const PixelRect clip{0, 0, 256, 200};
    int seen[4] = {};
    struct Shape
    {
        const char* name;
        int flat;     // 0: none, 1: v1 on v0's row, 2: v2 on v1's row
        float reach;  // vertex 2 this far out (pixels)
        bool snapped; // vertices on pixel centres
        float sliver; // vertex 2 this close to the line of v0 and v1 (0: anywhere)
    } shapes[] = {{"any", 0, 0, false, 0},
                  {"flat top or bottom", 1, 0, false, 0},
                  {"flat second edge", 2, 0, false, 0},
                  {"on pixel centres", 1, 0, true, 0},
                  {"sliver", 0, 0, false, 0.3f},
                  {"far vertex", 0, 1.0e6f, false, 0},
                  {"far and flat", 1, 9.0e5f, false, 0}};
    for (const Shape& shape : shapes)
    {
        int rows = 0;
        for (int trial = 0; trial < 150; ++trial)
        {
            ScreenVertex v[3] = {};
            for (ScreenVertex& p : v)
            {
                p.x = coord(rng), p.y = coord(rng), p.invW = 1.0f;
                if (shape.snapped)
                    p.x = std::round(p.x), p.y = std::round(p.y);
            }
            if (shape.flat == 1)
                v[1].y = v[0].y;
            if (shape.flat == 2)
                v[2].y = v[1].y;
            if (shape.reach > 0)
                v[2].x = (trial & 1) ? shape.reach : -shape.reach;
            if (shape.sliver > 0)
            {
                const float t = float(rng() % 1000) / 1000.0f;
                v[2].x = v[0].x + (v[1].x - v[0].x) * t + shape.sliver;
                v[2].y = v[0].y + (v[1].y - v[0].y) * t;
            }
            Triangle tri;
            if (!SetupTriangle(v[0], v[1], v[2], D3DCULL_NONE, 4, clip, tri))
                continue;
            ++seen[int(SpanWalker(tri).EdgeShape())];
            // Walked by the triangle's shape, every row.
            const std::vector<std::pair<int, int>> shaped = ShapedSpans(tri);
            for (int y = tri.minY; y <= tri.maxY; ++y)
            {
                int e0, e1;
                RowSpan(tri, y, e0, e1);
                const auto [x0, x1] = shaped[std::size_t(y - tri.minY)];
                ASSERT_EQ(e0 < e1, x0 < x1) << shape.name << " shaped, trial " << trial << " row " << y;
                if (e0 < e1)
                {
                    ASSERT_EQ(std::make_pair(e0, e1), shaped[std::size_t(y - tri.minY)])
                        << shape.name << " shaped, trial " << trial << " row " << y;
                }
            }
            SpanWalker walker(tri);
            for (int y = tri.minY; y <= tri.maxY;)
            {
                int x0, x1, e0, e1;
                walker.Span(x0, x1);
                RowSpan(tri, y, e0, e1);
                ASSERT_EQ(e0 < e1, x0 < x1) << shape.name << " trial " << trial << " row " << y;
                if (e0 < e1)
                {
                    ASSERT_EQ(e0, x0) << shape.name << " trial " << trial << " row " << y;
                    ASSERT_EQ(e1, x1) << shape.name << " trial " << trial << " row " << y;
                }
                ++rows;
                const int skip = rng() % 5 == 0 ? 17 + int(rng() % 40) : int(rng() % 3);
                if (skip == 0)
                    walker.Next(), ++y;
                else
                    walker.Skip(skip), y += skip;
            }
        }
        EXPECT_GT(rows, 300) << shape.name;
    }
    // Every shape of edges was walked.
    for (int k = 1; k < 4; ++k)
        EXPECT_GT(seen[k], 10) << "shape " << k;
}

} // namespace
} // namespace d3d9test
