// The camera and the 3D rectangles of the front end.

#include "MessageText.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CCamera.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/CTexture.h"
#include "vexa/Graphic/MatrixMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

// Both sides are powers of two, so the device texture needs no padding and the far corner has
// texture coordinates of exactly 1.
struct Texture64x32 : Vexa::CTexture
{
    Vexa::SIZE2DI GetSize() override { return {64, 32}; }
    Vexa::PIXELFORMAT GetFormat() override { return Vexa::PIXELFORMAT_A8R8G8B8; }
    Vexa::mstring GetName() override { return Vexa::String::FromASCII("t"); }
};

// Mirrors the 24 bytes of a textured 3D vertex so that they can be copied out of the message; the
// order of the members must match.
struct Vertex
{
    float x, y, z;
    std::uint32_t color;
    float u, v;
};

// Sets up a graphics object with an emptied frame and plays the part of the vertex shader: it
// applies the posted matrix to the posted vertices, so tests can compare final positions instead
// of raw matrices.
class Graphic3DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Graphic.Initialize(Vexa::SCREENMODE{2, 800, 600, 60, false, true, true}, &m_Frame, {});
        m_Frame.messages.clear();
    }

    // The vertices of the last draw, moved by the matrix in constants 0 to 3 (transposed).
    std::vector<Vexa::VECTOR3DF> TransformedCorners()
    {
        Vexa::MATRIX4DF t{};
        const Vexa::RenderMessage::DrawPrimitiveUP* draw = nullptr;
        // Later constants overwrite earlier ones and the last draw wins, so tests clear the frame
        // between two draws.
        for (const auto& m : m_Frame.messages)
        {
            if (m->type == Vexa::RenderMessage::MESSAGETYPE_SETVERTEXSHADERCONSTF)
            {
                const auto& c = static_cast<const Vexa::RenderMessage::SetVertexShaderConstF&>(*m);
                // Each register holds four floats, 16 bytes, so registers 0 to 3 make up one
                // matrix. Higher ones are not part of it.
                if (c.reg < 4)
                    std::memcpy(t.m[c.reg], c.value, 16);
            }
            if (m->type == Vexa::RenderMessage::MESSAGETYPE_DRAWPRIMITIVEUP)
                draw = static_cast<const Vexa::RenderMessage::DrawPrimitiveUP*>(m.get());
        }
        std::vector<Vexa::VECTOR3DF> out;
        // Without a draw the list stays empty, which the size checks in the tests report.
        if (!draw)
            return out;
        // The constants hold the matrix transposed; turning it back allows row vectors to be
        // multiplied from the left.
        const Vexa::MATRIX4DF m = Vexa::TransposeMatrix(t);
        for (std::size_t i = 0; i + draw->stride <= draw->vertices.size();
             i += static_cast<std::size_t>(draw->stride))
        {
            float p[3];
            // The first 12 bytes are the position in both the filled and the textured vertex, and
            // the stride skips the rest, so one loop serves both.
            std::memcpy(p, draw->vertices.data() + i, 12);
            const float in[4] = {p[0], p[1], p[2], 1};
            float r[4];
            Vexa::TransformVector(in, m, r);
            out.push_back({r[0] / r[3], r[1] / r[3], r[2] / r[3]});
        }
        return out;
    }

    // Declared before m_Graphic so that it is destroyed after it: the graphics object still posts
    // its delete messages here when it goes.
    Vexa::RENDERFRAME m_Frame;
    Vexa::CGraphic m_Graphic;
    Texture64x32 m_Texture;
};

