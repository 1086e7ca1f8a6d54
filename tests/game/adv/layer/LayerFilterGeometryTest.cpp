// What the filters compute before the device draws: the raster's bands and their sliding, the band
// clipping, the fish-eye's bent mesh, the glow's and the mosaic's measures in their recorded draws, the
// TV noise's rows and the wave's simulation.

#include "fixtures/GraphicsFixtures.h"
#include "game/adv/layer/CSceneCamera.h"
#include "game/adv/layer/LayerFilters.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/MatrixMath.h"
#include "vexa/Graphic/RenderMessage.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <numeric>

namespace
{
using namespace Vexa;

constexpr float DEGREE = 0.01745329238474369f;

class LayerFilterGeometryTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Stack.Attach(m_Graphic); }

    // The vertices of the last pre-transformed draw recorded.
    std::vector<VERTEX_SPRITE> LastSpriteDraw(int* primitiveCount = nullptr, PRIMITIVE* primitive = nullptr)
    {
        for (auto it = m_Stack.frame.messages.rbegin(); it != m_Stack.frame.messages.rend(); ++it)
            if ((*it)->type == RenderMessage::MESSAGETYPE_DRAWPRIMITIVEUP)
            {
                const auto& m = static_cast<const RenderMessage::DrawPrimitiveUP&>(**it);
                EXPECT_EQ(m.stride, 28);
                std::vector<VERTEX_SPRITE> v(m.vertices.size() / sizeof(VERTEX_SPRITE));
                std::memcpy(v.data(), m.vertices.data(), v.size() * sizeof(VERTEX_SPRITE));
                if (primitiveCount)
                    *primitiveCount = m.primitiveCount;
                if (primitive)
                    *primitive = m.primitive;
                return v;
            }
        ADD_FAILURE() << "no draw recorded";
        return {};
    }
    // Every pre-transformed draw recorded, in order.
    std::vector<std::vector<VERTEX_SPRITE>> SpriteDraws()
    {
        std::vector<std::vector<VERTEX_SPRITE>> draws;
        for (const auto& message : m_Stack.frame.messages)
            if (message->type == RenderMessage::MESSAGETYPE_DRAWPRIMITIVEUP)
            {
                const auto& m = static_cast<const RenderMessage::DrawPrimitiveUP&>(*message);
                std::vector<VERTEX_SPRITE> v(m.vertices.size() / sizeof(VERTEX_SPRITE));
                std::memcpy(v.data(), m.vertices.data(), v.size() * sizeof(VERTEX_SPRITE));
                draws.push_back(v);
            }
        return draws;
    }

    vexatest::DriverStack m_Stack{SCREENMODE{2, 800, 600, 60, false, true, true}};
    CGraphic m_Graphic;
};

// The area the strip's triangles cover, each counted once.
double StripArea(const std::vector<POINT2DF>& p)
{
    double area = 0;
    for (std::size_t i = 2; i < p.size(); ++i)
        area +=
            std::fabs(
                (static_cast<double>(p[i - 1].x) - p[i - 2].x) * (static_cast<double>(p[i].y) - p[i - 2].y) -
                (static_cast<double>(p[i].x) - p[i - 2].x) * (static_cast<double>(p[i - 1].y) - p[i - 2].y)) /
            2;
    return area;
}

