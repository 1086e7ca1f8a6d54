// Perspective-mapped textured triangles over one diffuse colour have their chunks shaded up to the blend
// in one pass (depth test, 1/w, both stages' samples and the combiner in registers). Its pixels and
// depth values must be those of the general path bit for bit: two-stage setups (the tone model's among
// them) and single stages, a stage reading no texture, every blend of the table, both filters, address
// modes, texture sizes and formats, target formats, every depth comparison with and without writes,
// depth surfaces narrower than the target, strong and mild perspective, and rows split between four
// shading threads' bands.

#include "DeviceFixture.h"

#include "platform/d3d9/PixelFormat.h"
#include "platform/d3d9/PixelPipeline.h"
#include "platform/d3d9/Surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
using namespace platform::d3d9;

constexpr int kW = 300, kH = 90;

constexpr StageSetup kOff{D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT,
                          D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT};

// Stage pairs and how many are active.
struct Stages
{
    StageSetup first, second;
    int active;
};

const Stages kStageTable[] = {
    // The tone model: the model's texture by the diffuse colour, then the tone ramp over it.
    {{D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
     {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT},
     2},
    // A sprite (passed through under a white diffuse colour).
    {{D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE}, kOff, 1},
    {{D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
     {D3DTOP_SUBTRACT, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_ADD, D3DTA_CURRENT, D3DTA_TEXTURE},
     2},
    {{D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE},
     {D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SUBTRACT, D3DTA_DIFFUSE, D3DTA_TEXTURE},
     2},
    // The first stage reads only the diffuse colour; the second the texture.
    {{D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE},
     {D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT},
     2},
    {{D3DTOP_SUBTRACT, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE}, kOff, 1},
};

const DWORD kModes[] = {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP, D3DTADDRESS_MIRROR};
const D3DFORMAT kTargets[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};

struct Picture
{
    int width = 0, height = 0;
    std::uint32_t alphaOr = 0;
    std::vector<std::uint32_t> texels;
    TextureView View() const
    {
        return TextureView{texels.data(), std::size_t(width), alphaOr, width, height};
    }
};

// One drawing: the states, the triangle and the target it goes to.
struct Drawing
{
    PixelState state;
    Triangle tri;
    D3DFORMAT target = D3DFMT_A8R8G8B8;
    UINT depthWidth = 0; // 0: no depth surface
    D3DFORMAT depthFormat = D3DFMT_D16;
    // The stored depths in blocks of near and far values (earlier surfaces in front of some runs of
    // pixels) instead of random ones.
    bool blocks = false;
    bool perspective = true;
};

// The target's bytes, then the depth values, after shading the triangle over the same random start,
// with the perspective pass and the lean row loops or without; with bands above 1, as that many shading
// threads draw it, one band index after the other.
std::vector<std::uint8_t> Shade(const Drawing& d, bool pass, bool lean, int bands, int bandHeight)
{
    Surface* target = new Surface(kW, kH, d.target, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, true);
    std::mt19937 rng(5);
    for (UINT y = 0; y < kH; ++y)
        for (std::size_t i = 0; i < target->Pitch(); ++i)
            target->Row(y)[i] = std::uint8_t(rng());
    Surface* depth = nullptr;
    if (d.depthWidth > 0)
    {
        depth = new Surface(d.depthWidth, kH, d.depthFormat, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false);
        for (UINT y = 0; y < kH; ++y)
            for (UINT x = 0; x < d.depthWidth; ++x)
                depth->DepthRow(y)[x] =
                    d.blocks ? ((x / 11 + y / 3) % 2 ? depth->DepthMax() / 3 : depth->DepthMax())
                             : std::uint32_t(rng()) & depth->DepthMax();
    }
    PixelState ps = d.state;
    ps.perspectivePass = pass;
    ps.leanRows = lean;
    for (int b = 0; b < bands; ++b)
        ShadeTriangle(d.tri, d.perspective, ps, *target, depth, RowBands{bandHeight, bands, b});
    std::vector<std::uint8_t> out;
    for (UINT y = 0; y < kH; ++y)
        out.insert(out.end(), target->Row(y), target->Row(y) + target->Pitch());
    target->Release();
    if (depth)
    {
        for (UINT y = 0; y < kH; ++y)
        {
            const auto* row = reinterpret_cast<const std::uint8_t*>(depth->DepthRow(y));
            out.insert(out.end(), row, row + d.depthWidth * sizeof(std::uint32_t));
        }
        depth->Release();
    }
    return out;
}

// The new paths on one thread (with and without the lean row loops) and split between four threads'
// bands against the general path.
void ExpectSame(const Drawing& d, int trial)
{
    const std::vector<std::uint8_t> general = Shade(d, false, false, 1, 1);
    const std::size_t colourBytes = std::size_t(kW) * kH * BytesPerPixel(d.target);
    struct Way
    {
        bool lean;
        int bands, bandHeight;
    };
    for (const Way& way : {Way{true, 1, 1}, Way{false, 1, 1}, Way{true, 4, 1}, Way{true, 4, 7}})
    {
        const std::vector<std::uint8_t> other = Shade(d, true, way.lean, way.bands, way.bandHeight);
        ASSERT_EQ(general.size(), other.size());
        for (std::size_t i = 0; i < general.size(); ++i)
            ASSERT_EQ(int(general[i]), int(other[i]))
                << "trial " << trial << (way.lean ? ", lean rows" : "") << ", " << way.bands << " bands of "
                << way.bandHeight << ": " << (i < colourBytes ? "colour" : "depth") << " byte " << i;
    }
}

class PerspectivePassTest : public ::testing::Test
{
protected:
    std::mt19937 m_Rng{41};
    std::uniform_real_distribution<float> m_Unit{0.0f, 1.0f};

    Picture MakePicture()
    {
        const int sizes[][2] = {{64, 64}, {37, 23}, {256, 16}, {1, 1}, {8, 128}};
        const auto& size = sizes[m_Rng() % std::size(sizes)];
        Picture p{size[0], size[1], (m_Rng() & 1) ? 0xFF000000u : 0u, {}};
        p.texels.resize(std::size_t(p.width) * std::size_t(p.height));
        for (std::uint32_t& t : p.texels)
            t = std::uint32_t(m_Rng());
        return p;
    }

    SamplerSetup MakeSampler()
    {
        return SamplerSetup{(m_Rng() % 4) != 0, kModes[m_Rng() % std::size(kModes)],
                            kModes[m_Rng() % std::size(kModes)]};
    }

    // A triangle whose vertices have their own w (from nearly level to steeply receding), texture
    // coordinates mostly inside the texture (sometimes far across its edges) and one diffuse colour.
    bool MakeTriangle(Triangle& tri, std::uint32_t diffuse, float maxW, float reach, float scale)
    {
        ScreenVertex v[3];
        for (ScreenVertex& p : v)
        {
            p = ScreenVertex{};
            p.x = m_Unit(m_Rng) * scale - 20;
            p.y = m_Unit(m_Rng) * (kH + 40) - 20;
            p.z = m_Unit(m_Rng) * 1.4f - 0.2f;
            const float w = 1.0f + m_Unit(m_Rng) * (maxW - 1.0f);
            p.invW = 1.0f / w;
            for (int k = kAttrTex0; k < kAttrTex1 + 2; ++k)
                p.a[k] = (m_Unit(m_Rng) * reach - (reach - 1) / 2) * p.invW;
        }
        if (!SetupTriangle(v[0], v[1], v[2], D3DCULL_NONE, kAttrTex1 + 2, PixelRect{0, 0, kW, kH}, tri, true))
            return false;
        tri.flatDiffuse = true;
        tri.diffuse[0] = float((diffuse >> 16) & 255);
        tri.diffuse[1] = float((diffuse >> 8) & 255);
        tri.diffuse[2] = float(diffuse & 255);
        tri.diffuse[3] = float(diffuse >> 24);
        return true;
    }
};

TEST_F(PerspectivePassTest, TrianglesEqualTheGeneralPath)
{
    const std::uint32_t diffuses[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0xC0408020u, 0x00FFFFFFu, 0xFF8090A0u};
    int trial = 0;
    for (const BlendSetup& b : d3d9test::kBlendTable)
        for (const Stages& stages : kStageTable)
            for (int k = 0; k < 4; ++k, ++trial)
            {
                const Picture first = MakePicture(), second = MakePicture();
                Drawing d;
                d.state.blend = b;
                d.state.stages[0] = stages.first;
                d.state.stages[1] = stages.second;
                d.state.activeStages = stages.active;
                d.state.textures[0] = first.View();
                // Now and then the second stage has no texture bound: it reads white.
                if (m_Rng() % 5 != 0)
                    d.state.textures[1] = second.View();
                for (int s = 0; s < kCombinerStages; ++s)
                    d.state.magnify[s] = d.state.minify[s] = MakeSampler();
                d.target = kTargets[trial % std::size(kTargets)];
                // Every other triangle depth tested, every comparison in turn.
                if (k % 2 == 1)
                {
                    d.state.zEnable = true;
                    d.state.zWrite = (m_Rng() & 1) != 0;
                    d.state.zFunc = D3DCMP_NEVER + DWORD(trial / 2 % 8);
                    const UINT widths[] = {kW, kW, 137, 8};
                    d.depthWidth = widths[m_Rng() % std::size(widths)];
                    d.depthFormat = (m_Rng() & 1) ? D3DFMT_D24X8 : D3DFMT_D16;
                }
                // Wide triangles (spans cut into chunks) and small ones; steep and mild perspective.
                const float maxW = k == 2 ? 1.05f : 8.0f, reach = k == 3 ? 3.0f : 1.2f,
                            scale = k == 0 ? 40.0f : 420.0f;
                if (!MakeTriangle(d.tri, diffuses[m_Rng() % std::size(diffuses)], maxW, reach, scale))
                    continue;
                ExpectSame(d, trial);
            }
}

TEST_F(PerspectivePassTest, ToneModelStatesOverDepthEqualTheGeneralPath)
{
    // The tone model's draw: its two stages, the normal blend, depth tested (less-equal, written) over
    // the depths of earlier triangles, so that whole groups of pixels are hidden and others not; with
    // the samplers both filtering and both not, clamped and wrapped.
    int trial = 0;
    for (const bool linear : {true, false})
        for (const DWORD mode : {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP})
            for (int k = 0; k < 6; ++k, ++trial)
            {
                const Picture model = MakePicture(), ramp = MakePicture();
                Drawing d;
                d.state.blend = d3d9test::kBlendTable[0];
                d.state.stages[0] = kStageTable[0].first;
                d.state.stages[1] = kStageTable[0].second;
                d.state.activeStages = 2;
                d.state.textures[0] = model.View();
                d.state.textures[1] = ramp.View();
                for (int s = 0; s < kCombinerStages; ++s)
                    d.state.magnify[s] = d.state.minify[s] = SamplerSetup{linear, mode, mode};
                d.state.zEnable = true;
                d.state.zWrite = true;
                d.state.zFunc = D3DCMP_LESSEQUAL;
                d.target = kTargets[k % 2];
                d.depthWidth = kW;
                d.depthFormat = D3DFMT_D24X8;
                d.blocks = true;
                if (!MakeTriangle(d.tri, 0xFFFFFFFFu, 4.0f, 1.0f, 420.0f))
                    continue;
                ExpectSame(d, trial);
            }
}

TEST_F(PerspectivePassTest, OneColourTrianglesEqualTheGeneralPath)
{
    // No texture read: one colour over the triangle, perspective or not, in every blend, with every depth
    // comparison with and without writes, and depth surfaces narrower than the target.
    const std::uint32_t colours[] = {0xFF000000u, 0x80FF8040u, 0x00FFFFFFu, 0xFFFFFFFFu};
    const StageSetup diffuseOnly{D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE,
                                 D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE};
    int trial = 0;
    for (const BlendSetup& b : d3d9test::kBlendTable)
        for (int k = 0; k < 8; ++k, ++trial)
        {
            Drawing d;
            d.state.blend = b;
            d.state.stages[0] = diffuseOnly;
            d.state.stages[1] = kOff;
            d.state.activeStages = 1;
            d.target = kTargets[trial % std::size(kTargets)];
            d.perspective = (k & 1) != 0;
            if (k % 4 != 0)
            {
                d.state.zEnable = true;
                d.state.zWrite = (m_Rng() & 1) != 0;
                d.state.zFunc = D3DCMP_NEVER + DWORD(m_Rng() % 8);
                const UINT widths[] = {kW, kW, 137};
                d.depthWidth = widths[m_Rng() % std::size(widths)];
                d.depthFormat = (m_Rng() & 1) ? D3DFMT_D24X8 : D3DFMT_D16;
                d.blocks = (k & 2) != 0;
            }
            if (!MakeTriangle(d.tri, colours[m_Rng() % std::size(colours)], d.perspective ? 6.0f : 1.0f, 1.0f,
                              k < 2 ? 30.0f : 420.0f))
                continue;
            ExpectSame(d, trial);
        }
}

} // namespace
