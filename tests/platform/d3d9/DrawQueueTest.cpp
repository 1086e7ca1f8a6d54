// Draws wait in the device's queue and are shaded later, several in one hand-over to the shading
// threads. Whatever reads or changes what a waiting draw uses must see the draw done first: each case
// below leaves a draw waiting, then does one such thing and checks a pixel that would be stale (or a
// draw that would land on top of a later change) if the queue were not finished there. Each runs on
// one and on four shading threads. A scene of many draws changing states, textures and depth in
// between is then drawn queued and one draw at a time, on 1, 2 and 4 threads: every picture is the same.

#include "DeviceFixture.h"

#include "platform/d3d9/DepthTest.h"
#include "platform/d3d9/PixelFormat.h"

#include <functional>
#include <random>

namespace d3d9test
{
namespace
{
constexpr UINT kW = 512, kH = 256;
constexpr std::uint32_t kRed = 0xFFC02010, kGreen = 0xFF10C040, kBlue = 0xFF2040D0;

// One device for one case; the helpers leave their draws waiting.
struct Rig
{
    explicit Rig(unsigned workers) : device({kW, kH, D3DFMT_X8R8G8B8}), dev(device.dev)
    {
        dev->SetShadingWorkers(workers);
        dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        Colour();
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }
    void Stage(DWORD colourArg, DWORD op)
    {
        dev->SetTextureStageState(0, D3DTSS_COLOROP, op);
        dev->SetTextureStageState(0, D3DTSS_COLORARG1, colourArg);
        dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, op);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, colourArg);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        dev->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
    void Colour() { Stage(D3DTA_DIFFUSE, D3DTOP_SELECTARG1); }
    void Sprite() { Stage(D3DTA_TEXTURE, D3DTOP_MODULATE); }
    // A quad over (x0, y0) .. (x1, y1) at depth z, texture coordinates 0 .. u1, 0 .. v1.
    void Quad(float x0, float y0, float x1, float y1, D3DCOLOR c, float z = 0, float u1 = 1, float v1 = 1)
    {
        const RhwVertex q[4] = {{x0 - 0.5f, y0 - 0.5f, z, 1, c, 0, 0},
                                {x1 - 0.5f, y0 - 0.5f, z, 1, c, u1, 0},
                                {x0 - 0.5f, y1 - 0.5f, z, 1, c, 0, v1},
                                {x1 - 0.5f, y1 - 0.5f, z, 1, c, u1, v1}};
        dev->SetFVF(kRhwFvf);
        EXPECT_EQ(D3D_OK, dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(RhwVertex)));
    }
    // The whole target in one colour: large enough to be shared out among the threads.
    void Cover(D3DCOLOR c, float z = 0) { Quad(0, 0, float(kW), float(kH), c, z); }
    Texture* Picture(std::uint32_t argb, UINT size = 64)
    {
        return device.MakeTexture(size, size, D3DFMT_A8R8G8B8, size, size,
                                  std::vector<std::uint32_t>(std::size_t(size) * size, argb));
    }
    Texture* TargetTexture()
    {
        Texture* t = nullptr;
        EXPECT_EQ(D3D_OK,
                  dev->CreateTexture(kW, kH, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &t));
        device.textures.push_back(t);
        return t;
    }
    // A render-target texture's level, made the render target (the caller releases the level).
    Surface* DrawIntoTexture(Texture* t)
    {
        Surface* level = nullptr;
        t->GetSurfaceLevel(0, &level);
        dev->SetRenderTarget(0, level);
        return level;
    }
    Surface* Back()
    {
        Surface* s = nullptr;
        dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s);
        s->Release();
        return s;
    }
    static std::uint32_t At(Surface& s, UINT x, UINT y)
    {
        std::uint32_t v;
        ReadRow(s.Format(), s.Row(y) + x * BytesPerPixel(s.Format()), &v, 1);
        return v;
    }

    vexatest::SoftwareDevice device;
    Device* dev;
};

struct FlushCase
{
    const char* name;
    std::function<void(Rig&)> run;
};