TEST_F(LayerFilterGeometryTest, RasterBandsAtEachAngleAndEitherSideOfEachBoundary)
{
    struct CASE
    {
        float angle;
        POINT2DF first, last;
    };
    const float q = 0.7853982f, h = 1.5707964f, t = 2.3561945f, pi = 3.1415927f;
    const POINT2DF TL{0, 0}, TR{800, 0}, BL{0, 600}, BR{800, 600}, LAST_ROW_RIGHT{800, 600};
    const CASE cases[] = {
        {0, TL, LAST_ROW_RIGHT}, {30 * DEGREE, BL, TR},  {45 * DEGREE, TR, BL},
        {90 * DEGREE, TL, BR},   {135 * DEGREE, TL, BR}, {180 * DEGREE, TL, LAST_ROW_RIGHT},
        {-45 * DEGREE, TL, BR},  {1e-6f, BL, TR},        {-1e-6f, TL, BR},
        {q - 1e-6f, BL, TR},     {q + 1e-6f, TR, BL},    {h - 1e-6f, TR, BL},
        {h + 1e-6f, TL, BR},     {t - 1e-6f, TL, BR},    {t + 1e-6f, TL, BR},
        {pi - 1e-6f, TL, BR},
    };
    CLayerFilterLaster raster;
    raster.Setup(800, 600);
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.angle);
        raster.SetLines(10, c.angle);
        ASSERT_GE(raster.m_Points.size(), 4u);
        EXPECT_GE(raster.m_Angle, 0.0f);
        EXPECT_LT(raster.m_Angle, pi);
        EXPECT_EQ(raster.m_Points.front().x, c.first.x);
        EXPECT_EQ(raster.m_Points.front().y, c.first.y);
        EXPECT_EQ(raster.m_Points.back().x, c.last.x);
        EXPECT_EQ(raster.m_Points.back().y, c.last.y);
        // Every point on the screen, and the strip covers it once.
        for (const POINT2DF& p : raster.m_Points)
        {
            EXPECT_TRUE(p.x >= -0.01f && p.x <= 800.01f && p.y >= -0.01f && p.y <= 600.01f)
                << p.x << " " << p.y;
        }
        EXPECT_NEAR(StripArea(raster.m_Points), 800.0 * 600.0, 1.0);
        // One vertex a point, u and v from the device size.
        ASSERT_EQ(raster.m_Vertices.size(), raster.m_Points.size());
        const std::size_t mid = raster.m_Points.size() / 2;
        EXPECT_EQ(raster.m_Vertices[mid].u, raster.m_Points[mid].x / 1024.0f);
        EXPECT_EQ(raster.m_Vertices[mid].v, raster.m_Points[mid].y / 1024.0f);
        EXPECT_EQ(raster.m_Vertices[mid].rhw, 1.0f);
    }

    // At 0 degrees: (0, 0), (800, 0), (0, 10), (800, 10), ... up to y = 600; at 90: every 10 in x.
    raster.SetLines(10, 0);
    ASSERT_EQ(raster.m_Points.size(), 122u);
    for (std::size_t i = 0; i < raster.m_Points.size(); ++i)
    {
        EXPECT_EQ(raster.m_Points[i].x, i % 2 ? 800.0f : 0.0f);
        EXPECT_EQ(raster.m_Points[i].y, static_cast<float>(i / 2 * 10));
    }
    raster.SetLines(10, 90 * DEGREE);
    ASSERT_EQ(raster.m_Points.size(), 162u);
    EXPECT_EQ(raster.m_Points[3].x, 10.0f);
    EXPECT_EQ(raster.m_Points[3].y, 600.0f);
    // -45 degrees folds to 135.
    raster.SetLines(10, -45 * DEGREE);
    const auto folded = raster.m_Points;
    raster.SetLines(10, 135 * DEGREE);
    EXPECT_EQ(folded.size(), raster.m_Points.size());
}

TEST_F(LayerFilterGeometryTest, RestoredRasterAnglesAndLines)
{
    CLayerFilterLaster begun, restored;
    begun.Setup(800, 600);
    restored.Setup(800, 600);
    // "rotate" 0.5236 gives the bands of 30 degrees.
    begun.SetLines(10, 30 * DEGREE);
    restored.SetLines(10, 0.5236f);
    ASSERT_EQ(begun.m_Points.size(), restored.m_Points.size());
    for (std::size_t i = 0; i < begun.m_Points.size(); ++i)
    {
        EXPECT_NEAR(begun.m_Points[i].x, restored.m_Points[i].x, 0.05f);
        EXPECT_NEAR(begun.m_Points[i].y, restored.m_Points[i].y, 0.05f);
    }
    // 45 degrees saved as "%f" (0.785398) lies below pi/4 in float: the bands are built the other way.
    begun.SetLines(10, 45 * DEGREE);
    restored.SetLines(10, 0.785398f);
    EXPECT_EQ(begun.m_Points.front().x, 800.0f);
    EXPECT_EQ(restored.m_Points.front().x, 0.0f);
    EXPECT_EQ(restored.m_Points.front().y, 600.0f);
    // A line of 0 or less is taken as 10.
    restored.SetLines(0, 0);
    EXPECT_EQ(restored.m_Line, 10);
    EXPECT_EQ(restored.m_Points.size(), 122u);
    restored.SetLines(-5, 0);
    EXPECT_EQ(restored.m_Line, 10);
}

