/*
 * Checks the sprite part renderers and the related 3D sprite and polygon calls by the messages
 * they record, without a device. Each test builds part states, draws them through one graphics
 * object and then inspects the frame, either as message texts for states and their order or as
 * vertices copied out of the draw messages. The frame keeps growing during a test, so one that
 * draws several times clears it or indexes the draws in sequence. Expected positions and texture
 * coordinates follow from the part rectangle, its origin and the texture size.
 */
#include "vexa/Graphic/DrawSSA.h"

#include "MessageText.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/MatrixMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace
{

// Reports only a size, a format and the name that shows up in the SetTexture texts; the size is
// what texture coordinates are divided by.
struct FakeTexture : Vexa::CTexture
{
    explicit FakeTexture(Vexa::SIZE2DI s) : size(s) {}
    Vexa::SIZE2DI GetSize() override { return size; }
    Vexa::PIXELFORMAT GetFormat() override { return Vexa::PIXELFORMAT_A8R8G8B8; }
    Vexa::mstring GetName() override { return Vexa::String::FromASCII("tex"); }
    Vexa::SIZE2DI size;
};

// Has to match the posted vertex bytes field for field, since they are copied in raw: seven values
// of four bytes, 28 in all.
struct Vertex2D
{
    float x, y, z, rhw;
    std::uint32_t color;
    float u, v;
};

// The 3D layout has no rhw, which makes it 24 bytes; the stride check in Draws catches a mix-up of
// the two.
struct Vertex3D
{
    float x, y, z;
    std::uint32_t color;
    float u, v;
};

// A visible, opaque part with an identity matrix, so its corners come straight from the rectangle
// and origin; fields not set here keep the defaults of the state type.
Vexa::SSAPARTSTATE Part(int x, int y, int w, int h, int ox = 0, int oy = 0)
{
    Vexa::SSAPARTSTATE s;
    s.x = x;
    s.y = y;
    s.width = w;
    s.height = h;
    s.originX = ox;
    s.originY = oy;
    s.matrix = Vexa::IdentityMatrix();
    s.alpha = 1;
    return s;
}

class DrawSSATest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The messages of initialising are dropped, since tests below rely on fixed positions in
        // the list.
        m_Graphic.Initialize(Vexa::SCREENMODE{2, 800, 600, 60, false, true, true}, &m_Frame, {});
        m_Frame.messages.clear();
    }

    // The vertices of every DrawPrimitiveUP recorded so far.
    template <class V> std::vector<std::vector<V>> Draws()
    {
        std::vector<std::vector<V>> out;
        for (const auto& m : m_Frame.messages)
            if (m->type == Vexa::RenderMessage::MESSAGETYPE_DRAWPRIMITIVEUP)
            {
                // The type test above is what makes this cast valid.
                const auto& d = static_cast<const Vexa::RenderMessage::DrawPrimitiveUP&>(*m);
                EXPECT_EQ(d.stride, static_cast<int>(sizeof(V)));
                // Holds for the quads of parts only; the polygon test has three triangles and
                // reads its message directly.
                EXPECT_EQ(d.primitiveCount, 2);
                std::vector<V> v(d.vertices.size() / sizeof(V));
                // The vertices are stored as plain bytes, so they are copied into typed storage
                // instead of being read through a cast pointer.
                std::memcpy(v.data(), d.vertices.data(), v.size() * sizeof(V));
                out.push_back(v);
            }
        return out;
    }

    Vexa::RENDERFRAME m_Frame;
    Vexa::CGraphicEx m_Graphic;
    // With 64 x 64 texels, a part of 32 x 16 covers u up to 0.5 and v up to 0.25.
    FakeTexture m_Texture{{64, 64}};
};