const FlushCase kFlushCases[] = {
    {"reading a row of the target",
     [](Rig& r)
     {
         r.Cover(kRed);
         const Surface& back = *r.Back();
         std::uint32_t v;
         ReadRow(back.Format(), back.Row(70) + 4 * 100, &v, 1);
         EXPECT_EQ(kRed, v);
     }},
    {"locking the target",
     [](Rig& r)
     {
         r.Cover(kRed);
         D3DLOCKED_RECT locked;
         ASSERT_EQ(D3D_OK, r.Back()->LockRect(&locked, nullptr, 0));
         EXPECT_EQ(kRed,
                   static_cast<const std::uint32_t*>(locked.pBits)[std::size_t(locked.Pitch / 4) * 90 + 3]);
         r.Back()->UnlockRect();
     }},
    {"a row of the depth surface",
     [](Rig& r)
     {
         r.dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
         r.dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
         r.dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
         r.Cover(kRed, 0.25f);
         Surface* z = nullptr;
         r.dev->GetDepthStencilSurface(&z);
         EXPECT_EQ(QuantiseDepth(0.25f, z->DepthMax()), z->DepthRow(100)[200]);
         z->Release();
     }},
    {"reading a target back",
     [](Rig& r)
     {
         Texture* t = r.TargetTexture();
         Surface* level = r.DrawIntoTexture(t);
         Surface* memory = nullptr;
         r.Cover(kGreen);
         ASSERT_EQ(D3D_OK,
                   r.dev->CreateOffscreenPlainSurface(kW, kH, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &memory));
         ASSERT_EQ(D3D_OK, r.dev->GetRenderTargetData(level, memory));
         EXPECT_EQ(kGreen, Rig::At(*memory, 130, 60));
         memory->Release();
         level->Release();
     }},
    {"a copy over part of the target",
     [](Rig& r)
     {
         Texture* t = r.TargetTexture();
         Surface* level = r.DrawIntoTexture(t);
         r.dev->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
         r.dev->SetRenderTarget(0, r.Back());
         r.Cover(kRed);
         const RECT part{10, 20, 90, 100};
         ASSERT_EQ(D3D_OK, r.dev->StretchRect(level, &part, r.Back(), &part, D3DTEXF_POINT));
         EXPECT_EQ(kBlue, Rig::At(*r.Back(), 50, 50));
         EXPECT_EQ(kRed, Rig::At(*r.Back(), 150, 50));
         level->Release();
     }},
    {"presenting",
     [](Rig& r)
     {
         r.Cover(kRed);
         ASSERT_EQ(D3D_OK, r.dev->Present(nullptr, nullptr, nullptr, nullptr));
         EXPECT_EQ(kRed, Rig::At(r.dev->FrontBuffer(), 200, 100));
     }},
    {"a draw after presenting, over part of the target",
     [](Rig& r)
     {
         r.Cover(kRed);
         ASSERT_EQ(D3D_OK, r.dev->Present(nullptr, nullptr, nullptr, nullptr));
         // The back buffer still holds the presented frame around the new draw, and under it for
         // the blend.
         r.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
         r.dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
         r.dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
         r.dev->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
         r.Quad(100, 60, 400, 200, 0xFF000030);
         EXPECT_EQ(kRed, Rig::At(*r.Back(), 20, 10));
         EXPECT_EQ(kRed, Rig::At(*r.Back(), 20, 100));
         EXPECT_EQ(kRed, Rig::At(*r.Back(), 450, 250));
         EXPECT_EQ(kRed + 0x30u, Rig::At(*r.Back(), 200, 100));
     }},
    {"a clear of part of the target",
     [](Rig& r)
     {
         r.Cover(kRed);
         const D3DRECT part{0, 0, kW, 40};
         r.dev->Clear(1, &part, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
         EXPECT_EQ(kBlue, Rig::At(*r.Back(), 30, 10));
         EXPECT_EQ(kRed, Rig::At(*r.Back(), 30, 90));
     }},
    {"a clear of the depth alone",
     [](Rig& r)
     {
         r.dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
         r.dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
         r.dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
         r.Cover(kRed, 0.25f);
         r.dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
         // A draw behind the first passes the cleared depth.
         r.dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
         r.Cover(kGreen, 0.5f);
         EXPECT_EQ(kGreen, Rig::At(*r.Back(), 100, 100));
     }},
    {"a line after a quad",
     [](Rig& r)
     {
         r.Cover(kRed);
         const RhwVertex line[2] = {{0, 30, 0, 1, kGreen, 0, 0}, {float(kW), 30, 0, 1, kGreen, 0, 0}};
         r.dev->SetFVF(kRhwFvf);
         ASSERT_EQ(D3D_OK, r.dev->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(RhwVertex)));
         EXPECT_EQ(kGreen, Rig::At(*r.Back(), 120, 30));
         EXPECT_EQ(kRed, Rig::At(*r.Back(), 120, 31));
     }},
    {"a texture changed after it was drawn",
     [](Rig& r)
     {
         Texture* t = r.Picture(0xFFFFFFFF);
         r.Sprite();
         r.dev->SetTexture(0, t);
         r.Quad(0, 0, 64, 64, 0xFFFFFFFF);
         r.Quad(64, 0, float(kW), float(kH), 0xFFFFFFFF);
         D3DLOCKED_RECT locked;
         ASSERT_EQ(D3D_OK, t->LockRect(0, &locked, nullptr, 0));
         for (int y = 0; y < 64; ++y)
             std::fill_n(reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                          y * locked.Pitch),
                         64, kBlue);
         t->UnlockRect(0);
         // The draws before the change show the old texels, one after it the new.
         r.Quad(0, 64, 64, 128, 0xFFFFFFFF);
         EXPECT_EQ(0xFFFFFFFFu, Rig::At(*r.Back(), 20, 20));
         EXPECT_EQ(0xFFFFFFFFu, Rig::At(*r.Back(), 200, 20));
         EXPECT_EQ(kBlue, Rig::At(*r.Back(), 20, 100));
         r.dev->SetTexture(0, nullptr);
     }},
    {"a texture released after it was drawn",
     [](Rig& r)
     {
         Texture* t = nullptr;
         std::vector<std::uint32_t> green(64 * 64, kGreen);
         vexatest::SoftwareDevice& d = r.device;
         t = d.MakeTexture(64, 64, D3DFMT_A8R8G8B8, 64, 64, green);
         d.textures.pop_back(); // released here, not by the rig
         r.Sprite();
         r.dev->SetTexture(0, t);
         r.Quad(0, 0, float(kW), float(kH), 0xFFFFFFFF, 0, 4, 2);
         r.dev->SetTexture(0, nullptr);
         EXPECT_EQ(0u, t->Release());
         EXPECT_EQ(kGreen, Rig::At(*r.Back(), 210, 110));
     }},
    {"a drawn target texture sampled by the next draw",
     [](Rig& r)
     {
         Texture* t = r.TargetTexture();
         Surface* level = r.DrawIntoTexture(t);
         r.Cover(kGreen);
         r.dev->SetRenderTarget(0, r.Back());
         r.Sprite();
         r.dev->SetTexture(0, t);
         r.Cover(0xFFFFFFFF);
         r.dev->SetTexture(0, nullptr);
         EXPECT_EQ(kGreen, Rig::At(*r.Back(), 100, 50));
         level->Release();
     }},
    {"a target released with its draws waiting",
     [](Rig& r)
     {
         Texture* t = nullptr;
         ASSERT_EQ(D3D_OK, r.dev->CreateTexture(kW, kH, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                                D3DPOOL_DEFAULT, &t));
         Surface* level = r.DrawIntoTexture(t);
         r.Cover(kGreen);
         r.dev->SetRenderTarget(0, r.Back());
         level->Release();
         EXPECT_EQ(0u, t->Release());
         // The device goes on drawing after the target it was shading went away.
         r.Cover(kRed);
         EXPECT_EQ(kRed, Rig::At(*r.Back(), 100, 50));
     }},
};