TEST_F(LayerFilterGeometryTest, SegmentClipping)
{
    const RECT2DF rect{0, 0, 800, 600};
    struct CASE
    {
        POINT2DF a, b;
        bool inside;
        POINT2DF ca, cb;
    };
    const CASE cases[] = {
        {{10, 10}, {20, 20}, true, {10, 10}, {20, 20}},
        {{0, 0}, {800, 600}, true, {0, 0}, {800, 600}},        // on the edges: inside
        {{-10, -10}, {-1, 700}, false, {}, {}},                // all left
        {{900, 0}, {1000, 600}, false, {}, {}},                // all right
        {{0, -100}, {800, -50}, false, {}, {}},                // above
        {{0, 500}, {800, 700}, true, {0, 500}, {400, 600}},    // leaves through the bottom
        {{0, -100}, {800, 100}, true, {400, 0}, {800, 100}},   // enters through the top
        {{-100, 300}, {900, 300}, true, {0, 300}, {800, 300}}, // both sides
        {{-100, -100}, {100, 100}, true, {0, 0}, {100, 100}},  // through the corner
    };
    for (const CASE& c : cases)
    {
        POINT2DF a = c.a, b = c.b;
        const bool inside = ClipSegmentToRect(a, b, rect);
        EXPECT_EQ(inside, c.inside) << c.a.x << "," << c.a.y;
        if (!c.inside)
            continue;
        EXPECT_FLOAT_EQ(a.x, c.ca.x);
        EXPECT_FLOAT_EQ(a.y, c.ca.y);
        EXPECT_FLOAT_EQ(b.x, c.cb.x);
        EXPECT_FLOAT_EQ(b.y, c.cb.y);
    }
    EXPECT_EQ(GetOutCode(rect, POINT2DF{-1, -1}), 1 + 8);
    EXPECT_EQ(GetOutCode(rect, POINT2DF{801, 601}), 2 + 4);
    EXPECT_EQ(GetOutCode(rect, POINT2DF{800, 600}), 0);
}

TEST_F(LayerFilterGeometryTest, RasterSlidesEveryBandAlongItsDirection)
{
    CLayerFilterLaster raster;
    raster.Setup(800, 600);
    raster.SetLines(10, 0);
    // Height 20 at speed 0: the whole picture slides as one, scaled by 600 / 560 about the centre.
    const float t = 600.0f / 560.0f;
    for (const int frame : {0, 90, 270, 450})
    {
        SCOPED_TRACE(frame);
        m_Stack.frame.messages.clear();
        raster.DrawLines(static_cast<float>(frame), 0.0f, 20.0f, m_Graphic);
        int primitives = 0;
        PRIMITIVE primitive = PRIMITIVE_POINTLIST;
        const auto v = LastSpriteDraw(&primitives, &primitive);
        ASSERT_EQ(v.size(), raster.m_Points.size());
        EXPECT_EQ(primitive, PRIMITIVE_TRIANGLESTRIP);
        EXPECT_EQ(primitives, static_cast<int>(v.size()) - 2);
        const float offset = 20.0f * std::sin(static_cast<float>(frame * 0.01745329238474369));
        for (std::size_t n = 0; n < v.size(); ++n)
        {
            EXPECT_NEAR(v[n].x, 400 + (raster.m_Points[n].x + offset - 400) * t - 0.5f, 1e-3f);
            EXPECT_NEAR(v[n].y, 300 + (raster.m_Points[n].y - 300) * t - 0.5f, 1e-3f);
        }
    }
    // The phase runs through 360 frames: frame 450 is frame 90.
    raster.DrawLines(450, 0, 20, m_Graphic);
    const auto late = LastSpriteDraw();
    raster.DrawLines(90, 0, 20, m_Graphic);
    const auto early = LastSpriteDraw();
    EXPECT_NEAR(late[0].x, early[0].x, 1e-3f);

    // Speed: vertex 0 alone, then pairs share a phase that grows by the speed.
    raster.DrawLines(0, 0.5f, 10, m_Graphic);
    const auto v = LastSpriteDraw();
    for (std::size_t n = 0; n < 8; ++n)
    {
        const float phase = static_cast<float>((n + 1) / 2) * 0.5f;
        EXPECT_NEAR(v[n].x,
                    400 + (raster.m_Points[n].x + 10 * std::sin(phase) - 400) * (600.0f / 580.0f) - 0.5f,
                    1e-3f)
            << n;
    }
    // Height 0: the picture in place; half the screen or more still gives finite positions.
    raster.DrawLines(37, 0.3f, 0, m_Graphic);
    const auto still = LastSpriteDraw();
    EXPECT_EQ(still[5].x, raster.m_Points[5].x - 0.5f);
    for (const float height : {300.0f, 1000.0f})
    {
        raster.DrawLines(37, 0.3f, height, m_Graphic);
        for (const VERTEX_SPRITE& s : LastSpriteDraw())
            ASSERT_TRUE(std::isfinite(s.x) && std::isfinite(s.y)) << height;
    }
}