TEST_F(DrawSSATest, OnePartPostsItsStatesThenItsQuad)
{
    Vexa::SSAPARTSTATELIST list{Part(0, 0, 32, 16)};
    Vexa::DrawSSA({100, 50}, m_Graphic, m_Texture, list, 255);
    // The whole list is compared, so an extra, missing or reordered state message fails here.
    EXPECT_EQ(vexatest::MessageTexts(m_Frame),
              (std::vector<std::string>{"SetPixelShader PIXELSHADER_00000007", "SetRenderState 1 1",
                                        "SetRenderState 3 1", "SetRenderState 0 0", "SetSamplerState 0 0 1",
                                        "SetSamplerState 0 1 1", "SetTexture tex 0",
                                        "SetVertexShader VERTEXSHADER_00000002", "DrawPrimitiveUP"}));
    const auto draws = Draws<Vertex2D>();
    ASSERT_EQ(draws.size(), 1u);
    const auto& v = draws[0];
    // Top-left, bottom-left, top-right, bottom-right, moved by half a pixel.
    const float expected[4][4] = {{99.5f, 49.5f, 0, 0},
                                  {99.5f, 65.5f, 0, 0.25f},
                                  {131.5f, 49.5f, 0.5f, 0},
                                  {131.5f, 65.5f, 0.5f, 0.25f}};
    // The corners run from 100 - 0.5 = 99.5 to 100 + 32 - 0.5 = 131.5 across, and from 49.5 to
    // 65.5 down.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_EQ(v[i].z, 0);
        EXPECT_EQ(v[i].rhw, 1);
        EXPECT_FLOAT_EQ(v[i].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].v, expected[i][3]) << i;
        EXPECT_EQ(v[i].color, 0xFFFFFFFFu);
    }
    // A second draw unsets the texture the first left on stage 0.
    m_Frame.messages.clear();
    Vexa::DrawSSA({0, 0}, m_Graphic, m_Texture, list, 255);
    // Index 6 is where the first draw had its SetTexture; the unset now comes ahead of it.
    EXPECT_EQ(vexatest::MessageTexts(m_Frame)[6], "UnsetTexture 0");
}

TEST_F(DrawSSATest, HiddenPartsRecordNothing)
{
    Vexa::SSAPARTSTATE s = Part(0, 0, 8, 8);
    s.hidden = true;
    Vexa::SSAPARTSTATELIST list{s, s};
    Vexa::DrawSSA({0, 0}, m_Graphic, m_Texture, list, 255);
    Vexa::DrawSSAParts3D(m_Graphic, Vexa::IdentityMatrix(), m_Texture, list, 255);
    // Not even the state messages may appear when no part is visible, in 2D or in 3D.
    EXPECT_TRUE(m_Frame.messages.empty());
}

TEST_F(DrawSSATest, FlipsOriginsAndTheDeviceTextureSize)
{
    Vexa::SSAPARTSTATE s = Part(0, 0, 32, 16, 4, 6);
    // Value 3 mirrors both axes, so the top-left corner gets the far texel edge (0.5, 0.25) and
    // the bottom-right gets (0, 0).
    s.flip = 3;
    FakeTexture odd({100, 50}); // counts as 128 x 64
    Vexa::DrawSSAParts(m_Graphic, Vexa::IdentityMatrix(), m_Texture, {s}, 255);
    // Value 1 mirrors across only: the texels 64 to 96 of a 128 wide texture run from 0.75 on the
    // left to 0.5 on the right, while v still grows downwards to 16 / 64.
    s.flip = 1;
    s.x = 64;
    Vexa::DrawSSAParts(m_Graphic, Vexa::IdentityMatrix(), odd, {s}, 255);
    const auto draws = Draws<Vertex2D>();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[0][0].u, 0.5f);
    EXPECT_FLOAT_EQ(draws[0][0].v, 0.25f);
    EXPECT_FLOAT_EQ(draws[0][3].u, 0);
    EXPECT_FLOAT_EQ(draws[0][3].v, 0);
    // The origin (4, 6) is subtracted, giving -4 to 28 and -6 to 10. There is no half-pixel shift
    // here, because this call takes the matrix as given.
    EXPECT_FLOAT_EQ(draws[0][0].x, -4);
    EXPECT_FLOAT_EQ(draws[0][0].y, -6);
    EXPECT_FLOAT_EQ(draws[0][3].x, 28);
    EXPECT_FLOAT_EQ(draws[0][3].y, 10);
    EXPECT_FLOAT_EQ(draws[1][0].u, 96.0f / 128);
    EXPECT_FLOAT_EQ(draws[1][2].u, 0.5f);
    EXPECT_FLOAT_EQ(draws[1][1].v, 16.0f / 64);
}

