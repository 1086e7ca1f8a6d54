// A batch of a triangle's spans handed to the one-pass shader at once (short spans are shaded with
// their pixels packed together) must leave every pixel as shading each span alone through the general
// path does: sampling, combining and blending one span after another. Random batches of 1 to 64 spans
// of 1 to 40 pixels, positions near and across the texture's edges, wrapped, clamped and mirrored
// textures, both filters, opaque and translucent textures, passed through, faded and combined stages,
// every blend the pass covers; the pixels around the spans must stay untouched.

#include "DeviceFixture.h"

#include "platform/d3d9/Blender.h"
#include "platform/d3d9/Combiner.h"
#include "platform/d3d9/PixelPipeline.h"
#include "platform/d3d9/Sampler.h"
#include "platform/d3d9/SpanShader.h"
#include "platform/d3d9/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace platform::d3d9;

const StageSetup kModulate{D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
                           D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE};
const StageSetup kOtherStages[] = {
    {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
    {D3DTOP_SUBTRACT, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE},
    {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE},
};
const DWORD kModes[] = {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP, D3DTADDRESS_MIRROR};

constexpr int kRow = 48; // target pixels a row; each span has its own row

struct Batch
{
    std::int32_t dsu, dsv;
    std::vector<int> x, n;
    std::vector<std::int32_t> su, sv;
};

// Positions within a few texels of the texture, often close to an edge; steps from a small fraction
// of a texel to a few texels a pixel, either way, with whole-texel and row-aligned steps among them.
Batch MakeBatch(std::mt19937& rng, int w, int h)
{
    auto pick = [&](std::int32_t span) { return std::int32_t(rng() % std::uint32_t(2 * span + 1)) - span; };
    Batch b;
    switch (rng() % 5)
    {
    case 0:
        b.dsu = 65536 + pick(300), b.dsv = pick(2000);
        break;
    case 1:
        b.dsu = pick(3 * 65536), b.dsv = pick(3 * 65536);
        break;
    case 2:
        b.dsu = pick(20000), b.dsv = 0;
        break;
    case 3:
        b.dsu = 65536, b.dsv = 0;
        break;
    default:
        b.dsu = pick(90000), b.dsv = pick(9000);
        break;
    }
    const int count = 1 + int(rng() % 64);
    for (int j = 0; j < count; ++j)
    {
        const int n = (rng() & 3) ? 1 + int(rng() % 15) : 1 + int(rng() % 40);
        // The last span ends at the last pixel of the target.
        const int x = j == count - 1 ? kRow - n : int(rng() % std::uint32_t(kRow - n + 1));
        // Near the left or top edge, the right or bottom one, or anywhere (a fraction of a texel off).
        auto position = [&](int size)
        {
            const int edge = int(rng() % 3);
            const int texel = edge == 0   ? int(rng() % 4) - 2
                              : edge == 1 ? size - 3 + int(rng() % 4)
                                          : int(rng() % std::uint32_t(size));
            return std::int32_t(texel * 65536 + int(rng() % 65536) - 32768);
        };
        b.x.push_back(x);
        b.n.push_back(n);
        b.su.push_back(position(w));
        b.sv.push_back(position(h));
    }
    return b;
}

// Shades the batch's spans (span j in row j of the target, at b.x[j]) through the general path, one
// after another: sampling, combining, blending. False when the sampler refuses a span.
bool ShadeAlone(const BlendSetup& blend, const OneStageInput& in, const Batch& b, std::uint32_t* target)
{
    const double offset = in.sampler.linear ? 0.5 : 0.0;
    const StageSetup stages[2] = {in.stage, StageSetup{}};
    for (std::size_t j = 0; j < b.n.size(); ++j)
    {
        const int n = b.n[j];
        const std::size_t pixels = std::size_t(n);
        std::vector<std::uint32_t> sampled(pixels), combined(pixels), diffuse(pixels, in.diffuse);
        // Positions in 1/65536 texel as doubles: the sampler's own rounding gives them back.
        if (!SampleSpanAffine(in.tex, in.sampler, b.su[j] / 65536.0 + offset, b.dsu / 65536.0,
                              b.sv[j] / 65536.0 + offset, b.dsv / 65536.0, n, sampled.data()))
            return false;
        const std::uint32_t* textures[2] = {sampled.data(), nullptr};
        CombineSpan(stages, 1, diffuse.data(), textures, n, combined.data());
        BlendSpan(blend, combined.data(), target + j * kRow + std::size_t(b.x[j]), nullptr, n);
    }
    return true;
}

// Shades the batch's spans as one batch of the one-pass shader, laid out as ShadeAlone lays them.
void ShadeBatched(const OneStagePass& pass, const OneStageInput& in, const Batch& b, std::uint32_t* target)
{
    std::vector<SpanStart> spans;
    for (std::size_t j = 0; j < b.n.size(); ++j)
        spans.push_back(SpanStart{target + j * kRow + std::size_t(b.x[j]), b.n[j], b.su[j], b.sv[j]});
    pass.ShadeSpans(in, b.dsu, b.dsv, spans.data(), int(spans.size()));
}

// The stage of the kind: 0 passes the texture (white), 1 fades it (white but for a random alpha; an
// opaque texture's fade has a blend of its own), 2 combines it with a random diffuse, by a random stage
// when otherStages.
void ChooseStage(OneStageInput& in, int kind, bool opaque, bool otherStages, std::mt19937& rng)
{
    switch (kind)
    {
    case 0:
        in.passTexture = true;
        break;
    case 1:
        in.diffuse = std::uint32_t(rng() % 256) << 24 | 0xFFFFFFu;
        in.fadeTexture = opaque;
        break;
    default:
        if (otherStages)
            in.stage = (rng() & 1) ? kModulate : kOtherStages[rng() % std::size(kOtherStages)];
        in.diffuse = std::uint32_t(rng());
        break;
    }
}

// Shades the batch through the general path and as one batch over the same random target pixels:
// empty when every pixel is the same, else the first that differs and its two values.
std::string CompareWithGeneralPath(const BlendSetup& blend, const OneStagePass& pass, const OneStageInput& in,
                                   const Batch& b, std::mt19937& rng)
{
    std::vector<std::uint32_t> general(b.n.size() * kRow);
    for (std::uint32_t& p : general)
        p = std::uint32_t(rng());
    std::vector<std::uint32_t> batched = general;
    if (!ShadeAlone(blend, in, b, general.data()))
        return "the general path refused a span";
    ShadeBatched(pass, in, b, batched.data());
    const auto differs = std::mismatch(general.begin(), general.end(), batched.begin());
    if (differs.first == general.end())
        return "";
    const std::size_t i = std::size_t(differs.first - general.begin());
    std::ostringstream text;
    text << "span " << i / kRow << " (" << b.n[i / kRow] << " pixels) pixel " << i % kRow << std::hex
         << ": 0x" << general[i] << " alone, 0x" << batched[i] << " batched";
    return text.str();
}

TEST(SpanBatchTest, BatchesEqualEachSpanShadedAloneThroughTheGeneralPath)
{
    std::mt19937 rng(61);
    const int sizes[][2] = {{64, 64}, {37, 23}, {9, 5}, {2, 2}, {256, 16}, {1, 7}};
    int trial = 0, shaded = 0;
    for (const BlendSetup& blend : d3d9test::kBlendTable)
    {
        const OneStagePass pass(blend);
        if (!pass.Usable())
            continue;
        for (int k = 0; k < 60; ++k, ++trial)
        {
            const auto& size = sizes[rng() % std::size(sizes)];
            const int w = size[0], h = size[1];
            // Opaque: a render target's texels, their alpha bytes random but read as 255.
            const bool opaque = (rng() & 1) != 0;
            // Some rows padded past the texture's width.
            const std::size_t pitch = std::size_t(w) + ((k & 4) ? 3 : 0);
            std::vector<std::uint32_t> texels(pitch * std::size_t(h));
            for (std::uint32_t& t : texels)
                t = std::uint32_t(rng());
            const TextureView tex{texels.data(), pitch, opaque ? 0xFF000000u : 0u, w, h};
            const SamplerSetup sampler{(rng() % 4) != 0, kModes[rng() % std::size(kModes)],
                                       kModes[rng() % std::size(kModes)]};
            // The stage passing the texture (white), fading it (white but for alpha), or any other.
            OneStageInput in{tex, sampler, kModulate, 0xFFFFFFFFu, false, false};
            ChooseStage(in, int(rng() % 3), opaque, true, rng);
            const Batch b = MakeBatch(rng, w, h);
            const std::string differs = CompareWithGeneralPath(blend, pass, in, b, rng);
            ++shaded;
            ASSERT_EQ(differs, "") << "trial " << trial << ", texture " << w << "x" << h
                                   << (sampler.linear ? " linear" : " point") << ", steps " << b.dsu << " "
                                   << b.dsv;
        }
    }
    if (shaded == 0)
        GTEST_SKIP() << "the one-pass shader needs AVX2";
}

TEST(SpanBatchTest, SpansInsideTheTextureOfEveryLengthEqualTheGeneralPath)
{
    // Batches whose spans all lie inside a large texture, as a lens over a captured picture gives them:
    // every length from 1 to 40 pixels (whole groups and every remainder of 0 to 7 past them), as many
    // spans as a batch holds (their remainders more than one packing takes), under steps of about a
    // texel a pixel either way, magnified, minified and across texel rows; the stage passing the
    // texture, fading it or combining it, under every blend the pass covers.
    constexpr int kW = 300, kH = 200;
    std::mt19937 rng(73);
    std::vector<std::uint32_t> texels(std::size_t(kW) * kH);
    for (std::uint32_t& t : texels)
        t = std::uint32_t(rng());
    const std::int32_t steps[][2] = {{65536, 0},     {64500, 1100},   {67000, -1300},   {-65000, 900},
                                     {30000, 41000}, {140000, -3000}, {-120000, -9000}, {5000, 65536}};
    int shaded = 0;
    for (const BlendSetup& blend : d3d9test::kBlendTable)
    {
        const OneStagePass pass(blend);
        if (!pass.Usable())
            continue;
        for (int k = 0; k < 24; ++k)
        {
            const bool opaque = (k & 1) == 0;
            const TextureView tex{texels.data(), kW, opaque ? 0xFF000000u : 0u, kW, kH};
            OneStageInput in{tex,       SamplerSetup{true, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP},
                             kModulate, 0xFFFFFFFFu,
                             false,     false};
            ChooseStage(in, k / 2 % 3, opaque, false, rng);
            const auto& step = steps[std::size_t(k) % std::size(steps)];
            Batch b{step[0], step[1], {}, {}, {}, {}};
            for (int j = 0; j < 64; ++j)
            {
                const int n = 1 + (j * 7 + k) % 40;
                b.n.push_back(n);
                b.x.push_back(int(rng() % std::uint32_t(kRow - n + 1)));
                // Far enough from the edges for 40 pixels of any of the steps.
                b.su.push_back(std::int32_t((90 + int(rng() % 120)) * 65536 + int(rng() % 65536)));
                b.sv.push_back(std::int32_t((50 + int(rng() % 100)) * 65536 + int(rng() % 65536)));
            }
            const std::string differs = CompareWithGeneralPath(blend, pass, in, b, rng);
            ++shaded;
            ASSERT_EQ(differs, "") << "case " << k << ", steps " << b.dsu << " " << b.dsv;
        }
    }
    if (shaded == 0)
        GTEST_SKIP() << "the one-pass shader needs AVX2";
}

TEST(SpanBatchTest, BulgedMeshesEqualTheGeneralPath)
{
    // A grid of small cells pushed out from its centre, mapped about one texel a pixel (a lens over a
    // captured picture): thousands of short spans, each triangle's spans shaded as batches. Cell sizes
    // from 5 to 24 pixels, the texture opaque (a render target) or not, white or faded, reaching over
    // its edges by wrapping or clamping; both filters; the blends the engine sets; both 32-bit targets.
    constexpr int kW = 300, kH = 120, kTw = 256, kTh = 128;
    std::mt19937 rng(67);
    std::vector<std::uint32_t> texels(std::size_t(kTw) * kTh);
    for (std::uint32_t& t : texels)
        t = std::uint32_t(rng());
    const BlendSetup blends[] = {d3d9test::kBlendTable[0], d3d9test::kBlendTable[1], d3d9test::kBlendTable[6],
                                 d3d9test::kBlendTable[9]};
    int trial = 0;
    for (const BlendSetup& blend : blends)
        for (const int cell : {5, 11, 20, 24})
        {
            const bool opaque = (trial & 1) == 0, linear = (trial % 5) != 4;
            const std::uint32_t diffuse = (trial & 2) ? 0xFFFFFFFFu : 0x9CFFFFFFu;
            const DWORD mode = (trial & 4) ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
            const D3DFORMAT format = (trial & 8) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
            PixelState ps;
            ps.blend = blend;
            ps.stages[0] = kModulate;
            ps.stages[1] = StageSetup{};
            ps.activeStages = 1;
            ps.textures[0] = TextureView{texels.data(), kTw, opaque ? 0xFF000000u : 0u, kTw, kTh};
            ps.magnify[0] = ps.minify[0] = SamplerSetup{linear, mode, mode};
            const int columns = kW / cell + 2, rows = kH / cell + 2;
            const float shiftU = float(rng() % 40) - 20.0f, shiftV = float(rng() % 40) - 20.0f;
            auto at = [&](int c, int r)
            {
                const float bulge = 6.0f * std::sin(3.14159f * float(c) / float(columns)) *
                                    std::sin(3.14159f * float(r) / float(rows));
                const float x = float(cell * c) - 0.5f + bulge * float(c - columns / 2) * 0.05f,
                            y = float(cell * r) - 0.5f + bulge * float(r - rows / 2) * 0.05f;
                return d3d9test::MakeScreenVertex(x, y, diffuse, (float(cell * c) + shiftU) / kTw,
                                                  (float(cell * r) + shiftV) / kTh);
            };
            std::vector<std::uint32_t> shaded[2];
            for (const bool onePass : {false, true})
            {
                Surface* target = new Surface(kW, kH, format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, true);
                std::mt19937 fill(5);
                for (UINT y = 0; y < kH; ++y)
                    for (UINT x = 0; x < kW; ++x)
                        reinterpret_cast<std::uint32_t*>(target->Row(y))[x] = std::uint32_t(fill());
                ps.onePass = onePass;
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < columns; ++c)
                    {
                        const ScreenVertex a = at(c, r), b = at(c + 1, r), d = at(c, r + 1),
                                           e = at(c + 1, r + 1);
                        const ScreenVertex halves[2][3] = {{a, b, d}, {b, e, d}};
                        for (const auto& t : halves)
                        {
                            Triangle tri;
                            if (SetupTriangle(t[0], t[1], t[2], D3DCULL_NONE, kAttrTex0 + 2,
                                              PixelRect{0, 0, kW, kH}, tri))
                                ShadeTriangle(tri, false, ps, *target, nullptr);
                        }
                    }
                for (UINT y = 0; y < kH; ++y)
                {
                    const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(target->Row(y));
                    shaded[onePass].insert(shaded[onePass].end(), row, row + kW);
                }
                target->Release();
            }
            for (std::size_t i = 0; i < shaded[0].size(); ++i)
                ASSERT_EQ(shaded[0][i], shaded[1][i])
                    << "trial " << trial << " cell " << cell << " pixel (" << i % kW << ", " << i / kW << ")";
            ++trial;
        }
}