TEST_F(LayerFilterGeometryTest, FishEyeMeshBendsByItsDepth)
{
    CLayerFilterFishEye fish;
    fish.Setup(800, 600);
    ASSERT_EQ(fish.m_Mesh.vertices.size(), 1271u);
    const auto z = [&](int c, int r) { return fish.m_Mesh.vertices[static_cast<std::size_t>(r * 41 + c)].z; };
    const auto& v = fish.m_Mesh.vertices[15 * 41 + 20];
    EXPECT_EQ(v.x, 400.0f);
    EXPECT_EQ(v.y, -300.0f);
    EXPECT_EQ(v.u, 400.0f / 1024);
    EXPECT_EQ(v.v, 300.0f / 1024);
    EXPECT_EQ(fish.m_Mesh.strips[29][81], 30 * 41 + 40);
    EXPECT_EQ(fish.m_Mesh.strips[1][0], 41);
    EXPECT_EQ(fish.m_Mesh.strips[1][1], 82);

    struct CASE
    {
        float depth, centre, edgeMiddle, corner;
    };
    for (const CASE& c : {CASE{0, 0, 0, 0}, CASE{100, 25, 0, -25}, CASE{-100, -50, -25, 0}})
    {
        SCOPED_TRACE(c.depth);
        fish.FadeDepth(c.depth, 0);
        fish.BendMesh();
        EXPECT_FLOAT_EQ(z(20, 15), c.centre);
        EXPECT_FLOAT_EQ(z(20, 0), c.edgeMiddle);
        EXPECT_FLOAT_EQ(z(20, 30), c.edgeMiddle);
        EXPECT_FLOAT_EQ(z(0, 15), c.edgeMiddle);
        EXPECT_FLOAT_EQ(z(40, 15), c.edgeMiddle);
        for (const auto& [cc, rr] : {std::pair{0, 0}, {40, 0}, {0, 30}, {40, 30}})
            EXPECT_FLOAT_EQ(z(cc, rr), c.corner);
    }
    // The mesh goes through the camera: translation (-0.5, 600.5) times the view-projection stored last.
    m_Stack.frame.messages.clear();
    fish.Apply(m_Graphic);
    const auto& constants = fish.m_VertexShader.GetConstants();
    ASSERT_EQ(constants.size(), 4u);
    EXPECT_FLOAT_EQ(constants.at(0)[3], -0.5f);
    EXPECT_FLOAT_EQ(constants.at(1)[3], 600.5f);
    int strips = 0;
    for (const auto& message : m_Stack.frame.messages)
        strips += message->type == RenderMessage::MESSAGETYPE_DRAWINDEXEDPRIMITIVEUP;
    EXPECT_EQ(strips, 30);
}

