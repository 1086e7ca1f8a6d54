/*
 * Sets texture stages and blending, draws flat quads and reads pixels back for the tests built on
 * the software device. A test chooses a stage setup and perhaps a blend, draws, and then asks for
 * one pixel or a whole picture. The states stay set in the device until something changes them, so
 * they carry over from one draw to the next within a test. The readers turn the surface's own
 * format into 32-bit values and use the back buffer when given no surface.
 */
#include "DeviceFixture.h"

#include "platform/d3d9/PixelFormat.h"

namespace d3d9test
{

Texture* DeviceTest::MakeTexture(UINT tw, UINT th, D3DFORMAT format, UINT w, UINT h,
                                 const std::vector<std::uint32_t>& argb)
{
    Texture* t = m_Device.MakeTexture(tw, th, format, w, h, argb);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. A null
    // texture therefore still reaches the caller.
    EXPECT_NE(t, nullptr);
    return t;
}

void DeviceTest::UseVertexColour()
{
    // SELECTARG1 passes on the first argument alone, so a bound texture has no influence on the
    // colour. Disabling stage 1 ends the chain after stage 0.
    m_Dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_Dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_Dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_Dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_Dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    m_Dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    m_Dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_Dev->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

void DeviceTest::UseSprite()
{
    // MODULATE multiplies texel and diffuse as fractions of 255, so a white vertex colour leaves
    // the texel unchanged.
    m_Dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_Dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_Dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_Dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_Dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_Dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_Dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_Dev->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

void DeviceTest::SetBlend(DWORD src, DWORD dest, DWORD op)
{
    // Blending stays on after this call; a later opaque draw has to switch it off itself.
    m_Dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_Dev->SetRenderState(D3DRS_SRCBLEND, src);
    m_Dev->SetRenderState(D3DRS_DESTBLEND, dest);
    m_Dev->SetRenderState(D3DRS_BLENDOP, op);
}

void DeviceTest::DrawQuad(float x0, float y0, float x1, float y1, D3DCOLOR color, float u0, float v0,
                          float u1, float v1)
{
    // With rhw 1 the texture coordinates run linearly. Pixel centres lie on whole coordinates in
    // Direct3D 9, so a quad from 0 to 256 covers columns 0 to 255.
    const RhwVertex q[4] = {{x0, y0, 0, 1, color, u0, v0},
                            {x1, y0, 0, 1, color, u1, v0},
                            {x0, y1, 0, 1, color, u0, v1},
                            {x1, y1, 0, 1, color, u1, v1}};
    m_Dev->SetFVF(kRhwFvf);
    ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(RhwVertex)));
}

// The pointer is borrowed: callers must not release it, and must fetch it again after a Reset.
Surface* DeviceTest::BackBuffer()
{
    Surface* s = nullptr;
    m_Dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s);
    s->Release(); // the device keeps its own reference
    return s;
}

void DeviceTest::StretchSmallInto(Surface* target, const RECT& dest)
{
    Surface* small = nullptr;
    ASSERT_EQ(D3D_OK,
              m_Dev->CreateRenderTarget(4, 3, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &small));
    for (UINT y = 0; y < 3; ++y)
        for (UINT x = 0; x < 4; ++x)
            reinterpret_cast<std::uint32_t*>(small->Row(y))[x] = 0x102030u * (x + 4 * y + 1);
    small->Touch();
    ASSERT_EQ(D3D_OK, m_Dev->StretchRect(small, nullptr, target, &dest, D3DTEXF_LINEAR));
    small->Release();
}

std::vector<std::uint32_t> DeviceTest::Pixels(Surface* surface)
{
    Surface* s = surface ? surface : BackBuffer();
    std::vector<std::uint32_t> out(std::size_t(s->Width()) * s->Height());
    // Rows are read one by one because a surface row may be padded, while the result is packed:
    // pixel (x, y) is at y * width + x.
    for (UINT y = 0; y < s->Height(); ++y)
        ReadRow(s->Format(), s->Row(y), out.data() + std::size_t(y) * s->Width(), s->Width());
    return out;
}

std::uint32_t DeviceTest::Pixel(UINT x, UINT y, Surface* surface)
{
    Surface* s = surface ? surface : BackBuffer();
    std::uint32_t v;
    // Row points at bytes, so x is scaled by the pixel size: column 10 is 40 bytes in for a
    // four-byte format and 20 for a two-byte one.
    ReadRow(s->Format(), s->Row(y) + x * BytesPerPixel(s->Format()), &v, 1);
    return v;
}

} // namespace d3d9test
