// While the caller still queues draws, the shading threads shade bands of the target's rows, each band
// only the triangles handed over that reach its rows, and the band height follows the height of the
// first triangles queued. Whatever the bands come out as, every pixel must be the one a single thread
// draws: each case below draws a scene whose first draws have one triangle height and whose later draws
// have others (taller ones that cross many bands, tiny ones, rectangles along the bottom rows, a page
// of small glyph-like quads), blended so that any change of order shows, on 2, 3 and 4 threads, and
// compares it with one thread bit for bit.

#include "DeviceFixture.h"

#include "platform/d3d9/PixelFormat.h"

#include <random>

namespace d3d9test
{
namespace
{
struct BandCase
{
    const char* name;
    UINT width, height;
    // The height of the first draws' cells (the fish-eye-like mesh), and of the later tall triangles.
    float cell, tall;
    DWORD address;
    // Whether the target owes the last frame's pixels (a present before the scene).
    bool owed;
};

const BandCase kBandCases[] = {
    {"20-row cells, wrapped", 320, 240, 20.0f, 150.0f, D3DTADDRESS_WRAP, false},
    {"20-row cells on an owed target", 320, 240, 20.0f, 150.0f, D3DTADDRESS_CLAMP, true},
    {"6-row cells, mirrored, odd height", 256, 97, 6.0f, 60.0f, D3DTADDRESS_MIRROR, true},
    {"45-row cells, tall target", 200, 700, 45.0f, 500.0f, D3DTADDRESS_WRAP, false},
    {"cells lower than the least band", 400, 180, 2.5f, 120.0f, D3DTADDRESS_CLAMP, false},
};

std::vector<std::uint32_t> DrawScene(const BandCase& c, unsigned workers)
{
    vexatest::SoftwareDevice device({c.width, c.height, D3DFMT_X8R8G8B8});
    Device* dev = device.dev;
    dev->SetShadingWorkers(workers);
    std::mt19937 rng(c.width * 131 + c.height);
    auto colour = [&](std::uint32_t alpha) { return (alpha << 24) | (std::uint32_t(rng()) & 0xFFFFFF); };
    if (c.owed)
    {
        // Last frame's pixels, presented: the target then owes them until drawn over.
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, colour(0xFF), 1.0f, 0);
        const D3DRECT rect{3, 5, std::int32_t(c.width / 2), std::int32_t(c.height - 7)};
        dev->Clear(1, &rect, D3DCLEAR_TARGET, colour(0xFF), 1.0f, 0);
        dev->Present(nullptr, nullptr, nullptr, nullptr);
    }
    else
    {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    }
    std::vector<std::uint32_t> texels(64 * 64);
    for (std::uint32_t& t : texels)
        t = std::uint32_t(rng());
    Texture* tex = device.MakeTexture(64, 64, D3DFMT_A8R8G8B8, 64, 64, texels);
    dev->SetTexture(0, tex);
    for (DWORD s : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER})
        dev->SetSamplerState(0, D3DSAMPLERSTATETYPE(s), D3DTEXF_LINEAR);
    dev->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
    dev->SetSamplerState(0, D3DSAMP_ADDRESSV, c.address);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    dev->SetFVF(kRhwFvf);
    dev->BeginScene();

