// Large draws are shaded by several threads, each a set of bands of rows. The pixels and the depth
// values must be the same whatever the number of threads: a scene of every kind of large draw
// (gradients, clears of the target and of the depth, perspective textured meshes under the depth test,
// one-colour triangles under the depth test, rotated quads in each blend, 1:1 rectangles, scaled
// filtered quads along texel rows) drawn with 1, 2, 3, 4 and 8 threads, compared bit for bit.

#include "DeviceFixture.h"

#include "platform/d3dx9/Math.h"

#include <random>

namespace d3d9test
{
namespace
{
using namespace platform::d3dx9;

class ShadingThreadsTest : public DeviceTest
{
protected:
    ShadingThreadsTest() : DeviceTest(640, 480, D3DFMT_X8R8G8B8) {}

    void Mesh(float angle, std::uint32_t seed)
    {
        std::mt19937 rng(seed);
        const D3DXVECTOR3 eye{0, 0, -5}, at{0, 0, 0}, up{0, 1, 0}, axis{0.4f, 1, 0.2f};
        D3DXMATRIX view, proj, world;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&proj, 1.0f, 4.0f / 3.0f, 1.0f, 100.0f);
        D3DXMatrixRotationAxis(&world, &axis, angle);
        m_Dev->SetTransform(D3DTS_VIEW, &view);
        m_Dev->SetTransform(D3DTS_PROJECTION, &proj);
        m_Dev->SetTransform(D3DTS_WORLD, &world);
        // A 16 x 16 grid of quads, bumped in z, with a colour per vertex.
        std::vector<XyzVertex> v;
        auto at2 = [&](int i, int j)
        {
            const float x = -2.5f + 5.0f * float(i) / 16, y = -2.0f + 4.0f * float(j) / 16;
            return XyzVertex{x,
                             y,
                             0.3f * std::sin(float(i + j)),
                             0xFF000000u | std::uint32_t(rng() & 0xFFFFFF),
                             float(i) / 4,
                             float(j) / 4};
        };
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i)
            {
                const XyzVertex a = at2(i, j), b = at2(i + 1, j), c = at2(i, j + 1), d = at2(i + 1, j + 1);
                v.insert(v.end(), {a, b, c, b, d, c});
            }
        m_Dev->SetFVF(kXyzFvf);
        ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(v.size() / 3), v.data(),
                                                 sizeof(XyzVertex)));
    }

    void RotatedQuad(float cx, float cy, float half, float angle, D3DCOLOR color)
    {
        RhwVertex q[4];
        for (int k = 0; k < 4; ++k)
        {
            const float sx = (k & 1) ? 1.0f : -1.0f, sy = (k & 2) ? 1.0f : -1.0f;
            const float c = std::cos(angle), s = std::sin(angle);
            q[k] = RhwVertex{cx + half * (sx * c - sy * s), cy + half * (sx * s + sy * c), 0.5f, 1, color,
                             (k & 1) ? 1.7f : -0.3f,        (k & 2) ? 1.4f : -0.2f};
        }
        m_Dev->SetFVF(kRhwFvf);
        ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(RhwVertex)));
    }

    std::vector<std::uint32_t> Scene(unsigned threads, std::vector<std::uint32_t>& depth)
    {
        m_Dev->SetShadingWorkers(threads);
        std::mt19937 rng(1);
        std::vector<std::uint32_t> picture(64 * 64);
        for (std::uint32_t& p : picture)
            p = std::uint32_t(rng());
        Texture* texture = MakeTexture(64, 64, D3DFMT_A8R8G8B8, 64, 64, picture);
        m_Dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        m_Dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        UseVertexColour();
        RhwVertex g[4] = {{-0.5f, -0.5f, 0, 1, 0xFF103050, 0, 0},
                          {639.5f, -0.5f, 0, 1, 0xFF905010, 0, 0},
                          {-0.5f, 479.5f, 0, 1, 0xFF10A040, 0, 0},
                          {639.5f, 479.5f, 0, 1, 0xFFF0F0F0, 0, 0}};
        m_Dev->SetFVF(kRhwFvf);
        m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, g, sizeof(RhwVertex));
        // Clears of parts of the target, large enough to be shared out and too small to be.
        const D3DRECT cleared[] = {{30, 40, 610, 300}, {5, 5, 40, 30}};
        m_Dev->Clear(2, cleared, D3DCLEAR_TARGET, 0xFF20C0A0, 1.0f, 0);
        // Perspective meshes under the depth test, the second cutting through the first.
        m_Dev->SetTexture(0, texture);
        for (const D3DSAMPLERSTATETYPE s : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER})
            m_Dev->SetSamplerState(0, s, D3DTEXF_LINEAR);
        m_Dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        m_Dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        m_Dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        m_Dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        UseSprite();
        Mesh(0.5f, 2);
        Mesh(-0.7f, 3);
        // Pre-transformed triangles of one colour slanting through the meshes' depths, blended, of
        // 6,000 to 40,000 pixels each: draws both above and below the size that wakes the threads.
        // In part of the target they meet the colour and depth of a clear instead of the meshes'.
        const D3DRECT nearer = {100, 100, 500, 400};
        m_Dev->Clear(1, &nearer, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF8040C0, 0.6f, 0);
        SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
        for (int k = 0; k < 6; ++k)
        {
            const float x = 40.0f + 90.0f * float(k), y = 30.0f + 50.0f * float(k % 3),
                        size = 110.0f + 30.0f * float(k);
            RhwVertex t[3] = {{x, y, 0.05f, 1, 0xC0FFFFFF, 0.1f, 0.2f},
                              {x + size, y + size * 0.3f, 0.95f, 1, 0xC0FFFFFF, 1.3f, 0.4f},
                              {x + size * 0.2f, y + size, 0.5f, 1, 0xC0FFFFFF, 0.3f, 1.6f}};
            m_Dev->SetFVF(kRhwFvf);
            EXPECT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, t, sizeof(RhwVertex)));
        }
        m_Dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        m_Dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        // Rotated and scaled quads in the engine's blends, the texture wrapping.
        const DWORD blends[][3] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
                                   {D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD},
                                   {D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT},
                                   {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD},
                                   {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_MAX}};
        float angle = 0.3f;
        for (const auto& b : blends)
        {
            SetBlend(b[0], b[1], b[2]);
            RotatedQuad(320, 240, 230, angle, 0xC0FFFFFF);
            angle += 0.45f;
        }
        // A 1:1 rectangle of the texture, tiled by wrapping.
        SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
        m_Dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        m_Dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        DrawQuad(19.5f, 29.5f, 619.5f, 449.5f, 0xFFFFFFFF, 0, 0, 600.0f / 64, 420.0f / 64);
        // The full-screen filters' quads along texel rows, filtered: a faded zoom over the target, a
        // halving, and a doubling laid over with MAX.
        std::vector<std::uint32_t> large(512 * 256);
        for (std::uint32_t& p : large)
            p = std::uint32_t(rng());
        m_Dev->SetTexture(0, MakeTexture(512, 256, D3DFMT_A8R8G8B8, 512, 256, large));
        for (const D3DSAMPLERSTATETYPE s : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER})
            m_Dev->SetSamplerState(0, s, D3DTEXF_LINEAR);
        DrawQuad(-6.9f, -5.3f, 645.9f, 484.3f, 0x7FFFFFFF, 0, 0, 500.0f / 512, 250.0f / 256);
        DrawQuad(39.5f, 59.5f, 295.5f, 187.5f, 0xFFFFFFFF, 0, 0, 1, 1);
        SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_MAX);
        DrawQuad(99.5f, 199.5f, 599.5f, 449.5f, 0x60FFFFFF, 3.0f / 512, 0, 253.0f / 512, 125.0f / 256);
        m_Dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        Surface* z = nullptr;
        m_Dev->GetDepthStencilSurface(&z);
        depth.clear();
        for (UINT y = 0; y < z->Height(); ++y)
            depth.insert(depth.end(), z->DepthRow(y), z->DepthRow(y) + z->Width());
        z->Release();
        return Pixels();
    }
};