TEST_F(LayerFilterGeometryTest, FishEyeAndWaveMeshesGoThroughTheSceneCamera)
{
    // The camera scrolled and turned: the meshes' matrix is their translation times its view-projection.
    CSceneCamera camera;
    camera.Initialize(800, 600);
    camera.ScrollTo(500, 200, 100, 0);
    m_Graphic.SetCamera(camera.GetCamera());
    const MATRIX4DF vp = m_Graphic.GetViewProjection();
    CLayerFilterFishEye fish;
    fish.Setup(800, 600);
    CLayerFilterWave wave;
    wave.Setup(800, 600);
    fish.Apply(m_Graphic);
    wave.Apply(m_Graphic);
    const struct
    {
        const CVertexShader& shader;
        MATRIX4DF expected;
    } cases[] = {
        {fish.m_VertexShader, TransposeMatrix(MultiplyMatrix(MakeTranslateMatrix(-0.5f, 600.5f, 0), vp))},
        {wave.m_VertexShader, TransposeMatrix(MultiplyMatrix(MakeTranslateMatrix(0, 600, 0), vp))}};
    for (const auto& c : cases)
    {
        ASSERT_EQ(c.shader.GetConstants().size(), 4u);
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(c.shader.GetConstants().at(r)[static_cast<std::size_t>(k)], c.expected.m[r][k])
                    << r << k;
    }
    // At rest the camera maps one unit at depth 0 to one pixel: not the identity, so the matrix differs
    // from the bare translation as soon as a camera is set.
    EXPECT_NE(vp.m[0][0], 1.0f);
}

TEST_F(LayerFilterGeometryTest, GlowAndMosaicMeasuresInTheirRecordedDraws)
{
    const auto g = CLayerFilterGlow::Measure(800, 600, 7);
    EXPECT_EQ(g.q, 114);
    EXPECT_EQ(g.r, 85);
    EXPECT_EQ(g.d, 57);
    EXPECT_EQ(g.e, 42);
    const auto huge = CLayerFilterGlow::Measure(800, 600, 5000);
    EXPECT_EQ(huge.q, 1);
    EXPECT_EQ(huge.r, 1);

    CLayerFilterGlow glow;
    glow.Setup(SIZE2DI{800, 600});
    m_Stack.frame.messages.clear();
    glow.BeginCapture(m_Graphic);
    glow.Apply(m_Graphic);
    auto draws = SpriteDraws();
    ASSERT_EQ(draws.size(), 15u);
    // Thirteen shrunk copies, the first opaque, the others at the strength.
    EXPECT_EQ(draws[0][0].diffuse.a, 255);
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(draws[static_cast<std::size_t>(i)][0].diffuse.a, 24) << i;
    // Their positions in the Part's order: (d + 1, e), (d - 1, e), (d, e + 1), ...
    EXPECT_FLOAT_EQ(draws[1][0].x - draws[0][0].x, 1);
    EXPECT_FLOAT_EQ(draws[2][0].x - draws[0][0].x, -1);
    EXPECT_FLOAT_EQ(draws[3][0].y - draws[0][0].y, 1);
    EXPECT_FLOAT_EQ(draws[12][0].y - draws[0][0].y, -2);
    // The shrunk copy lands in (0, 0, q, r): 800 / 7 wide about (57, 42).
    EXPECT_NEAR(draws[0][0].x + 0.5f, 57 - 400.0f / 7, 1e-3f);
    EXPECT_NEAR(draws[0][3].x + 0.5f, 57 + 400.0f / 7, 1e-3f);
    // The enlarged copy: the small target's (0, 0, 114, 85), 805 x 605 about (400, 300).
    const auto& big = draws[14];
    EXPECT_FLOAT_EQ(big[3].u, 114.0f / 512);
    EXPECT_FLOAT_EQ(big[3].v, 85.0f / 512);
    EXPECT_NEAR(big[3].x - big[0].x, 805.0f, 1e-3f);
    EXPECT_NEAR(big[3].y - big[0].y, 605.0f, 1e-3f);
    EXPECT_NEAR(big[0].x + 0.5f, 400 - 57 * 805.0f / 114, 1e-3f);
    EXPECT_NEAR(big[0].y + 0.5f, 300 - 42 * 605.0f / 85, 1e-3f);
    EXPECT_EQ(m_Graphic.m_BlendState, CGraphic::BLENDSTATE_NORMAL);

    // Below 2 the glow neither captures nor draws.
    glow.m_Divisor = 1;
    m_Stack.frame.messages.clear();
    glow.BeginCapture(m_Graphic);
    glow.Apply(m_Graphic);
    EXPECT_TRUE(m_Stack.frame.messages.empty());

    // Mosaic 3: q 266, r 200, enlarged by 800 / 266 and 3 with point sampling.
    CLayerFilterMosaic mosaic;
    mosaic.Setup(SIZE2DI{800, 600});
    mosaic.FadePixel(3, 0);
    m_Stack.frame.messages.clear();
    mosaic.BeginCapture(m_Graphic);
    mosaic.Apply(m_Graphic);
    draws = SpriteDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[1][3].u, 266.0f / 512);
    EXPECT_FLOAT_EQ(draws[1][3].v, 200.0f / 512);
    EXPECT_NEAR(draws[1][3].x + 0.5f, 800.0f, 1e-3f);
    EXPECT_NEAR(draws[1][3].y + 0.5f, 600.0f, 1e-3f);
    EXPECT_EQ(m_Graphic.m_TextureFilter, TEXTUREFILTER_LINEAR);
    // A block larger than the screen still draws one texel over it.
    mosaic.FadePixel(5000, 0);
    m_Stack.frame.messages.clear();
    mosaic.BeginCapture(m_Graphic);
    mosaic.Apply(m_Graphic);
    draws = SpriteDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[1][3].u, 1.0f / 512);
    // Block 1: no capture and nothing drawn.
    mosaic.FadePixel(1, 0);
    m_Stack.frame.messages.clear();
    mosaic.BeginCapture(m_Graphic);
    mosaic.Apply(m_Graphic);
    EXPECT_TRUE(m_Stack.frame.messages.empty());
}

