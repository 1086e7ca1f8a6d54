// A reference "test card": fills, gradients, the blends, glyph-like quads, a scaled sprite and a
// rotated 3D sprite, drawn once and compared by hash with the picture that was checked by eye (see
// support/GoldenFrame.h: a mismatch leaves the picture to look at).

#include "DeviceFixture.h"

#include "platform/d3dx9/Math.h"
#include "support/GoldenFrame.h"

#include <cmath>
#include <cstdio>

namespace d3d9test
{
namespace
{
using namespace platform::d3dx9;

// Draws one 320 by 240 picture through the device and compares it with a stored hash. DrawCard
// lays the picture down back to front, using Gradient for untextured rectangles and Stage0 for the
// texture and colour mix of the glyphs. Device state carries over from one section to the next, so
// moving a section can change the pixels of those after it.
class TestCardTest : public DeviceTest
{
protected:
    TestCardTest() : DeviceTest(320, 240, D3DFMT_X8R8G8B8) {}

    // Takes pretransformed screen coordinates. Direct3D 9 puts pixel centres on whole numbers, so
    // edges at .5 cover whole pixels: 9.5 to 29.5 fills columns 10 to 29. The corners go in strip
    // order: top left, top right, bottom left, bottom right.
    void Gradient(float x0, float y0, float x1, float y1, D3DCOLOR tl, D3DCOLOR tr, D3DCOLOR bl, D3DCOLOR br)
    {
        const RhwVertex q[4] = {{x0, y0, 0, 1, tl, 0, 0},
                                {x1, y0, 0, 1, tr, 0, 0},
                                {x0, y1, 0, 1, bl, 0, 0},
                                {x1, y1, 0, 1, br, 0, 0}};
        m_Dev->SetFVF(kRhwFvf);
        m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(RhwVertex));
    }
    void Stage0(DWORD cop, DWORD aop)
    {
        m_Dev->SetTextureStageState(0, D3DTSS_COLOROP, cop);
        m_Dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_Dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        m_Dev->SetTextureStageState(0, D3DTSS_ALPHAOP, aop);
        m_Dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        m_Dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        // Ends the cascade here, so the result of stage 0 is what reaches the blend.
        m_Dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        m_Dev->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
    void DrawCard();
};

void TestCardTest::DrawCard()
{
    m_Dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    UseVertexColour();
    // Background: a vertical gradient, and a horizontal grey ramp along the bottom.
    Gradient(-0.5f, -0.5f, 319.5f, 239.5f, 0xFF102040, 0xFF102040, 0xFF206060, 0xFF206060);
    // Overdraws the bottom 20 rows of the background, 220 to 239.
    Gradient(-0.5f, 219.5f, 319.5f, 239.5f, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF);
    // Colour bars.
    const D3DCOLOR bars[] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                             0xFFFF00FF, 0xFFFF0000, 0xFF0000FF};
    for (int i = 0; i < 7; ++i)
        Gradient(9.5f + 20 * i, 9.5f, 29.5f + 20 * i, 49.5f, bars[i], bars[i], bars[i], bars[i]);
    // The six blends of a half-transparent orange over a checker.
    for (int i = 0; i < 6; ++i)
        for (int cy = 0; cy < 4; ++cy)
            for (int cx = 0; cx < 4; ++cx)
            {
                const D3DCOLOR c = ((cx + cy) % 2) ? 0xFFE0E0E0 : 0xFF303030;
                // Each checker is 40 pixels wide with a 10 pixel gap; the last one ends at 299.5,
                // inside the 320 columns.
                const float x = 9.5f + 50 * i + 10 * cx, y = 59.5f + 10 * cy;
                m_Dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
                Gradient(x, y, x + 10, y + 10, c, c, c, c);
            }
    struct Blend
    {
        // The fourth entry multiplies the target by the source colour. The fifth has a zero target
        // factor, so the checker vanishes beneath it.
        DWORD src, dest, op;
    } blends[] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
                  {D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD},
                  {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_REVSUBTRACT},
                  {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD},
                  {D3DBLEND_INVSRCCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD},
                  {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_MAX}};
    for (int i = 0; i < 6; ++i)
    {
        SetBlend(blends[i].src, blends[i].dest, blends[i].op);
        const float x = 14.5f + 50 * i;
        // Leaves a 5 pixel rim of bare checker to compare against. Alpha falls from 0xA0 at the
        // top to 0x40 at the bottom, so blends that use source alpha show a range of strengths.
        Gradient(x, 64.5f, x + 30, 94.5f, 0xA0FF8020, 0xA0FF8020, 0x40FF8020, 0x40FF8020);
    }
    // Glyph-like quads: a procedural 8 x 12 alpha shape drawn 1:1 as text is, texture plus colour.
    std::vector<std::uint32_t> glyph(8 * 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const float dx = x - 3.5f, dy = y - 5.5f;
            const float ring = std::fabs(std::sqrt(dx * dx + dy * dy * 0.6f) - 3.0f);
            // The ring test comes first, so the stem in column 6 is solid only where the ring has
            // faded out: row 7 gets the ring's 193, row 11 gets 255.
            const int a = ring < 1.0f ? int(255 * (1.0f - ring)) : (x == 6 && y > 6 ? 255 : 0);
            glyph[std::size_t(y) * 8 + x] = std::uint32_t(a) << 24;
        }
    m_Dev->SetTexture(0, MakeTexture(16, 16, D3DFMT_A8R8G8B8, 8, 12, glyph));
    m_Dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    m_Dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    // The glyph texels have black colour, so adding the vertex colour yields just that colour,
    // while the texture's alpha gives the shape.
    Stage0(D3DTOP_ADD, D3DTOP_MODULATE);
    SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
    for (int i = 0; i < 24; ++i)
    {
        const float x = 9.5f + 9 * i, y = 109.5f;
        // The channels stay within 0 to 255 for these 24 steps; the last is 25, 238, 224. From
        // step 26 red would go negative and wrap.
        const D3DCOLOR c = D3DCOLOR_ARGB(255, 255 - i * 10, 100 + i * 6, 40 + i * 8);
        // The 8 by 12 shape fills part of a 16 by 16 texture, hence 0.5 and 0.75. With edges at
        // .5, samples fall on texel centres, so linear filtering leaves the texels unchanged.
        DrawQuad(x, y, x + 8, y + 12, c, 0, 0, 0.5f, 0.75f);
    }
    // A picture: a checker with a disc, scaled 1.5 times with linear filtering.
    std::vector<std::uint32_t> picture(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const float dx = x - 15.5f, dy = y - 15.5f;
            std::uint32_t c = ((x / 4 + y / 4) % 2) ? 0xFFF0F0F0 : 0xFF2040A0;
            // Radius 10 around the centre, with alpha 0xC0 against the opaque checker.
            if (dx * dx + dy * dy < 100)
                c = 0xC0FF3030;
            picture[std::size_t(y) * 32 + x] = c;
        }
    m_Dev->SetTexture(0, MakeTexture(32, 32, D3DFMT_A8R8G8B8, 32, 32, picture));
    UseSprite();
    DrawQuad(9.5f, 129.5f, 57.5f, 177.5f, 0xFFFFFFFF);
    // Same picture at its own size, 32 pixels, with the vertex alpha halved.
    DrawQuad(69.5f, 129.5f, 101.5f, 161.5f, 0x80FFFFFF);
    // The rotated 3D sprite, perspective-correct, over a depth-tested coloured quad it cuts.
    const D3DXVECTOR3 eye{0, 0, -6}, at{0, 0, 0}, up{0, 1, 0}, axis{1, 1, 0.3f};
    D3DXMATRIX view, proj, rot, move, world;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The field of view is 60 degrees in radians, and 4/3 matches the 320 by 240 target.
    D3DXMatrixPerspectiveFovLH(&proj, 1.0471976f, 4.0f / 3.0f, 1.0f, 100.0f);
    D3DXMatrixRotationAxis(&rot, &axis, 0.9f);
    D3DXMatrixTranslation(&move, 1.6f, -0.4f, 0);
    // Row vectors apply the left matrix first: the sprite turns about its own centre, then moves.
    // Swapped, it would swing around the world origin.
    D3DXMatrixMultiply(&world, &rot, &move);
    m_Dev->SetTransform(D3DTS_VIEW, &view);
    m_Dev->SetTransform(D3DTS_PROJECTION, &proj);
    m_Dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_Dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    m_Dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // Clears depth alone, so the picture drawn so far stays.
    m_Dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    m_Dev->SetTransform(D3DTS_WORLD, &move);
    UseVertexColour();
    m_Dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    const XyzVertex wall[4] = {{-1.5f, 0.2f, 0.1f, 0xFF40C040, 0, 0},
                               {1.5f, 0.2f, 0.1f, 0xFF40C040, 0, 0},
                               {-1.5f, -0.2f, 0.1f, 0xFF208020, 0, 0},
                               {1.5f, -0.2f, 0.1f, 0xFF208020, 0, 0}};
    m_Dev->SetFVF(kXyzFvf);
    // Drawn before the blended sprite and with depth writes on, so the sprite's tilted parts lying
    // behind the wall are rejected and those in front blend over it.
    m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, wall, sizeof(XyzVertex));
    m_Dev->SetTransform(D3DTS_WORLD, &world);
    UseSprite();
    SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
    const XyzVertex sprite[4] = {{-1, 1, 0, 0xFFFFFFFF, 0, 0},
                                 {1, 1, 0, 0xFFFFFFFF, 1, 0},
                                 {-1, -1, 0, 0xFFFFFFFF, 0, 1},
                                 {1, -1, 0, 0xFFFFFFFF, 1, 1}};
    m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, sprite, sizeof(XyzVertex));
    m_Dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
}

TEST_F(TestCardTest, MatchesTheReferencePicture)
{
    DrawCard();
    const std::vector<std::uint32_t> pixels = Pixels();
    // The size must agree with the constructor's. A deliberate change to the drawing needs a new
    // hash, taken once the picture has been looked at.
    vexatest::ExpectFrame(vexatest::ImageFromXrgb(pixels, 320, 240), 0xa3f7e91f116799d0ull, "d3d9_testcard");
}

} // namespace
} // namespace d3d9test