TEST(DrawQueueTest, WhatReadsOrChangesAWaitingDrawsPixelsFindsItDone)
{
    for (const FlushCase& c : kFlushCases)
    {
        for (const unsigned workers : {1u, 4u})
        {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(workers) + " threads");
            Rig rig(workers);
            ASSERT_NE(rig.dev, nullptr);
            c.run(rig);
        }
    }
}

// Many draws in a row with states changed between them: blends, textures (one changed by a lock
// part-way), stage setups, depth tests on and off, large and small, rectangles and rotated quads. With
// oneAtATime a pixel is read after every draw, so that each is shaded before the next is taken.
std::vector<std::uint32_t> ManyDraws(unsigned workers, bool oneAtATime, std::vector<std::uint32_t>& depth)
{
    Rig r(workers);
    std::mt19937 rng(7);
    std::vector<std::uint32_t> texels(64 * 64);
    for (std::uint32_t& p : texels)
        p = std::uint32_t(rng());
    Texture* a = r.device.MakeTexture(64, 64, D3DFMT_A8R8G8B8, 64, 64, texels);
    Texture* b = r.device.MakeTexture(32, 32, D3DFMT_A4R4G4B4, 32, 32, texels);
    const DWORD blends[][3] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
                               {D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD},
                               {D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT},
                               {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD},
                               {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_MAX}};
    std::uniform_real_distribution<float> pos(-20.0f, float(kW) + 20.0f), size(4.0f, 140.0f),
        turn(0.0f, 6.283f), unit(0.0f, 1.0f);
    for (int i = 0; i < 120; ++i)
    {
        const auto& bl = blends[i % 5];
        r.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, i % 7 != 0);
        r.dev->SetRenderState(D3DRS_SRCBLEND, bl[0]);
        r.dev->SetRenderState(D3DRS_DESTBLEND, bl[1]);
        r.dev->SetRenderState(D3DRS_BLENDOP, bl[2]);
        const bool depthOn = i % 3 == 0;
        r.dev->SetRenderState(D3DRS_ZENABLE, depthOn ? D3DZB_TRUE : D3DZB_FALSE);
        r.dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        r.dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        if (i % 4 == 3)
        {
            r.Colour();
        }
        else
        {
            r.Sprite();
            r.dev->SetTexture(0, i % 4 == 1 ? b : a);
        }
        const DWORD filter = i % 2 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        r.dev->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        r.dev->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        const D3DCOLOR c = 0x40000000u * std::uint32_t(1 + i % 3) | (std::uint32_t(rng()) & 0xFFFFFF);
        const float x = pos(rng), y = pos(rng) * 0.5f, s = i % 10 == 0 ? 300.0f : size(rng), z = unit(rng);
        if (i % 2)
        {
            r.Quad(x, y, x + s, y + s * 0.6f, c, z, s / 64, s / 64);
        }
        else
        {
            // A rotated quad, the texture wrapping.
            const float t = turn(rng), co = std::cos(t) * s * 0.5f, si = std::sin(t) * s * 0.5f;
            const RhwVertex q[4] = {{x - co + si, y - si - co, z, 1, c, -0.2f, -0.3f},
                                    {x + co + si, y + si - co, z, 1, c, 1.6f, -0.3f},
                                    {x - co - si, y - si + co, z, 1, c, -0.2f, 1.4f},
                                    {x + co - si, y + si + co, z, 1, c, 1.6f, 1.4f}};
            r.dev->SetFVF(kRhwFvf);
            EXPECT_EQ(D3D_OK, r.dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(RhwVertex)));
        }
        if (i == 60)
        {
            // The texture changes under the queue: the draws before see the old texels.
            D3DLOCKED_RECT locked;
            EXPECT_EQ(D3D_OK, a->LockRect(0, &locked, nullptr, 0));
            for (int row = 0; row < 64; row += 2)
                std::fill_n(reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                             row * locked.Pitch),
                            64, 0x80FF8000u);
            a->UnlockRect(0);
        }
        if (oneAtATime)
            Rig::At(*r.Back(), 0, 0);
    }
    r.dev->SetTexture(0, nullptr);
    Surface* z = nullptr;
    r.dev->GetDepthStencilSurface(&z);
    depth.clear();
    for (UINT y = 0; y < z->Height(); ++y)
        depth.insert(depth.end(), z->DepthRow(y), z->DepthRow(y) + z->Width());
    z->Release();
    std::vector<std::uint32_t> out(std::size_t(kW) * kH);
    for (UINT y = 0; y < kH; ++y)
        ReadRow(r.Back()->Format(), r.Back()->Row(y), out.data() + std::size_t(y) * kW, kW);
    return out;
}