TEST_F(Graphic3DTest, DrawTexture3DPutsItsCornersAroundTheCentre)
{
    m_Graphic.DrawTexture3D(m_Texture, {0, 0, 0}, {0, 0, 64, 32}, {32, 16, 0}, 128);
    EXPECT_EQ(vexatest::MessageTexts(m_Frame),
              (std::vector<std::string>{"SetRenderState 1 1", "SetRenderState 3 1", "SetRenderState 0 0",
                                        "SetSamplerState 0 0 1", "SetSamplerState 0 1 1", "SetTexture t 0",
                                        "SetVertexShaderConstF 0 1", "SetVertexShaderConstF 1 0",
                                        "SetVertexShaderConstF 2 0", "SetVertexShaderConstF 3 0",
                                        "SetVertexShader VERTEXSHADER_00000004",
                                        "SetPixelShader PIXELSHADER_00000007", "DrawPrimitiveUP"}));
    const auto c = TransformedCorners();
    ASSERT_EQ(c.size(), 4u);
    // Top-left, top-right, bottom-left, bottom-right.
    EXPECT_FLOAT_EQ(c[0].x, -32.5f);
    EXPECT_FLOAT_EQ(c[0].y, 16.5f);
    EXPECT_FLOAT_EQ(c[1].x, 31.5f);
    EXPECT_FLOAT_EQ(c[3].y, -15.5f);
    EXPECT_FLOAT_EQ(c[3].z, 0);
    const auto& d = static_cast<const Vexa::RenderMessage::DrawPrimitiveUP&>(*m_Frame.messages.back());
    Vertex v[4];
    std::memcpy(v, d.vertices.data(), sizeof(v));
    // The alpha of 128 is the top byte, 0x80, over white.
    EXPECT_EQ(v[0].color, 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(v[3].u, 1);
    EXPECT_FLOAT_EQ(v[3].v, 1);
}

TEST_F(Graphic3DTest, ScaledQuadsLoseTheCentreDepth)
{
    // Turns the first render state's value from 1, as in the test above, to 0.
    m_Graphic.m_ZBuffer3D = true;
    m_Graphic.DrawTexture3DScaled(m_Texture, {0, 0, 7}, {0, 0, 64, 32}, {32, 16, 10}, 255, {2, 2});
    EXPECT_EQ(vexatest::MessageTexts(m_Frame)[0], "SetRenderState 1 0");
    for (const auto& c : TransformedCorners())
        EXPECT_FLOAT_EQ(c.z, 7);
    m_Frame.messages.clear();
    // The unscaled call does subtract the centre's depth, 7 - 10 = -3, where the scaled one above
    // stayed at 7.
    m_Graphic.DrawTexture3D(m_Texture, {0, 0, 7}, {0, 0, 64, 32}, {32, 16, 10}, 255);
    for (const auto& c : TransformedCorners())
        EXPECT_FLOAT_EQ(c.z, -3);
    m_Frame.messages.clear();
    m_Graphic.DrawTexture3DScaledRotated(m_Texture, {0, 0, 0}, {0, 0, 64, 32}, {0, 0, 0}, 255, {1, 1},
                                         1.5707964f, {0, 0, 1});
    const auto r = TransformedCorners();
    EXPECT_NEAR(r[1].x, -0.5f, 1e-4); // (64, 0) turned a quarter to (0, 64), then moved
    EXPECT_NEAR(r[1].y, 64.5f, 1e-4);
}

// SetCamera builds the view only when the camera's flag is clear, then sets the flag, and posts
// nothing itself. The depth shows which view is in use: a rectangle at z 0 is 10 away from an eye
// at -10.
TEST_F(Graphic3DTest, FillRect3DAndTheCamera)
{
    Vexa::CCamera camera;
    camera.m_Eye = {0, 0, -10};
    camera.m_Target = {0, 0, 0};
    camera.m_Up = {0, 1, 0};
    camera.m_Projection = Vexa::IdentityMatrix();
    m_Graphic.SetCamera(camera);
    EXPECT_TRUE(camera.m_IsViewValid);
    EXPECT_TRUE(m_Frame.messages.empty());
    const Vexa::COLOR_A8R8G8B8 red{0, 0, 255, 255};
    // Size (4, 2) about centre (2, 1) puts the top-left corner at (-2, 1), with no half-pixel
    // shift for fills.
    m_Graphic.FillRect3D(Vexa::IdentityMatrix(), {4, 2}, {2, 1, 0}, red, red, red, red);
    auto c = TransformedCorners();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_FLOAT_EQ(c[0].x, -2);
    EXPECT_FLOAT_EQ(c[0].y, 1);
    EXPECT_FLOAT_EQ(c[0].z, 10);
    EXPECT_EQ(vexatest::MessageTexts(m_Frame)[m_Frame.messages.size() - 2],
              "SetPixelShader PIXELSHADER_00000001");
    // Moving the eye without clearing the flag keeps the old view.
    camera.m_Eye = {0, 0, -20};
    m_Graphic.SetCamera(camera);
    m_Frame.messages.clear();
    m_Graphic.FillRect3D(Vexa::IdentityMatrix(), {4, 2}, {2, 1, 0}, red, red, red, red);
    EXPECT_FLOAT_EQ(TransformedCorners()[0].z, 10);
    // Whoever moves the eye must clear the flag; only then does the depth become 20.
    camera.m_IsViewValid = false;
    m_Graphic.SetCamera(camera);
    m_Frame.messages.clear();
    m_Graphic.FillRect3D(Vexa::IdentityMatrix(), {4, 2}, {2, 1, 0}, red, red, red, red);
    EXPECT_FLOAT_EQ(TransformedCorners()[0].z, 20);
}

} // namespace