    // A mesh of cells of one height over the whole target, its vertices jittered, one strip a draw
    // (and twice over, so that each band gets triangles from several hand-overs).
    const int columns = 16, strips = int(float(c.height) / c.cell) + 1;
    const float cellW = float(c.width) / float(columns);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f), unit(0.0f, 1.0f);
    std::vector<RhwVertex> mesh;
    for (int r = 0; r <= strips; ++r)
        for (int k = 0; k <= columns; ++k)
            mesh.push_back({k * cellW - 0.5f + jitter(rng) * cellW, r * c.cell - 0.5f + jitter(rng) * c.cell,
                            0, 1, 0xFFFFFFFF, k / 5.0f + jitter(rng), r / 7.0f + jitter(rng)});
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int s = 0; s < strips; ++s)
        {
            std::vector<std::uint16_t> indices;
            for (int k = 0; k <= columns; ++k)
                indices.insert(indices.end(), {std::uint16_t(s * (columns + 1) + k),
                                               std::uint16_t((s + 1) * (columns + 1) + k)});
            for (RhwVertex& v : mesh)
                v.color = colour(0xA0);
            EXPECT_EQ(D3D_OK, dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, UINT(mesh.size()),
                                                          UINT(2 * columns), indices.data(), D3DFMT_INDEX16,
                                                          mesh.data(), sizeof(RhwVertex)));
        }
    }
    // Tall triangles across many bands, and tiny ones, in one draw.
    std::vector<RhwVertex> tris;
    for (int t = 0; t < 60; ++t)
    {
        const bool tiny = t % 2 == 1;
        const float h = tiny ? 3.0f : c.tall, w = tiny ? 4.0f : c.width * 0.4f;
        const float x = unit(rng) * c.width - w * 0.3f, y = unit(rng) * c.height - h * 0.3f;
        const D3DCOLOR col = colour(0x70);
        tris.push_back({x, y, 0, 1, col, unit(rng), unit(rng)});
        tris.push_back({x + w, y + h * unit(rng), 0, 1, col, 2.0f * unit(rng), unit(rng)});
        tris.push_back({x + w * unit(rng), y + h, 0, 1, col, unit(rng), 3.0f * unit(rng)});
    }
    EXPECT_EQ(D3D_OK, dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 60, tris.data(), sizeof(RhwVertex)));
    // Rectangles along the bottom rows (the last band may be lower than the others).
    for (int q = 0; q < 4; ++q)
    {
        const float y0 = float(c.height) - 9.0f + float(q), x0 = float(q * 7);
        const RhwVertex quad[4] = {
            {x0 - 0.5f, y0 - 0.5f, 0, 1, colour(0x90), 0, 0},
            {x0 + c.width * 0.8f - 0.5f, y0 - 0.5f, 0, 1, colour(0x90), 4, 0},
            {x0 - 0.5f, float(c.height) + 1.5f, 0, 1, colour(0x90), 0, 1},
            {x0 + c.width * 0.8f - 0.5f, float(c.height) + 1.5f, 0, 1, colour(0x90), 4, 1}};
        EXPECT_EQ(D3D_OK, dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RhwVertex)));
    }
    // A page of small quads, one draw each, as a text's glyphs come.
    for (int g = 0; g < 150; ++g)
    {
        const float x = float((g * 37) % int(c.width)), y = float((g * 53) % int(c.height));
        const D3DCOLOR col = colour(0xC0);
        const RhwVertex quad[4] = {{x - 0.5f, y - 0.5f, 0, 1, col, 0, 0},
                                   {x + 23.5f, y - 0.5f, 0, 1, col, 0.37f, 0},
                                   {x - 0.5f, y + 23.5f, 0, 1, col, 0, 0.37f},
                                   {x + 23.5f, y + 23.5f, 0, 1, col, 0.37f, 0.37f}};
        EXPECT_EQ(D3D_OK, dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RhwVertex)));
    }
    dev->EndScene();

    Surface* back = nullptr;
    dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    std::vector<std::uint32_t> out(std::size_t(c.width) * c.height);
    for (UINT y = 0; y < c.height; ++y)
        ReadRow(back->Format(), back->Row(y), out.data() + std::size_t(y) * c.width, c.width);
    back->Release();
    return out;
}

TEST(StreamBandsTest, BandsOfEveryHeightGiveTheOneThreadPixels)
{
    for (const BandCase& c : kBandCases)
    {
        const std::vector<std::uint32_t> one = DrawScene(c, 1);
        std::vector<std::uint32_t> sorted = one;
        std::sort(sorted.begin(), sorted.end());
        // The scene draws something everywhere, in many colours.
        EXPECT_GT(std::unique(sorted.begin(), sorted.end()) - sorted.begin(), 1000) << c.name;
        for (const unsigned workers : {2u, 3u, 4u})
            EXPECT_EQ(one, DrawScene(c, workers)) << c.name << ", " << workers << " threads";
    }
}

} // namespace
} // namespace d3d9test