TEST(DrawQueueTest, QueuedDrawsGiveThePixelsOfOneDrawAtATimeOnEveryThreadCount)
{
    std::vector<std::uint32_t> depthOne;
    const std::vector<std::uint32_t> one = ManyDraws(1, true, depthOne);
    std::vector<std::uint32_t> sorted = one;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_GT(std::unique(sorted.begin(), sorted.end()) - sorted.begin(), 2000);
    for (const unsigned workers : {1u, 2u, 4u})
    {
        for (const bool oneAtATime : {false, true})
        {
            std::vector<std::uint32_t> depth;
            EXPECT_EQ(one, ManyDraws(workers, oneAtATime, depth))
                << workers << " threads, " << (oneAtATime ? "one at a time" : "queued");
            EXPECT_EQ(depthOne, depth) << workers << " threads";
        }
    }
}

// One draw of more triangles than the queue holds is shaded in two parts, the first while the draw is
// still being taken: every triangle lands once, in order (the blend shows any change of order), the
// same as the triangles drawn a thousand at a time with each thousand shaded before the next.
std::vector<std::uint32_t> ManyTriangles(unsigned workers, bool inOneDraw)
{
    Rig r(workers);
    r.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    r.dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    r.dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    r.dev->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> px(-4.0f, float(kW)), py(-4.0f, float(kH)), side(3.0f, 14.0f);
    std::vector<RhwVertex> tris;
    constexpr int kTriangles = 20000;
    for (int t = 0; t < kTriangles; ++t)
    {
        const float x = px(rng), y = py(rng), w = side(rng), h = side(rng);
        const D3DCOLOR c = 0x60000000u | (std::uint32_t(rng()) & 0xFFFFFF);
        tris.push_back({x, y, 0, 1, c, 0, 0});
        tris.push_back({x + w, y + h * 0.3f, 0, 1, c, 0, 0});
        tris.push_back({x + w * 0.2f, y + h, 0, 1, c, 0, 0});
    }
    r.dev->SetFVF(kRhwFvf);
    if (inOneDraw)
    {
        EXPECT_EQ(D3D_OK,
                  r.dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, kTriangles, tris.data(), sizeof(RhwVertex)));
    }
    else
    {
        for (int t = 0; t < kTriangles; t += 1000)
        {
            EXPECT_EQ(D3D_OK, r.dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1000, tris.data() + 3 * t,
                                                     sizeof(RhwVertex)));
            Rig::At(*r.Back(), 0, 0);
        }
    }
    std::vector<std::uint32_t> out(std::size_t(kW) * kH);
    for (UINT y = 0; y < kH; ++y)
        ReadRow(r.Back()->Format(), r.Back()->Row(y), out.data() + std::size_t(y) * kW, kW);
    return out;
}

TEST(DrawQueueTest, ADrawLongerThanTheQueueGivesThePixelsOfItsPartsDrawnInTurn)
{
    const std::vector<std::uint32_t> parts = ManyTriangles(1, false);
    for (const unsigned workers : {1u, 4u})
    {
        EXPECT_EQ(parts, ManyTriangles(workers, true)) << workers << " threads, one draw";
        EXPECT_EQ(parts, ManyTriangles(workers, false)) << workers << " threads, in parts";
    }
}

} // namespace
} // namespace d3d9test