class SpanBatchDeviceTest : public d3d9test::DeviceTest
{
protected:
    SpanBatchDeviceTest() : DeviceTest(640, 480, D3DFMT_X8R8G8B8) {}

    // A background, then a bulged grid of 16-pixel cells over it sampled from the texture (linear, one
    // draw), once white and once faded.
    std::vector<std::uint32_t> Lens(unsigned threads, Texture* texture)
    {
        m_Dev->SetShadingWorkers(threads);
        m_Dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        m_Dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        UseVertexColour();
        const d3d9test::RhwVertex g[4] = {{-0.5f, -0.5f, 0, 1, 0xFF103050, 0, 0},
                                          {639.5f, -0.5f, 0, 1, 0xFF905010, 0, 0},
                                          {-0.5f, 479.5f, 0, 1, 0xFF10A040, 0, 0},
                                          {639.5f, 479.5f, 0, 1, 0xFFF0F0F0, 0, 0}};
        m_Dev->SetFVF(d3d9test::kRhwFvf);
        m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, g, sizeof(d3d9test::RhwVertex));
        m_Dev->SetTexture(0, texture);
        for (const D3DSAMPLERSTATETYPE st : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER})
            m_Dev->SetSamplerState(0, st, D3DTEXF_LINEAR);
        UseSprite();
        SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
        for (const D3DCOLOR colour : {0xFFFFFFFFu, 0xA0FFFFFFu})
        {
            constexpr int kColumns = 40, kRows = 30;
            auto at = [&](int c, int r)
            {
                const float bulge =
                    6.0f * std::sin(3.14159f * float(c) / kColumns) * std::sin(3.14159f * float(r) / kRows);
                return d3d9test::RhwVertex{16.0f * float(c) - 0.5f + bulge * float(c - kColumns / 2) * 0.05f,
                                           16.0f * float(r) - 0.5f + bulge * float(r - kRows / 2) * 0.05f,
                                           0.5f,
                                           1,
                                           colour,
                                           16.0f * float(c) / 256,
                                           16.0f * float(r) / 256};
            };
            std::vector<d3d9test::RhwVertex> v;
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kColumns; ++c)
                    v.insert(v.end(), {at(c, r), at(c + 1, r), at(c, r + 1), at(c + 1, r), at(c + 1, r + 1),
                                       at(c, r + 1)});
            EXPECT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(v.size() / 3), v.data(),
                                                     sizeof(d3d9test::RhwVertex)));
        }
        return Pixels();
    }
};

TEST_F(SpanBatchDeviceTest, LensMeshesDrawTheSamePixelsOnEveryThreadCount)
{
    // Bands cut a triangle's spans into other batches on each thread count; the pixels must not change.
    // An opaque texture (without alpha) and one with alpha, wrapping past its 256 x 256 texels.
    std::mt19937 rng(71);
    std::vector<std::uint32_t> picture(256 * 256);
    for (std::uint32_t& p : picture)
        p = std::uint32_t(rng());
    for (const D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8})
    {
        Texture* texture = MakeTexture(256, 256, format, 256, 256, picture);
        const std::vector<std::uint32_t> one = Lens(1, texture);
        std::vector<std::uint32_t> sorted = one;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_GT(std::unique(sorted.begin(), sorted.end()) - sorted.begin(), 50000);
        for (const unsigned threads : {2u, 4u})
            EXPECT_EQ(one, Lens(threads, texture)) << threads << " threads, format " << format;
    }
}

} // namespace
