// Triangles of one texture stage over a constant diffuse colour are shaded a span at a time in one
// pass where the processor allows it. Its pixels must be those of the general path bit for bit: every
// blend the engine sets (and one the pass leaves to the general path), a table of stage operations,
// both filters, address modes, texture sizes and formats, target formats, spans long enough to be
// cut into chunks and short ones, triangles reaching out of the target and of the texture, rectangles
// mapped one texel per pixel, and triangles mapped so nearly so that their spans read texels in place.

#include "DeviceFixture.h"

#include "platform/d3d9/PixelFormat.h"
#include "platform/d3d9/PixelPipeline.h"
#include "platform/d3d9/Surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using namespace platform::d3d9;

constexpr int kW = 300, kH = 90;

const StageSetup kStages[] = {
    {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
    {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
    {D3DTOP_ADD, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TEXTURE},
    {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
    {D3DTOP_SUBTRACT, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE},
    {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE},
    {D3DTOP_SELECTARG2, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_ADD, D3DTA_CURRENT, D3DTA_TEXTURE},
    {D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
    {D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE},
};

const DWORD kModes[] = {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP, D3DTADDRESS_MIRROR};

struct Texels
{
    int width, height;
    std::uint32_t alphaOr;
    std::vector<std::uint32_t> data;
};

// Smooth enough that filtering matters, with alpha running through every value.
Texels MakeTexels(std::mt19937& rng, int w, int h, std::uint32_t alphaOr)
{
    Texels t{w, h, alphaOr, std::vector<std::uint32_t>(std::size_t(w) * std::size_t(h))};
    for (std::uint32_t& p : t.data)
        p = std::uint32_t(rng());
    return t;
}

ScreenVertex Vertex(float x, float y, std::uint32_t diffuse, float u, float v)
{
    return d3d9test::MakeScreenVertex(x, y, diffuse, u, v);
}

class OneStagePassTest : public ::testing::TestWithParam<D3DFORMAT>
{
protected:
    // The target's pixels after the triangle, shaded with or without the one-pass shader, over the
    // same starting pixels.
    // With depthWidth above 0 the triangle is depth tested against a surface of that width (narrower
    // than the target leaves the pixels beyond it untested) holding the same random depths each time;
    // its values follow the pixels.
    std::vector<std::uint8_t> Shade(const Triangle& tri, PixelState ps, bool onePass, UINT depthWidth = 0,
                                    D3DFORMAT depthFormat = D3DFMT_D16)
    {
        Surface* target = new Surface(kW, kH, GetParam(), D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, true);
        std::mt19937 rng(3);
        for (UINT y = 0; y < kH; ++y)
        {
            std::uint8_t* row = target->Row(y);
            for (std::size_t i = 0; i < target->Pitch(); ++i)
                row[i] = std::uint8_t(rng());
        }
        ps.onePass = onePass;
        Surface* depth = nullptr;
        if (depthWidth > 0)
        {
            depth = new Surface(depthWidth, kH, depthFormat, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false);
            for (UINT y = 0; y < kH; ++y)
                for (UINT x = 0; x < depthWidth; ++x)
                    depth->DepthRow(y)[x] = std::uint32_t(rng()) & depth->DepthMax();
        }
        ShadeTriangle(tri, false, ps, *target, depth);
        std::vector<std::uint8_t> out(target->Pitch() * kH);
        for (UINT y = 0; y < kH; ++y)
            std::memcpy(out.data() + y * target->Pitch(), target->Row(y), target->Pitch());
        target->Release();
        if (depth)
        {
            const std::size_t at = out.size(), rowBytes = depthWidth * sizeof(std::uint32_t);
            out.resize(at + rowBytes * kH);
            for (UINT y = 0; y < kH; ++y)
                std::memcpy(out.data() + at + y * rowBytes, depth->DepthRow(y), rowBytes);
            depth->Release();
        }
        return out;
    }

    void ExpectSame(const Triangle& tri, const PixelState& ps, const char* what, int trial,
                    UINT depthWidth = 0, D3DFORMAT depthFormat = D3DFMT_D16)
    {
        const std::vector<std::uint8_t> general = Shade(tri, ps, false, depthWidth, depthFormat),
                                        one = Shade(tri, ps, true, depthWidth, depthFormat);
        ASSERT_EQ(general.size(), one.size());
        const std::size_t colourBytes = std::size_t(kW) * kH * BytesPerPixel(GetParam());
        for (std::size_t i = 0; i < general.size(); ++i)
            ASSERT_EQ(int(general[i]), int(one[i]))
                << what << " trial " << trial << ": " << (i < colourBytes ? "colour" : "depth") << " byte "
                << i;
    }
};

PixelState State(const BlendSetup& b, const StageSetup& stage, const Texels& t, const SamplerSetup& s)
{
    PixelState ps;
    ps.blend = b;
    ps.stages[0] = stage;
    ps.stages[1] = StageSetup{};
    ps.activeStages = 1;
    ps.textures[0] = TextureView{t.data.data(), std::size_t(t.width), t.alphaOr, t.width, t.height};
    ps.magnify[0] = ps.minify[0] = s;
    return ps;
}

TEST_P(OneStagePassTest, TrianglesEqualTheGeneralPath)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const std::uint32_t diffuses[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x60FFFFFFu, 0xC0408020u, 0x00FFFFFFu};
    const int sizes[][2] = {{64, 64}, {37, 23}, {256, 8}, {1, 1}};
    int trial = 0;
    for (const BlendSetup& b : d3d9test::kBlendTable)
        for (const StageSetup& stage : kStages)
            for (int k = 0; k < 4; ++k, ++trial)
            {
                const auto& size = sizes[rng() % std::size(sizes)];
                const Texels t = MakeTexels(rng, size[0], size[1], (rng() & 1) ? 0xFF000000u : 0);
                const SamplerSetup s{(rng() & 3) != 0, kModes[rng() % std::size(kModes)],
                                     kModes[rng() % std::size(kModes)]};
                const std::uint32_t diffuse = diffuses[rng() % std::size(diffuses)];
                const PixelState ps = State(b, stage, t, s);
                // Wide triangles (spans cut into chunks), small ones, some reaching out of the target;
                // coordinates mostly inside the texture, sometimes far across its edges.
                const float reach = k == 3 ? 3.0f : 1.2f, scale = k == 1 ? 30.0f : 400.0f;
                ScreenVertex v[3];
                for (ScreenVertex& p : v)
                    p = Vertex(unit(rng) * scale * (kW / 300.0f) - 20, unit(rng) * (kH + 40) - 20, diffuse,
                               unit(rng) * reach - (reach - 1) / 2, unit(rng) * reach - (reach - 1) / 2);
                if (k == 2)
                {
                    // Along texel rows: v constant over each row.
                    v[1].a[kAttrTex0 + 1] = v[0].a[kAttrTex0 + 1] + (v[1].y - v[0].y) * 0.01f;
                    v[2].a[kAttrTex0 + 1] = v[0].a[kAttrTex0 + 1] + (v[2].y - v[0].y) * 0.01f;
                }
                Triangle tri;
                if (!SetupTriangle(v[0], v[1], v[2], D3DCULL_NONE, kAttrTex0 + 2, PixelRect{0, 0, kW, kH},
                                   tri))
                    continue;
                ExpectSame(tri, ps, "triangle", trial);
            }
}

TEST_P(OneStagePassTest, TexelPerPixelRectanglesEqualTheGeneralPath)
{
    // Rectangles whose pixel centres land on texel centres, some shifted so that their rows leave the
    // texture (addressed, not read in place), in every blend.
    std::mt19937 rng(23);
    const Texels t = MakeTexels(rng, 64, 32, 0);
    const Texels opaque = MakeTexels(rng, 64, 32, 0xFF000000u);
    int trial = 0;
    for (const BlendSetup& b : d3d9test::kBlendTable)
        for (const int shift : {0, 3, -9, 40})
        {
            const StageSetup& stage = kStages[std::size_t(trial) % std::size(kStages)];
            const Texels& tex = ((trial >> 2) & 1) ? opaque : t;
            const PixelState ps = State(
                b, stage, tex, SamplerSetup{((trial >> 3) & 1) != 0, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP});
            const float x0 = 3.0f + float(trial % 7), y0 = 2.0f, w = 61.0f, h = 40.0f;
            // u at pixel x is (x - x0 + shift + 0.5) / 64: texel x - x0 + shift.
            auto corner = [&](float x, float y)
            {
                return Vertex(x - 0.5f, y - 0.5f, 0xA0FFC080u, (x - x0 + float(shift)) / 64.0f,
                              (y - y0 + float(shift)) / 32.0f);
            };
            const ScreenVertex a = corner(x0, y0), c = corner(x0 + w, y0), d = corner(x0, y0 + h),
                               e = corner(x0 + w, y0 + h);
            Triangle tri;
            ASSERT_TRUE(
                SetupRectangle(a, c, d, e, D3DCULL_NONE, kAttrTex0 + 2, PixelRect{0, 0, kW, kH}, tri));
            ASSERT_TRUE(IsExactMapping(tri, ps)) << "not mapped one texel per pixel, trial " << trial;
            ExpectSame(tri, ps, "rectangle", trial);
            ++trial;
        }
}

TEST_P(OneStagePassTest, TrianglesMappedNearlyTexelPerPixelEqualTheGeneralPath)
{
    // Triangles with corners off the pixel grid whose texture coordinates put pixel centres on texel centres
    // (or a fraction of a texel off them), worked out in floats, so that their planes come out a hair off one
    // texel a pixel: where each span's fixed-point steps still land on the texels, the texels are read in
    // place. Shifts move rows out of the texture; both filters, every blend.
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const Texels t = MakeTexels(rng, 64, 32, 0);
    const Texels opaque = MakeTexels(rng, 64, 32, 0xFF000000u);
    const float fractions[] = {0.0f, 0.3f, 0.001f, -0.5f};
    const int shifts[] = {0, 2, -9, 40};
    int trial = 0, hairOff = 0;
    for (const BlendSetup& b : d3d9test::kBlendTable)
        for (const float fraction : fractions)
            for (int k = 0; k < 3; ++k, ++trial)
            {
                const StageSetup& stage = kStages[rng() % std::size(kStages)];
                const Texels& tex = (rng() & 1) ? opaque : t;
                const SamplerSetup s{(rng() & 1) != 0, kModes[rng() % std::size(kModes)],
                                     kModes[rng() % std::size(kModes)]};
                const PixelState ps = State(b, stage, tex, s);
                const float shift = float(shifts[rng() % std::size(shifts)]) + fraction;
                ScreenVertex v[3];
                for (ScreenVertex& p : v)
                {
                    // Corners on a sixteenth of a pixel, as sprites' and polygons' corners lie.
                    const float x = std::floor(unit(rng) * (kW + 40) * 16) / 16 - 20,
                                y = std::floor(unit(rng) * (kH + 40) * 16) / 16 - 20;
                    p = Vertex(x, y, 0xC0FFFFFFu, (x + 0.5f + shift) / 64.0f, (y + 0.5f + shift) / 32.0f);
                }
                Triangle tri;
                if (!SetupTriangle(v[0], v[1], v[2], D3DCULL_NONE, kAttrTex0 + 2, PixelRect{0, 0, kW, kH},
                                   tri))
                    continue;
                // The case this is about: steps of one texel a pixel where the mapping is not exact.
                const Plane& u = tri.a[kAttrTex0];
                const Plane& pv = tri.a[kAttrTex0 + 1];
                AffineSteps steps;
                if (!IsExactMapping(tri, ps) &&
                    AffineSpanSteps(s, u.At(0, tri.minY) * 64.0, u.dx * 64.0, pv.At(0, tri.minY) * 32.0,
                                    pv.dx * 32.0, 8, steps) &&
                    steps.dsu == 65536 && steps.dsv == 0)
                    ++hairOff;
                ExpectSame(tri, ps, "nearly texel-per-pixel triangle", trial);
            }
    EXPECT_GT(hairOff, trial / 2);
}

TEST_P(OneStagePassTest, DepthTestedTrianglesEqualTheGeneralPath)
{
    // Triangles whose depth runs across the stored random depths (some beyond 0..1), every comparison,
    // with and without depth writes, both depth formats, and depth surfaces narrower than the target.
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const UINT widths[] = {kW, kW, 137, 8};
    int trial = 0;
    for (const BlendSetup& b : d3d9test::kBlendTable)
        for (DWORD func = D3DCMP_NEVER; func <= D3DCMP_ALWAYS; ++func, ++trial)
        {
            const StageSetup& stage = kStages[rng() % std::size(kStages)];
            const Texels t = MakeTexels(rng, 64, 32, (rng() & 1) ? 0xFF000000u : 0);
            const SamplerSetup s{(rng() & 1) != 0, kModes[rng() % std::size(kModes)], D3DTADDRESS_CLAMP};
            PixelState ps = State(b, stage, t, s);
            ps.zEnable = true;
            ps.zWrite = (rng() & 1) != 0;
            ps.zFunc = func;
            // Half the triangles map one texel per pixel (the texels read in place).
            const bool direct = (trial & 1) != 0;
            ScreenVertex v[3];
            for (ScreenVertex& p : v)
            {
                // Whole-pixel corners keep the planes' steps exactly one texel a pixel.
                float x = unit(rng) * (kW + 40) - 20, y = unit(rng) * (kH + 40) - 20;
                if (direct)
                    x = std::floor(x), y = std::floor(y);
                p = direct ? Vertex(x, y, 0xC0FFFFFFu, (x + 0.5f) / 64.0f, (y + 0.5f) / 32.0f)
                           : Vertex(x, y, 0xC0FFFFFFu, unit(rng) * 1.4f - 0.2f, unit(rng) * 1.4f - 0.2f);
                p.z = unit(rng) * 1.4f - 0.2f;
            }
            Triangle tri;
            if (!SetupTriangle(v[0], v[1], v[2], D3DCULL_NONE, kAttrTex0 + 2, PixelRect{0, 0, kW, kH}, tri))
                continue;
            ExpectSame(tri, ps, "depth-tested triangle", trial, widths[rng() % std::size(widths)],
                       (trial & 2) ? D3DFMT_D24X8 : D3DFMT_D16);
        }
}

TEST_P(OneStagePassTest, FadedOpaqueTexturesEqualTheGeneralPath)
{
    // A texture without alpha multiplied by a diffuse colour white but for its alpha (a picture faded
    // in or out, a feedback pass): every such alpha from clear to opaque, in every blend, both filters,
    // wide and small triangles, with and without a depth test; the same diffuse colours over a texture
    // with alpha, which takes the general multiply.
    std::mt19937 rng(43);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const std::uint32_t alphas[] = {0x00, 0x01, 0x60, 0x7F, 0x80, 0xFE, 0xFF};
    int trial = 0;
    for (const BlendSetup& b : d3d9test::kBlendTable)
        for (const std::uint32_t alpha : alphas)
            for (int k = 0; k < 3; ++k, ++trial)
            {
                const Texels t = MakeTexels(rng, 64, 64, k == 2 ? 0 : 0xFF000000u);
                const SamplerSetup s{(trial & 1) == 0, kModes[rng() % std::size(kModes)], D3DTADDRESS_CLAMP};
                PixelState ps = State(b, kStages[0], t, s);
                const float scale = k == 1 ? 30.0f : 400.0f;
                ScreenVertex v[3];
                for (ScreenVertex& p : v)
                    p = Vertex(unit(rng) * scale - 20, unit(rng) * (kH + 40) - 20, alpha << 24 | 0xFFFFFFu,
                               unit(rng) * 1.2f - 0.1f, unit(rng) * 1.2f - 0.1f);
                Triangle tri;
                if (!SetupTriangle(v[0], v[1], v[2], D3DCULL_NONE, kAttrTex0 + 2, PixelRect{0, 0, kW, kH},
                                   tri))
                    continue;
                ExpectSame(tri, ps, "faded triangle", trial);
                ps.zEnable = true;
                ps.zFunc = D3DCMP_LESS;
                ExpectSame(tri, ps, "faded depth-tested triangle", trial, kW);
            }
}

TEST_P(OneStagePassTest, TrianglesNearTheSteppingLimitEqualTheGeneralPath)
{
    // Coordinates thousands of texels out, some spans inside the range fixed-point stepping covers
    // (8192 texels) and some beyond it (sampled per pixel), others all inside or all beyond: wrapped
    // and mirrored textures, both filters, every blend.
    std::mt19937 rng(47);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float centres[] = {8150.0f, -8180.0f, 7000.0f, 9000.0f};
    int trial = 0;
    for (const BlendSetup& b : d3d9test::kBlendTable)
        for (const float centre : centres)
        {
            const Texels t = MakeTexels(rng, 32, 16, (trial & 1) ? 0xFF000000u : 0);
            const SamplerSetup s{(trial & 2) == 0, (trial & 4) ? D3DTADDRESS_MIRROR : D3DTADDRESS_WRAP,
                                 D3DTADDRESS_WRAP};
            const PixelState ps = State(b, kStages[trial % std::size(kStages)], t, s);
            ScreenVertex v[3];
            for (ScreenVertex& p : v)
            {
                const float x = unit(rng) * (kW + 40) - 20, y = unit(rng) * (kH + 40) - 20;
                // u runs about 100 texels either side of the centre over the target, v stays near 0.
                p = Vertex(x, y, 0xA0FFFFFFu, (centre + (x - kW / 2.0f) * 0.7f) / 32.0f, y / 16.0f);
            }
            Triangle tri;
            if (SetupTriangle(v[0], v[1], v[2], D3DCULL_NONE, kAttrTex0 + 2, PixelRect{0, 0, kW, kH}, tri))
                ExpectSame(tri, ps, "triangle near the stepping limit", trial);
            ++trial;
        }
}

TEST_P(OneStagePassTest, RectanglesScaledAlongTexelRowsEqualTheGeneralPath)
{
    // Axis-aligned rectangles, so that every span runs along one texel row, scaled by the factors the
    // full-screen filters use and those around the limits of the row paths (a texel a pixel, 255/256
    // and two texels a pixel): magnified, about 1:1, shrunk to a half and past it. Random fractional
    // offsets, spans long and short, some reaching past the texture's edges; both filters, every
    // blend, opaque and translucent textures faded or not.
    std::mt19937 rng(53);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const Texels t = MakeTexels(rng, 640, 40, 0);
    const Texels opaque = MakeTexels(rng, 640, 40, 0xFF000000u);
    // Texels a pixel along the rows.
    const float steps[] = {0.5f,  0.98f, 65280.0f / 65536.0f, 1.0f / 1.02f, 1.02f, 1.5f, 1.99f, 2.0f,
                           2.01f, 3.0f};
    const std::uint32_t diffuses[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x60FFFFFFu, 0xC0408020u};
    int trial = 0;
    for (const BlendSetup& b : d3d9test::kBlendTable)
        for (const float step : steps)
            for (int k = 0; k < 2; ++k, ++trial)
            {
                const Texels& tex = (rng() & 1) ? opaque : t;
                const SamplerSetup s{(rng() & 3) != 0, kModes[rng() % std::size(kModes)],
                                     kModes[rng() % std::size(kModes)]};
                const PixelState ps = State(b, kStages[rng() % 2], tex, s);
                const std::uint32_t diffuse = diffuses[rng() % std::size(diffuses)];
                // Wide rectangles mostly inside the texture, narrow ones anywhere, some across an edge.
                const float w = k == 0 ? std::min(float(kW) - 10.0f, 600.0f / step) * (0.5f + unit(rng) / 2)
                                       : 3.0f + unit(rng) * 30.0f;
                const float h = 5.0f + unit(rng) * 30.0f;
                const float x0 = std::floor(unit(rng) * (kW - w)) + unit(rng), y0 = unit(rng) * (kH - h);
                const float u0 = (trial % 5 == 4 ? -20.0f : 0.0f) + unit(rng) * (640.0f - w * step) * 0.9f;
                const float v0 = unit(rng) * 30.0f, dv = 0.1f + unit(rng);
                auto corner = [&](float x, float y)
                {
                    return Vertex(x - 0.5f, y - 0.5f, diffuse, (u0 + (x - x0) * step) / 640.0f,
                                  (v0 + (y - y0) * dv) / 40.0f);
                };
                const ScreenVertex a = corner(x0, y0), c = corner(x0 + w, y0), d = corner(x0, y0 + h),
                                   e = corner(x0 + w, y0 + h);
                Triangle tri;
                ASSERT_TRUE(
                    SetupRectangle(a, c, d, e, D3DCULL_NONE, kAttrTex0 + 2, PixelRect{0, 0, kW, kH}, tri));
                ExpectSame(tri, ps, "rectangle along rows", trial);
            }
}

TEST(OneStagePassSelfTest, TriangleSampledFromItsOwnTargetIsShadedSpanAfterSpan)
{
    // The texture is the target itself, each row sampled from the rows above it, so every span reads
    // pixels the triangle's earlier spans wrote: the pass must shade them one after another, in order,
    // whether or not it may batch spans (a batch would leave some for later). Wide and narrow triangles, both
    // filters, blends that read the target and that do not.
    const BlendSetup blends[] = {d3d9test::kBlendTable[0], d3d9test::kBlendTable[9],
                                 d3d9test::kBlendTable[6]};
    int trial = 0;
    for (const BlendSetup& b : blends)
        for (const bool linear : {true, false})
            for (const float width : {280.0f, 12.0f})
            {
                std::vector<std::uint32_t> shaded[2];
                for (const bool batch : {false, true})
                {
                    Surface* target =
                        new Surface(kW, kH, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, true);
                    std::mt19937 fill(7);
                    for (UINT y = 0; y < kH; ++y)
                        for (UINT x = 0; x < kW; ++x)
                            reinterpret_cast<std::uint32_t*>(target->Row(y))[x] = std::uint32_t(fill());
                    PixelState ps;
                    ps.blend = b;
                    ps.stages[0] = kStages[0];
                    ps.activeStages = 1;
                    ps.textures[0] = TextureView{reinterpret_cast<const std::uint32_t*>(target->Row(0)),
                                                 target->Pitch() / 4, 0, kW, kH};
                    ps.magnify[0] = ps.minify[0] = SamplerSetup{linear, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP};
                    ps.batchSpans = batch;
                    // Pixel (x, y) samples texel (x + 20, y - 2) or between it and the row below: the
                    // rows above. Spans inside the texture read their texels in place, the others
                    // (wide rows, past its right edge) are sampled: both kinds in one triangle.
                    auto corner = [&](float x, float y) {
                        return Vertex(x, y, 0xE0FFFFFFu, (x + 20.5f) / kW, (y - (linear ? 1.0f : 1.5f)) / kH);
                    };
                    const float x0 = 5.0f + float(trial % 5);
                    const ScreenVertex v0 = corner(x0, 1.0f), v1 = corner(x0 + width, 3.0f),
                                       v2 = corner(x0 + width * 0.5f, kH - 1.0f);
                    Triangle tri;
                    ASSERT_TRUE(
                        SetupTriangle(v0, v1, v2, D3DCULL_NONE, kAttrTex0 + 2, PixelRect{0, 0, kW, kH}, tri));
                    ShadeTriangle(tri, false, ps, *target, nullptr);
                    for (UINT y = 0; y < kH; ++y)
                    {
                        const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(target->Row(y));
                        shaded[batch].insert(shaded[batch].end(), row, row + kW);
                    }
                    target->Release();
                }
                ASSERT_EQ(shaded[0].size(), shaded[1].size());
                for (std::size_t i = 0; i < shaded[0].size(); ++i)
                    ASSERT_EQ(shaded[0][i], shaded[1][i]) << "trial " << trial << " pixel " << i;
                ++trial;
            }
}

INSTANTIATE_TEST_SUITE_P(Targets, OneStagePassTest,
                         ::testing::Values(D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5));

} // namespace