TEST_F(LayerFilterGeometryTest, TVNoiseRowsShiftByTheirRandomNumbers)
{
    CLayerFilterTVNoise noise;
    noise.Setup(800, 600);
    noise.m_Bure.end = 4;
    SeedRandom(1);
    std::vector<int> shifts(600);
    for (int& s : shifts)
        s = GetRandomRange(4, -4);
    SeedRandom(1);
    noise.BuildRows();
    int negative = 0, positive = 0;
    for (int i = 0; i < 600; ++i)
    {
        const int s = shifts[static_cast<std::size_t>(i)];
        ASSERT_TRUE(s >= -4 && s <= 3) << s;
        negative += s < 0;
        positive += s > 0;
        const VERTEX_SPRITE* v = &noise.m_Vertices[static_cast<std::size_t>(i) * 12];
        const float fs = static_cast<float>(s), W = 800, tw = 1024;
        // Left, right and the u at either end of both quads.
        float l0, r0, ul0, ur0, l1, r1, ul1, ur1;
        if (s < 0)
        {
            l0 = fs, r0 = W + fs, ul0 = 0, ur0 = W / tw;
            l1 = W + fs, r1 = W, ul1 = W / tw, ur1 = (W + fs) / tw;
        }
        else
        {
            l0 = 0, r0 = fs, ul0 = fs / tw, ur0 = 0;
            l1 = fs, r1 = fs + W, ul1 = 0, ur1 = W / tw;
        }
        const float xs[12] = {l0, r0, l0, r0, l0, r0, l1, r1, l1, r1, l1, r1};
        const float us[12] = {ul0, ur0, ul0, ur0, ul0, ur0, ul1, ur1, ul1, ur1, ul1, ur1};
        const float ys[6] = {0, 0, 1, 0, 1, 1};
        for (int k = 0; k < 12; ++k)
        {
            ASSERT_EQ(v[k].x, xs[k] - 0.5f) << i << " " << k;
            ASSERT_EQ(v[k].u, us[k]) << i << " " << k;
            ASSERT_EQ(v[k].y, static_cast<float>(i) + ys[k % 6] - 0.5f);
            ASSERT_EQ(v[k].v, (static_cast<float>(i) + ys[k % 6]) / 1024);
        }
    }
    EXPECT_GT(negative, 100);
    EXPECT_GT(positive, 100);
    // The frame after draws new shifts: the second quads' left edges move.
    std::vector<float> before(600);
    for (int i = 0; i < 600; ++i)
        before[static_cast<std::size_t>(i)] = noise.m_Vertices[static_cast<std::size_t>(i) * 12 + 6].x;
    noise.BuildRows();
    int changed = 0;
    for (int i = 0; i < 600; ++i)
        changed +=
            noise.m_Vertices[static_cast<std::size_t>(i) * 12 + 6].x != before[static_cast<std::size_t>(i)];
    EXPECT_GT(changed, 300);

    // Bure 0 draws no random number and leaves every row in place.
    noise.m_Bure.end = 0;
    SeedRandom(7);
    const unsigned first = GetRandom32();
    SeedRandom(7);
    noise.BuildRows();
    EXPECT_EQ(GetRandom32(), first);
    EXPECT_EQ(noise.m_Vertices[12 * 300 + 7].x, 799.5f);
    EXPECT_EQ(noise.m_Vertices[12 * 300 + 6].x, -0.5f);
}

