/*
 * Checks the 2D drawing calls by reading back the messages and vertices they leave in a frame,
 * without a device. Describe turns the frame into short text lines, so the order of states,
 * textures, shaders and draws can be compared, while Draws gives the vertices of each draw for
 * checks of position, colour and texture coordinates. The graphics object remembers the bound
 * texture between calls, so a later draw begins with an unset line even after g.Clear() has
 * emptied the frame. Positions are expected half a pixel up and to the left of the given ones.
 */
#include "DrawingTestSupport.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

using namespace Vexa;
using drawingtest::Describe;
using drawingtest::Draws;
using drawingtest::FakeTexture;

namespace
{
using Lines = std::vector<std::string>;

// The states every 2D call posts before its shaders (stages holding no texture post no unset).
const Lines kStates = {"RS 1=1", "RS 3=1", "RS 0=0", "SS 0 0=1", "SS 0 1=1"};

// Takes the first list by value and extends that copy, so kStates stays as it is for the next
// test.
Lines Concat(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The last argument is the texture coordinate v, called w here because v is the vertex. z 0 and
// rhw 1 mark positions that are already in screen space.
void ExpectAt(const VERTEX_SPRITE& v, float x, float y, float u, float w)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.u, u);
    EXPECT_FLOAT_EQ(v.v, w);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(v.rhw, 1.0f);
}
} // namespace

// In "DP 4 80/20 2", 80 bytes are 4 vertices of 20: four floats and a 4-byte colour. The 2 counts
// the triangles.
TEST(CGraphic2DTest, FillRectPostsTheFillStatesAndFourCornersInStripOrder)
{
    drawingtest::Graphics g;
    const COLOR_A8R8G8B8 colour{10, 20, 30, 40};
    g.graphic.FillRect(RECT2DF{0, 0, 800, 600}, colour);
    EXPECT_EQ(Describe(g.frame),
              Concat(kStates, {"VS VERTEXSHADER_00000001", "PS PIXELSHADER_00000001", "DP 4 80/20 2"}));
    EXPECT_FALSE(g.frame.mustRun);

    const auto v = Draws<VERTEX_RHWCOLOR>(g.frame).at(0);
    const float expected[4][2] = {{-0.5f, -0.5f}, {799.5f, -0.5f}, {-0.5f, 599.5f}, {799.5f, 599.5f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].x, expected[i][0]);
        EXPECT_EQ(v[i].y, expected[i][1]);
        EXPECT_EQ(v[i].z, 0.0f);
        EXPECT_EQ(v[i].rhw, 1.0f);
        EXPECT_EQ(std::memcmp(&v[i].diffuse, &colour, 4), 0);
    }

    // v is a copy of the vertices, so it outlives this and can be compared byte for byte with what
    // FillRectAt makes.
    g.Clear();
    g.graphic.FillRectAt(POINT2DF{0, 0}, SIZE2DF{800, 600}, colour);
    EXPECT_EQ(std::memcmp(Draws<VERTEX_RHWCOLOR>(g.frame).at(0).data(), v.data(), 80), 0);
}