namespace
{

// D3DXMatrixPerspectiveFovLH.
Vexa::MATRIX4DF PerspectiveFovLH(float fovy, float aspect, float zn, float zf)
{
    // For 60 degrees h is about 1.732. The third row copies z into w for the perspective divide,
    // and its other terms map zn to depth 0 and zf to 1.
    const float h = 1.0f / std::tan(fovy / 2), w = h / aspect;
    return Vexa::MakeMatrix(w, 0, 0, 0, 0, h, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0);
}

TEST_F(Graphic3DTest, SpriteUnderTheOneToOneCamerasLandsWhereThe2DSpriteDoes)
{
    // At this distance, about 519.6, half the view's height is 300 units, so one unit at z 0 is
    // one pixel on an 800 x 600 screen.
    const float fovy = 1.0471976f, depth = 300.0f / std::tan(fovy / 2);
    Vexa::CCamera camera;
    // Screen (X, Y) is (X, -Y, 0) in the y-up space; the eye looks at the screen's centre.
    camera.m_Eye = {400, -300, -depth};
    camera.m_Target = {400, -300, 0};
    camera.m_Up = {0, 1, 0};
    for (const bool ortho : {false, true})
    {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        if (ortho)
            camera.SetOrthoProjection(fovy, 4.0f / 3, 1, 1000, depth);
        else
            camera.m_Projection = PerspectiveFovLH(fovy, 4.0f / 3, 1, 1000);
        // The first pass leaves the flag set, so it is cleared for the second one to build its
        // view again.
        camera.m_IsViewValid = false;
        m_Graphic.SetCamera(camera);
        m_Frame.messages.clear();
        // A 64 x 32 picture with its top-left corner at screen (120, 80).
        m_Graphic.DrawTexture3D(m_Texture, {120, -80, 0}, {0, 0, 64, 32}, {0, 0, 0}, 255);
        const auto c = TransformedCorners();
        ASSERT_EQ(c.size(), 4u);
        // Clip space to pixels; the 2D call puts these corners at (119.5, 79.5) and (183.5, 111.5).
        const auto px = [](float x) { return (x + 1) * 400; };
        const auto py = [](float y) { return (1 - y) * 300; };
        EXPECT_NEAR(px(c[0].x), 119.5f, 0.01f);
        EXPECT_NEAR(py(c[0].y), 79.5f, 0.01f);
        EXPECT_NEAR(px(c[3].x), 183.5f, 0.01f);
        EXPECT_NEAR(py(c[3].y), 111.5f, 0.01f);
    }
}

} // namespace
