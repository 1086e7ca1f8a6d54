// The tone model's draws through the device: a perspective mesh of one diffuse colour under the depth
// test, its texture by the colour and a tone ramp over that, then its outline (the faces turned away, in
// one colour) behind it. Drawn with 1, 2 and 4 shading threads, the pixels and depths are the same bit
// for bit.

#include "DeviceFixture.h"

#include "platform/d3dx9/Math.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace d3d9test
{
namespace
{
using namespace platform::d3dx9;

class ToneSceneThreadsTest : public DeviceTest
{
protected:
    ToneSceneThreadsTest() : DeviceTest(640, 480, D3DFMT_X8R8G8B8) {}

    // A bumped 24 x 24 grid turned by angle, every vertex in colour; scale grows it around its centre.
    void Mesh(float angle, D3DCOLOR colour, float scale)
    {
        const D3DXVECTOR3 eye{0, 0, -4}, at{0, 0, 0}, up{0, 1, 0}, axis{0.3f, 1, 0.1f};
        D3DXMATRIX view, proj, world;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&proj, 1.0f, 4.0f / 3.0f, 1.0f, 100.0f);
        D3DXMatrixRotationAxis(&world, &axis, angle);
        m_Dev->SetTransform(D3DTS_VIEW, &view);
        m_Dev->SetTransform(D3DTS_PROJECTION, &proj);
        m_Dev->SetTransform(D3DTS_WORLD, &world);
        constexpr int kSide = 24;
        std::vector<XyzVertex> v;
        auto at2 = [&](int i, int j)
        {
            const float x = (-2.2f + 4.4f * float(i) / kSide) * scale,
                        y = (-1.8f + 3.6f * float(j) / kSide) * scale;
            return XyzVertex{x,
                             y,
                             0.4f * std::sin(float(i) * 0.7f) * std::cos(float(j) * 0.5f) * scale,
                             colour,
                             float(i) / kSide * 1.3f - 0.1f,
                             float(j) / kSide};
        };
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i)
            {
                const XyzVertex a = at2(i, j), b = at2(i + 1, j), c = at2(i, j + 1), d = at2(i + 1, j + 1);
                v.insert(v.end(), {a, b, c, b, d, c});
            }
        m_Dev->SetFVF(kXyzFvf);
        ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(v.size() / 3), v.data(),
                                                 sizeof(XyzVertex)));
    }

    std::vector<std::uint32_t> Scene(unsigned threads, std::vector<std::uint32_t>& depth)
    {
        m_Dev->SetShadingWorkers(threads);
        std::mt19937 rng(7);
        std::vector<std::uint32_t> model(64 * 64), ramp(256 * 16);
        for (std::uint32_t& p : model)
            p = std::uint32_t(rng());
        for (std::uint32_t& p : ramp)
            p = std::uint32_t(rng()) | 0xFF000000u;
        Texture* modelTexture = MakeTexture(64, 64, D3DFMT_A8R8G8B8, 64, 64, model);
        Texture* rampTexture = MakeTexture(256, 16, D3DFMT_X8R8G8B8, 256, 16, ramp);
        Fill(0xFF785A3C);
        m_Dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        m_Dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        m_Dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        m_Dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
        // The tone stages: the texture by the diffuse colour, then the ramp by that (colour only), both
        // stages reading the one set of coordinates.
        UseSprite();
        m_Dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_Dev->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_Dev->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        m_Dev->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
        m_Dev->SetTexture(0, modelTexture);
        m_Dev->SetTexture(1, rampTexture);
        for (DWORD s = 0; s < 2; ++s)
            for (const D3DSAMPLERSTATETYPE f : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER})
                m_Dev->SetSamplerState(s, f, D3DTEXF_LINEAR);
        m_Dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        Mesh(0.6f, 0xFFFFFFFF, 1.0f);
        Mesh(-0.4f, 0xC0FFC080, 0.8f);
        // The outline: one colour, the faces turned away, a little larger and so mostly hidden.
        m_Dev->SetTexture(0, nullptr);
        m_Dev->SetTexture(1, nullptr);
        UseVertexColour();
        m_Dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        Mesh(0.6f, 0xFF000000, 1.03f);
        m_Dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        Mesh(0.6f, 0xFF000000, 1.03f);
        m_Dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        m_Dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        m_Dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        Surface* z = nullptr;
        m_Dev->GetDepthStencilSurface(&z);
        depth.clear();
        for (UINT y = 0; y < z->Height(); ++y)
            depth.insert(depth.end(), z->DepthRow(y), z->DepthRow(y) + z->Width());
        z->Release();
        return Pixels();
    }
};

TEST_F(ToneSceneThreadsTest, EveryThreadCountDrawsTheSamePixelsAndDepths)
{
    std::vector<std::uint32_t> depthOne;
    const std::vector<std::uint32_t> one = Scene(1, depthOne);
    // The scene is not trivial: many colours, the outline's black among them, and depths that vary.
    std::vector<std::uint32_t> sorted = one;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_GT(std::unique(sorted.begin(), sorted.end()) - sorted.begin(), 10000);
    EXPECT_NE(std::find(one.begin(), one.end(), 0xFF000000u), one.end());
    EXPECT_NE(*std::min_element(depthOne.begin(), depthOne.end()),
              *std::max_element(depthOne.begin(), depthOne.end()));
    for (const unsigned threads : {2u, 4u})
    {
        std::vector<std::uint32_t> depth;
        EXPECT_EQ(one, Scene(threads, depth)) << threads << " threads";
        EXPECT_EQ(depthOne, depth) << threads << " threads";
    }
}

} // namespace
} // namespace d3d9test