TEST(CGraphic2DTest, GradientsKeepTheirCornerColoursAndRotationTurnsCounterClockwise)
{
    drawingtest::Graphics g;
    const COLOR_A8R8G8B8 c[4] = {{1, 0, 0, 255}, {0, 2, 0, 255}, {0, 0, 3, 255}, {4, 4, 4, 4}};
    // A quarter turn takes (x, y) to (y, -x), which looks counter-clockwise because y grows
    // downward. The top-right corner (100, 0) goes to (0, -100), hence y 300 - 100 - 0.5 = 199.5.
    g.graphic.FillTransformed(RECT2DF{200, 300, 100, 40}, POINT2DF{0, 0}, SIZE2DF{1, 1}, 3.14159265f / 2,
                              VECTOR3DF{0, 0, 1}, c[0], c[1], c[2], c[3]);
    const auto v = Draws<VERTEX_RHWCOLOR>(g.frame).at(0);
    // The colours stay with their corners, not with the place on the screen a corner is turned to.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::memcmp(&v[i].diffuse, &c[i], 4), 0) << i;
    EXPECT_NEAR(v[0].x, 199.5f, 1e-4);
    EXPECT_NEAR(v[0].y, 299.5f, 1e-4);
    EXPECT_NEAR(v[1].x, 199.5f, 1e-4); // top-right: (rect.x - 0.5, rect.y - w - 0.5)
    EXPECT_NEAR(v[1].y, 199.5f, 1e-4);
    EXPECT_NEAR(v[2].x, 239.5f, 1e-4); // bottom-left: (rect.x + h - 0.5, rect.y - 0.5)
    EXPECT_NEAR(v[2].y, 299.5f, 1e-4);
    EXPECT_NEAR(v[3].x, 239.5f, 1e-4);
    EXPECT_NEAR(v[3].y, 199.5f, 1e-4);

    // Centre and scale: the centre point lands on the position, the rest scales about it.
    g.Clear();
    // The centre is scaled too: the left edge is 400 - 50 * 2 - 0.5 = 299.5 and the top 300 - 25 *
    // 0.5 - 0.5 = 287. With angle 0 the axis has no effect.
    g.graphic.FillTransformed(RECT2DF{400, 300, 100, 50}, POINT2DF{50, 25}, SIZE2DF{2, 0.5f}, 0,
                              VECTOR3DF{0, 1, 0}, c[0], c[1], c[2], c[3]);
    const auto s = Draws<VERTEX_RHWCOLOR>(g.frame).at(0);
    EXPECT_EQ(s[0].x, 299.5f);
    EXPECT_EQ(s[0].y, 287.0f);
    EXPECT_EQ(s[3].x, 499.5f);
    EXPECT_EQ(s[3].y, 312.0f);
}

TEST(CGraphic2DTest, TexturedQuadsCutTheSourceInDeviceTextureCoordinates)
{
    drawingtest::Graphics g;
    // A 300 x 200 picture sits in a 512 x 256 device texture, the next powers of two, so texture
    // coordinates are divided by those and not by the picture's size.
    FakeTexture picture(300, 200);
    g.graphic.DrawTexture(picture, POINT2DF{100, 50}, RECT2DI{10, 20, 64, 32}, POINT2DF{0, 0}, 128);
    EXPECT_EQ(Describe(g.frame), Concat(kStates, {"ST tex 0", "VS VERTEXSHADER_00000002",
                                                  "PS PIXELSHADER_00000007", "DP 4 112/28 2"}));
    auto v = Draws<VERTEX_SPRITE>(g.frame).at(0);
    ExpectAt(v[0], 99.5f, 49.5f, 10.0f / 512, 20.0f / 256);
    ExpectAt(v[1], 163.5f, 49.5f, 74.0f / 512, 20.0f / 256);
    ExpectAt(v[2], 99.5f, 81.5f, 10.0f / 512, 52.0f / 256);
    ExpectAt(v[3], 163.5f, 81.5f, 74.0f / 512, 52.0f / 256);
    for (const auto& vertex : v)
    {
        // The bitwise and of the three channels is 255 only if each of them is 255.
        EXPECT_EQ(vertex.diffuse.r & vertex.diffuse.g & vertex.diffuse.b, 255);
        EXPECT_EQ(vertex.diffuse.a, 128);
    }

    // The next call unsets the stage the previous one bound.
    g.Clear();
    // The centre (32, 16) scales to (64, 48), so the top-left corner is at 100 - 64 - 0.5 = 35.5
    // and 50 - 48 - 0.5 = 1.5. The cut and its texture coordinates do not change.
    g.graphic.DrawTextureScaled(picture, POINT2DF{100, 50}, RECT2DI{10, 20, 64, 32}, POINT2DF{32, 16}, 255,
                                SIZE2DF{2, 3});
    EXPECT_EQ(Describe(g.frame), Concat(kStates, {"UT 0", "ST tex 0", "VS VERTEXSHADER_00000002",
                                                  "PS PIXELSHADER_00000007", "DP 4 112/28 2"}));
    v = Draws<VERTEX_SPRITE>(g.frame).at(0);
    ExpectAt(v[0], 35.5f, 1.5f, 10.0f / 512, 20.0f / 256);
    ExpectAt(v[3], 163.5f, 97.5f, 74.0f / 512, 52.0f / 256);

    // Rotation turns about the centre point and keeps the texture coordinates.
    g.Clear();
    g.graphic.DrawTextureScaledRotated(picture, POINT2DF{100, 50}, RECT2DI{10, 20, 64, 32}, POINT2DF{32, 16},
                                       255, SIZE2DF{2, 3}, 3.14159265f / 2, VECTOR3DF{0, 0, 1});
    v = Draws<VERTEX_SPRITE>(g.frame).at(0);
    // Local top-left (-64, -48) goes to (-48, 64).
    EXPECT_NEAR(v[0].x, 51.5f, 1e-4);
    EXPECT_NEAR(v[0].y, 113.5f, 1e-4);
    EXPECT_FLOAT_EQ(v[3].u, 74.0f / 512);
    g.Clear();
    // The turn is about the top-left corner here, so a half turn sends the far corner (64, 32) to
    // (-64, -32): x is 100 - 64 - 0.5 = 35.5.
    g.graphic.DrawTextureRotated(picture, POINT2DF{100, 50}, RECT2DI{10, 20, 64, 32}, POINT2DF{0, 0}, 255,
                                 3.14159265f, VECTOR3DF{0, 0, 1});
    v = Draws<VERTEX_SPRITE>(g.frame).at(0);
    EXPECT_NEAR(v[3].x, 35.5f, 1e-4);
    EXPECT_NEAR(v[3].y, 17.5f, 1e-4);
}