TEST_F(ShadingThreadsTest, EveryThreadCountDrawsTheSamePixelsAndDepths)
{
    std::vector<std::uint32_t> depthOne;
    const std::vector<std::uint32_t> one = Scene(1, depthOne);
    // The scene is not trivial: many colours, and depths that vary.
    std::vector<std::uint32_t> sorted = one;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_GT(std::unique(sorted.begin(), sorted.end()) - sorted.begin(), 10000);
    EXPECT_NE(*std::min_element(depthOne.begin(), depthOne.end()),
              *std::max_element(depthOne.begin(), depthOne.end()));
    for (const unsigned threads : {2u, 3u, 4u, 8u})
    {
        std::vector<std::uint32_t> depth;
        EXPECT_EQ(one, Scene(threads, depth)) << threads << " threads";
        EXPECT_EQ(depthOne, depth) << threads << " threads";
        EXPECT_EQ(threads, m_Dev->ShadingWorkers());
    }
}

TEST_F(ShadingThreadsTest, TheThreadCountStaysInItsRange)
{
    m_Dev->SetShadingWorkers(0);
    EXPECT_EQ(1u, m_Dev->ShadingWorkers());
    m_Dev->SetShadingWorkers(100);
    EXPECT_EQ(8u, m_Dev->ShadingWorkers());
}

} // namespace
} // namespace d3d9test