TEST_F(LayerFilterGeometryTest, WaveSimulationImpulsesAndTheBorder)
{
    CLayerFilterWave wave;
    wave.Setup(800, 600);
    EXPECT_EQ(wave.m_Mesh.vertices[0].x, -0.5f);
    EXPECT_EQ(wave.m_Mesh.vertices[0].y, 0.5f);
    EXPECT_EQ(wave.m_Mesh.vertices[41 + 1].x, 19.5f);
    EXPECT_EQ(wave.m_Mesh.vertices[41 + 1].y, -19.5f);

    // One step from an impulse: the centre keeps m x p, its neighbours get k x p, both damped.
    wave.AddImpulse(400, 300, 5.0f);
    wave.AddImpulse(419, 319, 0.0f);
    EXPECT_EQ(wave.Height(20, 15), 5.0f);
    wave.StepWave(0.1f);
    const float k = (1.0f * 0.1f / 20.0f) * (1.0f * 0.1f / 20.0f);
    EXPECT_FLOAT_EQ(wave.Height(20, 15), (2 - 4 * k) * 5.0f * 0.996f);
    EXPECT_FLOAT_EQ(wave.Height(19, 15), k * 5.0f * 0.996f);
    EXPECT_FLOAT_EQ(wave.Height(20, 16), k * 5.0f * 0.996f);
    EXPECT_EQ(wave.Height(18, 15), 0.0f);

    // Off the grid: ignored; the last grid point (40, 30) is reached by (819, 619).
    CLayerFilterWave edge;
    edge.Setup(800, 600);
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {820, 0}, {0, 620}, {100000, 100000}})
        edge.AddImpulse(x, y, 1.0f);
    float sum = 0;
    for (int r = 0; r < 31; ++r)
        for (int c = 0; c < 41; ++c)
            sum += std::fabs(edge.Height(c, r));
    EXPECT_EQ(sum, 0.0f);
    edge.AddImpulse(819, 619, 2.0f);
    EXPECT_EQ(edge.Height(40, 30), 2.0f);

    // A border impulse never decays, while the inner point next to it ripples.
    edge.AddImpulse(0, 0, 5.0f);
    edge.m_WaveSpeed = 100.0f;
    edge.AddImpulse(20, 0, 5.0f);
    for (int i = 0; i < 100; ++i)
        edge.Update();
    EXPECT_EQ(edge.Height(0, 0), 5.0f);
    EXPECT_EQ(edge.Height(1, 0), 5.0f);
    EXPECT_NE(edge.Height(1, 1), 0.0f);
    EXPECT_EQ(edge.Height(40, 30), 2.0f);
}

} // namespace