TEST(CGraphic2DTest, BlendStateChoosesOnlyThePixelShader)
{
    drawingtest::Graphics g;
    FakeTexture picture(64, 64);
    g.graphic.FillRect(RECT2DF{1, 2, 3, 4}, COLOR_A8R8G8B8{1, 2, 3, 4});
    g.graphic.DrawTexture(picture, POINT2DF{5, 6}, RECT2DI{0, 0, 8, 8}, POINT2DF{1, 1}, 200);
    // Draws counts both kinds of draw, so the fill is at 0 and the sprite at 1. These plain
    // vertices are the measure for the blended ones below.
    const auto plainFill = Draws<VERTEX_RHWCOLOR>(g.frame).at(0);
    const auto plainSprite = Draws<VERTEX_SPRITE>(g.frame).at(1);
    for (int blend = 1; blend <= 5; ++blend)
    {
        g.Clear();
        g.graphic.m_BlendState = static_cast<CGraphic::BLENDSTATE>(blend);
        g.graphic.m_TextureFilter = 0;
        g.graphic.FillRect(RECT2DF{1, 2, 3, 4}, COLOR_A8R8G8B8{1, 2, 3, 4});
        g.graphic.DrawTexture(picture, POINT2DF{5, 6}, RECT2DI{0, 0, 8, 8}, POINT2DF{1, 1}, 200);
        const Lines lines = Describe(g.frame);
        char fill[32], sprite[32];
        // The blend state is added to the plain shader's number: fills use 2 to 6 and sprites 8 to
        // 12, written in hex, so the last one ends in 0c.
        std::snprintf(fill, sizeof(fill), "PS PIXELSHADER_%08x", 1 + blend);
        std::snprintf(sprite, sizeof(sprite), "PS PIXELSHADER_%08x", 7 + blend);
        // The fill unsets the stage the previous loop's sprite bound.
        EXPECT_EQ(lines.at(5), "UT 0");
        EXPECT_EQ(lines.at(7), fill);
        EXPECT_EQ(lines.at(3), "SS 0 0=0");
        EXPECT_EQ(lines.back(), "DP 4 112/28 2");
        EXPECT_EQ(lines.at(lines.size() - 2), sprite);
        EXPECT_EQ(std::memcmp(Draws<VERTEX_RHWCOLOR>(g.frame).at(0).data(), plainFill.data(), 80), 0);
        EXPECT_EQ(std::memcmp(Draws<VERTEX_SPRITE>(g.frame).at(1).data(), plainSprite.data(), 112), 0);
    }
}

TEST(CGraphic2DTest, PolygonsAreStripsFromTheFirstPointAndNeedThreePoints)
{
    drawingtest::Graphics g;
    FakeTexture picture(100, 100); // device 128 x 128
    // The first point lands on the position and the others keep their distance from it: (60, 50)
    // is 50 right and 40 down of (10, 10), so x is 300 + 50 - 0.5 = 349.5. Texture coordinates use
    // the points as given.
    g.graphic.DrawTexturePolygon(picture, POINT2DF{300, 200},
                                 {POINT2DI{10, 10}, POINT2DI{50, 10}, POINT2DI{10, 40}, POINT2DI{60, 50}});
    EXPECT_EQ(Describe(g.frame).back(), "DP 4 112/28 2");
    const auto v = Draws<VERTEX_SPRITE>(g.frame).at(0);
    ExpectAt(v[0], 299.5f, 199.5f, 10.0f / 128, 10.0f / 128);
    ExpectAt(v[1], 339.5f, 199.5f, 50.0f / 128, 10.0f / 128);
    ExpectAt(v[3], 349.5f, 239.5f, 60.0f / 128, 50.0f / 128);
    EXPECT_EQ(v[3].diffuse.a, 255);

    g.Clear();
    g.graphic.DrawTexturePolygon(picture, POINT2DF{300, 200}, {POINT2DI{10, 10}, POINT2DI{50, 10}});
    g.graphic.DrawTexturePolygon(picture, POINT2DF{300, 200}, {});
    // Refused calls leave no states behind either, so the check must come before anything is
    // posted.
    EXPECT_TRUE(g.frame.messages.empty());
}