TEST_F(DrawSSATest, AlphaAndColourModes)
{
    struct Case
    {
        // The vertex alpha is the part's alpha times the overall one: 0.5 x 128 = 64, or 0x40.
        // Modes 2 and 4 also scale the colour by its own alpha, so 0xFF at alpha 0x80 becomes
        // 0x80, and at 0x7F becomes 0x7F.
        const char* name;
        float partAlpha;
        int alpha;
        int mode;
        std::uint32_t color;
        const char* shader;
        std::uint32_t vertex;
    };
    const Case cases[] = {
        {"half of 128", 0.5f, 128, 0, 0, "PIXELSHADER_00000007", 0x40FFFFFFu},
        {"overshoot clamps to opaque", 1.5f, 255, 0, 0, "PIXELSHADER_00000007", 0xFFFFFFFFu},
        {"undershoot clamps to invisible", -0.5f, 255, 0, 0, "PIXELSHADER_00000007", 0x00FFFFFFu},
        {"mode 1 draws as mode 0", 1, 255, 1, 0x80FF0000u, "PIXELSHADER_00000007", 0xFFFFFFFFu},
        {"mode 2 tints", 1, 255, 2, 0x80FF0000u, "PIXELSHADER_00000007", 0xFF800000u},
        {"mode 3 adds", 1, 200, 3, 0xFF204080u, "PIXELSHADER_0000000d", 0xC8204080u},
        {"mode 4 subtracts", 1, 255, 4, 0x7FFFFFFFu, "PIXELSHADER_0000000e", 0xFF7F7F7Fu},
        {"unknown mode draws as mode 0", 1, 255, 9, 0x80FF0000u, "PIXELSHADER_00000007", 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Frame.messages.clear();
        Vexa::SSAPARTSTATE s = Part(0, 0, 8, 8);
        s.alpha = c.partAlpha;
        s.colorMode = c.mode;
        // All corners get one colour, so a single expected value serves for the four vertices.
        std::fill(std::begin(s.colors), std::end(s.colors), c.color);
        Vexa::DrawSSAParts(m_Graphic, Vexa::IdentityMatrix(), m_Texture, {s}, c.alpha);
        EXPECT_EQ(vexatest::MessageTexts(m_Frame)[0], std::string("SetPixelShader ") + c.shader);
        const auto draws = Draws<Vertex2D>();
        ASSERT_EQ(draws.size(), 1u);
        for (const Vertex2D& v : draws[0])
            EXPECT_EQ(v.color, c.vertex);
    }
    // The blend renderer: one colour and mode for every part, opaque.
    m_Frame.messages.clear();
    Vexa::SSAPARTSTATE s = Part(0, 0, 8, 8);
    // A part alpha this low would show in the result if it were used; the expected colour keeps
    // 0xFF.
    s.alpha = 0.1f;
    Vexa::DrawSSAPartsBlend(m_Graphic, Vexa::IdentityMatrix(), m_Texture, {s}, 2, 0xFF00FF00u);
    EXPECT_EQ(Draws<Vertex2D>()[0][2].color, 0xFF00FF00u);
}

TEST_F(DrawSSATest, ThreeDPartsKeepTheirSpaceAndHandTheMatrixToTheShader)
{
    Vexa::SSAPARTSTATE s = Part(0, 0, 32, 16, 4, 6);
    s.matrix = Vexa::MakeTranslateMatrix(10, 20, 0);
    const Vexa::MATRIX4DF m = Vexa::MakeScaleMatrix(2, 3, 1);
    Vexa::DrawSSAParts3D(m_Graphic, m, m_Texture, {s}, 255);
    const auto texts = vexatest::MessageTexts(m_Frame);
    // c0 = first row of transpose(W): (2, 0, 0, 20) for W = T(10, 20) x S(2, 3).
    EXPECT_EQ(texts[7], "SetVertexShaderConstF 0 2");
    EXPECT_EQ(texts.back(), "DrawPrimitiveUP");
    // The constants have to be recorded ahead of the shader and the draw that use them.
    EXPECT_EQ(texts[texts.size() - 2], "SetVertexShader VERTEXSHADER_00000004");
    const auto draws = Draws<Vertex3D>();
    ASSERT_EQ(draws.size(), 1u);
    // y points up: top = origin y, bottom = origin y - height.
    EXPECT_FLOAT_EQ(draws[0][0].x, -4);
    // The vertices ignore the translation by (10, 20), which is left to the shader: y runs from 6
    // down to 6 - 16 = -10.
    EXPECT_FLOAT_EQ(draws[0][0].y, 6);
    EXPECT_FLOAT_EQ(draws[0][1].y, -10);
    EXPECT_FLOAT_EQ(draws[0][3].x, 28);
    const auto& constants = m_Graphic.Get3DVertexShader().GetConstants();
    ASSERT_EQ(constants.size(), 4u);
    // Scaling follows the translation, so the offsets are scaled too: 10 x 2 = 20 and 20 x 3 = 60.
    EXPECT_FLOAT_EQ(constants.at(0)[3], 20);
    EXPECT_FLOAT_EQ(constants.at(1)[3], 60);
}

TEST_F(DrawSSATest, MaskedSpriteAndPolygon)
{
    FakeTexture mask({16, 16});
    m_Graphic.m_ZBuffer3D = true;
    Vexa::DrawMaskedSprite3D({0, 0, 32, 16}, m_Graphic, Vexa::IdentityMatrix(), m_Texture, mask, {16, 8, 2},
                             0x80FFFFFFu, false);
    const auto texts = vexatest::MessageTexts(m_Frame);
    // With the depth flag set, state 1 starts at 0, where the 2D part draws above set it to 1.
    EXPECT_EQ(texts.front(), "SetRenderState 1 0");
    // The sprite picture on stage 1 is let go after the draw, so that it holds back no later draw.
    EXPECT_EQ(texts.back(), "UnsetTexture 1");
    EXPECT_EQ(texts[texts.size() - 2], "DrawPrimitiveUP");
    EXPECT_EQ(texts[texts.size() - 3], "SetPixelShader PIXELSHADER_00000016");
    // The draw is second to last, since the unset of stage 1 follows it.
    const auto& d = static_cast<const Vexa::RenderMessage::DrawPrimitiveUP&>(
        *m_Frame.messages[m_Frame.messages.size() - 2]);
    EXPECT_EQ(d.stride, 32);
    float first[8];
    // Copies one whole vertex of eight four-byte values, of which only the position is checked.
    // The origin (16, 8, 2) puts the top-left corner at (-16, 8, -2), with y pointing up.
    std::memcpy(first, d.vertices.data(), 32);
    EXPECT_FLOAT_EQ(first[0], -16);
    EXPECT_FLOAT_EQ(first[1], 8);
    EXPECT_FLOAT_EQ(first[2], -2);

    m_Frame.messages.clear();
    Vexa::DrawPolygon3D(Vexa::IdentityMatrix(), m_Graphic, m_Texture,
                        {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0}});
    // Two points make no triangle, so nothing is recorded, states included.
    EXPECT_TRUE(m_Frame.messages.empty());
    Vexa::DrawPolygon3D(
        Vexa::IdentityMatrix(), m_Graphic, m_Texture,
        {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0}, {1, 1, 0, 0, 1, 1}, {0, 1, 0, 0, 0, 1}, {0, 2, 0, 0, 0, 1}});
    const auto& fan = static_cast<const Vexa::RenderMessage::DrawPrimitiveUP&>(*m_Frame.messages.back());
    EXPECT_EQ(fan.primitive, Vexa::PRIMITIVE_TRIANGLEFAN);
    // A fan has two triangles fewer than points: 5 - 2 = 3.
    EXPECT_EQ(fan.primitiveCount, 3);
    EXPECT_EQ(fan.stride, 24);
}

} // namespace

TEST_F(DrawSSATest, ExtremeStatesDrawWithoutOverflow)
{
    // States built in code can hold any int; the corners and texel coordinates are computed in float.
    Vexa::SSAPARTSTATELIST list{Part(INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MIN, INT_MIN)};
    // In int, x + width would be INT_MAX + INT_MAX and -originX would be -INT_MIN, both out of
    // range.
    Vexa::DrawSSA({0, 0}, m_Graphic, m_Texture, list, 255);
    const auto draws = Draws<Vertex2D>();
    ASSERT_EQ(draws.size(), 1u);
    for (const Vertex2D& v : draws[0])
    {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << v.x << " " << v.y;
        EXPECT_TRUE(std::isfinite(v.u) && std::isfinite(v.v)) << v.u << " " << v.v;
    }
    // Left edge at -originX: 2^31 from an origin of INT_MIN.
    EXPECT_FLOAT_EQ(draws[0][0].x, 2147483648.0f - 0.5f);
}