TEST(CGraphic2DTest, PicturesNoDeviceTextureCanHoldDrawNothing)
{
    drawingtest::Graphics g;
    // The 10 x 10 cut would fit; it is the picture's width of 5000 that stops the draw.
    FakeTexture huge(5000, 10);
    g.graphic.DrawTexture(huge, POINT2DF{0, 0}, RECT2DI{0, 0, 10, 10}, POINT2DF{0, 0}, 255);
    g.graphic.DrawTexturePolygon(huge, POINT2DF{0, 0}, {POINT2DI{0, 0}, POINT2DI{1, 0}, POINT2DI{0, 1}});
    EXPECT_TRUE(g.frame.messages.empty());
}

// A digit count of -1 draws the digits the value has, a larger count pads with zeros or keeps the
// lowest digits, and 0 or -2 draws none. Glyph 10 is the minus sign, which is not counted: -7 with
// 3 digits draws four glyphs. INT_MIN is there because its positive value does not fit an int.
TEST(CGraphic2DTest, NumbersAreDrawnGlyphByGlyphFromTheMostSignificant)
{
    // Glyph i of the digit picture sits at x = 16 * i and is 10 + i wide, so each draw tells its glyph.
    RECT2DI glyphs[11];
    for (int i = 0; i < 11; ++i)
        glyphs[i] = RECT2DI{16 * i, 0, 10 + i, 20};
    FakeTexture digits(176, 20); // device 256 x 32

    struct Case
    {
        int value;
        int digits;
        std::vector<int> glyphs;
    };
    const Case cases[] = {
        {7, 3, {0, 0, 7}},
        {12345, 2, {4, 5}},
        {-42, -1, {10, 4, 2}},
        {0, -1, {0}},
        {-7, 3, {10, 0, 0, 7}},
        {INT_MIN, -1, {10, 2, 1, 4, 7, 4, 8, 3, 6, 4, 8}},
        {INT_MAX, -1, {2, 1, 4, 7, 4, 8, 3, 6, 4, 7}},
        {5, 0, {}},
        {-5, 0, {10}},
        {5, -2, {}},
    };
    for (const Case& c : cases)
    {
        // Alignment 7 stands for an unlisted value, which must behave like 0.
        for (const int alignment : {0, 1, 7})
        {
            drawingtest::Graphics g;
            g.graphic.DrawNumber(digits, POINT2DF{400, 100}, glyphs, c.value, c.digits, alignment);
            const auto draws = Draws<VERTEX_SPRITE>(g.frame);
            // Stops the test here on a mismatch, since the loop below uses one index for both
            // lists.
            ASSERT_EQ(draws.size(), c.glyphs.size()) << c.value << " " << c.digits;
            int width = 0;
            for (const int glyph : c.glyphs)
                width += glyphs[glyph].w;
            // Right alignment needs the whole width first: -42 takes 20 + 14 + 12 = 46, so it
            // starts at 354 and ends at 400.
            float x = alignment == 1 ? 400.0f - static_cast<float>(width) : 400.0f;
            for (std::size_t i = 0; i < draws.size(); ++i)
            {
                const RECT2DI& r = glyphs[c.glyphs[i]];
                ExpectAt(draws[i][0], x - 0.5f, 99.5f, r.x / 256.0f, 0.0f);
                EXPECT_FLOAT_EQ(draws[i][3].x, x + static_cast<float>(r.w) - 0.5f);
                EXPECT_EQ(draws[i][0].diffuse.a, 255);
                x += static_cast<float>(r.w);
            }
            if (alignment == 1 && !draws.empty())
            {
                EXPECT_FLOAT_EQ(draws.back()[3].x, 399.5f);
            }
        }
    }
}
