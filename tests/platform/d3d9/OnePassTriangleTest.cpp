// The short way through a triangle of one texture stage over one diffuse colour (ShadeOnePassTriangle)
// must leave the pixels the general path leaves, bit for bit: random triangles of every size (spans
// cut into chunks and spans of a few pixels), rectangles, one-colour vertices and constant planes,
// diffuse colours that pass, fade or modulate the texture, both filters, every address mode, texture
// sizes and formats, both 32-bit targets, every blend, triangles stepping one texel a pixel, positions
// near the stepping limit, and the row bands of 1, 2, 3 and 4 shading threads. Where it refuses a
// triangle it draws nothing, and the general path takes it.

#include "DeviceFixture.h"

#include "platform/d3d9/OnePassTriangle.h"
#include "platform/d3d9/Surface.h"
#include "support/GoldenFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using namespace platform::d3d9;

constexpr int kW = 320, kH = 96;

const StageSetup kOps[] = {
    {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
    {D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE},
    {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
    {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE},
};
const DWORD kAddress[] = {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP, D3DTADDRESS_MIRROR};

// A texture of random texels, its view and its samplers in a pixel state.
struct Textured
{
    std::vector<std::uint32_t> texels;
    PixelState state;

    Textured(std::mt19937& rng, int w, int h, std::uint32_t alphaOr, const BlendSetup& blend,
             const StageSetup& stage, const SamplerSetup& sampler)
        : texels(std::size_t(w) * std::size_t(h))
    {
        for (std::uint32_t& t : texels)
            t = std::uint32_t(rng());
        state.blend = blend;
        state.stages[0] = stage;
        state.stages[1] = StageSetup{};
        state.activeStages = 1;
        state.textures[0] = TextureView{texels.data(), std::size_t(w), alphaOr, w, h};
        state.magnify[0] = state.minify[0] = sampler;
    }
};

// A target of random pixels, the same for the same seed.
Surface* Target(D3DFORMAT format, std::uint32_t seed)
{
    Surface* s = new Surface(kW, kH, format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, true);
    std::mt19937 rng(seed);
    for (UINT y = 0; y < kH; ++y)
        for (std::size_t i = 0; i < s->Pitch(); ++i)
            s->Row(y)[i] = std::uint8_t(rng());
    return s;
}

std::vector<std::uint8_t> Pixels(Surface* s)
{
    std::vector<std::uint8_t> out;
    for (UINT y = 0; y < kH; ++y)
        out.insert(out.end(), s->Row(y), s->Row(y) + s->Pitch());
    return out;
}

// The fixture's vertex: at (x, y), the diffuse colour's channels, stage 0's (u, v).
ScreenVertex At(float x, float y, std::uint32_t diffuse, float u, float v)
{
    return d3d9test::MakeScreenVertex(x, y, diffuse, u, v);
}

// The rows of every thread of count, or all rows.
std::vector<RowBands> BandSets(int count, int height)
{
    std::vector<RowBands> out;
    for (int i = 0; i < count; ++i)
        out.push_back(RowBands{height, count, i});
    return out;
}

// Shades tri on two copies of one target: the general path (no one-stage pass) and the short way,
// band by band. Returns whether the short way took the triangle; where it did, the pixels must be
// equal, and where it did not, it must have drawn nothing.
bool Compare(const Triangle& tri, PixelState ps, D3DFORMAT format, const std::vector<RowBands>& bands,
             const std::string& what)
{
    Surface* general = Target(format, 5);
    Surface* lean = Target(format, 5);
    const std::vector<std::uint8_t> before = Pixels(lean);
    bool taken = true;
    {
        const DrawShading draw(ps, *lean, nullptr);
        for (const RowBands& b : bands)
            taken = ShadeOnePassTriangle(tri, false, draw, b) && taken;
    }
    ps.onePass = false;
    for (const RowBands& b : bands)
        ShadeTriangle(tri, false, ps, *general, nullptr, b);
    const std::vector<std::uint8_t> want = taken ? Pixels(general) : before, got = Pixels(lean);
    general->Release();
    lean->Release();
    for (std::size_t i = 0; i < want.size(); ++i)
    {
        if (want[i] != got[i])
        {
            ADD_FAILURE() << what << (taken ? "" : " (refused)") << ": byte " << i << " of row "
                          << i / (want.size() / kH) << " is " << int(got[i]) << ", not " << int(want[i]);
            break;
        }
    }
    return taken;
}

// Whether the draw's state lets the short way take its triangles into a target of format.
bool Eligible(const PixelState& ps, D3DFORMAT format)
{
    Surface* s = new Surface(4, 4, format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, true);
    const bool eligible = DrawShading(ps, *s, nullptr).onePassDraw;
    s->Release();
    return eligible;
}

class OnePassTriangleTest : public ::testing::TestWithParam<D3DFORMAT>
{
};

TEST_P(OnePassTriangleTest, RandomTrianglesEqualTheGeneralPath)
{
    std::mt19937 rng(91);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const std::uint32_t diffuses[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x00FFFFFFu, 0xC0408020u, 0xFF10E080u};
    const int sizes[][2] = {{1024, 1024}, {64, 64}, {37, 23}, {256, 8}, {1, 1}};
    // Triangle extents in pixels: a few pixels, the fish-eye's 20, a third of the target, wider than
    // a chunk.
    const float extents[] = {4.0f, 20.0f, 100.0f, 400.0f};
    const std::vector<std::vector<RowBands>> bandSets = {
        {RowBands{}}, BandSets(2, 4), BandSets(3, 5), BandSets(4, 4), BandSets(4, 1)};
    int taken = 0, eligible = 0, trials = 0;
    for (const BlendSetup& blend : d3d9test::kBlendTable)
        for (const float extent : extents)
            for (int k = 0; k < 3; ++k, ++trials)
            {
                const auto& size = sizes[rng() % std::size(sizes)];
                const SamplerSetup sampler{(rng() & 3) != 0, kAddress[rng() % 3], kAddress[rng() % 3]};
                const Textured t(rng, size[0], size[1], (rng() & 1) ? 0xFF000000u : 0, blend,
                                 kOps[rng() % std::size(kOps)], sampler);
                const std::uint32_t diffuse = diffuses[rng() % std::size(diffuses)];
                // k 0: planes of one colour; 1: the vertices' one colour (no planes); 2: texture
                // coordinates reaching far across the texture's edges.
                const float reach = k == 2 ? 4.0f : 1.0f;
                const float x0 = unit(rng) * (kW + 20) - 30, y0 = unit(rng) * (kH + 20) - 30;
                ScreenVertex v[3];
                for (ScreenVertex& p : v)
                    p = At(x0 + unit(rng) * extent, y0 + unit(rng) * extent * 0.6f, diffuse,
                           unit(rng) * reach - (reach - 1) / 2, unit(rng) * reach - (reach - 1) / 2);
                Triangle tri;
                if (!SetupTriangle(v[0], v[1], v[2], D3DCULL_NONE, kAttrTex0 + 2, PixelRect{0, 0, kW, kH},
                                   tri, k == 1))
                    continue;
                if (k == 1)
                {
                    tri.flatDiffuse = true;
                    for (int c = 0; c < 4; ++c)
                        tri.diffuse[c] = v[0].a[kAttrDiffuse + c];
                }
                const auto& bands = bandSets[std::size_t(trials) % bandSets.size()];
                taken += Compare(tri, t.state, GetParam(), bands, "triangle " + std::to_string(trials));
                eligible += Eligible(t.state, GetParam());
            }
    // Nearly all triangles of the draws it may take are the short way's (the others reach past its
    // stepping range).
    EXPECT_GT(eligible, trials / 2);
    EXPECT_GT(taken, eligible * 3 / 4);
}

TEST_P(OnePassTriangleTest, RectanglesAndTexelStepsEqualTheGeneralPath)
{
    // Rectangles scaled and shifted over the texture, and sheared triangles stepping one texel a pixel
    // along texel rows, whose spans inside the texture read their texels in place: on texel centres
    // (point sampled, or linear at whole texels) and between them.
    std::mt19937 rng(13);
    int trial = 0, taken = 0, eligible = 0;
    for (const BlendSetup& blend : d3d9test::kBlendTable)
        for (const bool linear : {false, true})
            for (const float shift : {0.0f, 0.5f, 0.3f, -20.0f})
            {
                const SamplerSetup sampler{linear, kAddress[trial % 3], kAddress[(trial + 1) % 3]};
                const Textured t(rng, 128, 64, (trial & 1) ? 0xFF000000u : 0, blend, kOps[trial % 4],
                                 sampler);
                // Pixel (x, y) samples texel (x + y / 4 + shift, y / 2): one texel a pixel along a row.
                auto sheared = [&](float x, float y)
                {
                    return At(x - 0.5f, y - 0.5f, 0xFFFFFFFFu, (x + y * 0.25f + shift + 0.5f) / 128.0f,
                              (y * 0.5f + 0.5f) / 64.0f);
                };
                Triangle tri;
                ASSERT_TRUE(SetupTriangle(sheared(3, 2), sheared(150, 10), sheared(40, 90), D3DCULL_NONE,
                                          kAttrTex0 + 2, PixelRect{0, 0, kW, kH}, tri));
                taken += Compare(tri, t.state, GetParam(), {RowBands{}}, "sheared " + std::to_string(trial));
                // A rectangle at 0.7 texels a pixel, from a shifted corner.
                auto scaled = [&](float x, float y)
                { return At(x, y, 0x80FFFFFFu, (x * 0.7f + shift) / 128.0f, (y * 0.7f + shift) / 64.0f); };
                ASSERT_TRUE(SetupRectangle(scaled(10.3f, 4.6f), scaled(300.2f, 4.6f), scaled(10.3f, 80.1f),
                                           scaled(300.2f, 80.1f), D3DCULL_NONE, kAttrTex0 + 2,
                                           PixelRect{0, 0, kW, kH}, tri));
                taken +=
                    Compare(tri, t.state, GetParam(), BandSets(2, 3), "rectangle " + std::to_string(trial));
                eligible += 2 * Eligible(t.state, GetParam());
                ++trial;
            }
    EXPECT_EQ(eligible, taken);
    EXPECT_GT(eligible, trial);
}

TEST_P(OnePassTriangleTest, PositionsNearTheSteppingLimitEqualTheGeneralPath)
{
    // u about 7,900 to 8,100 texels out, either side: the triangles whose box stays inside the range
    // are the short way's, the others the general path's, which steps or samples them span by span.
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int taken = 0, refused = 0, trial = 0;
    for (const float centre : {7950.0f, -7950.0f, 7990.0f, 8100.0f, -8050.0f})
        for (int k = 0; k < 6; ++k, ++trial)
        {
            const Textured t(rng, 32, 16, 0, d3d9test::kBlendTable[std::size_t(trial) % 4], kOps[0],
                             SamplerSetup{(k & 1) != 0, D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR});
            ScreenVertex v[3];
            for (ScreenVertex& p : v)
            {
                const float x = unit(rng) * kW, y = unit(rng) * kH;
                p = At(x, y, 0xA0FFFFFFu, (centre + (x - kW / 2.0f) * 0.3f) / 32.0f, y / 16.0f);
            }
            Triangle tri;
            if (!SetupTriangle(v[0], v[1], v[2], D3DCULL_NONE, kAttrTex0 + 2, PixelRect{0, 0, kW, kH}, tri))
                continue;
            const bool took =
                Compare(tri, t.state, GetParam(), BandSets(4, 2), "near " + std::to_string(trial));
            (took ? taken : refused) += 1;
        }
    EXPECT_GT(taken, 0);
    EXPECT_GT(refused, 0);
}

// The least and the greatest of f(x, y) over the pixel centres the triangle covers.
template <class F> std::pair<float, float> CoveredRange(const Triangle& tri, F f)
{
    float lo = INFINITY, hi = -INFINITY;
    for (int y = tri.minY; y <= tri.maxY; ++y)
    {
        int x0, x1;
        RowSpan(tri, y, x0, x1);
        for (int x = x0; x < x1; ++x)
        {
            lo = std::min(lo, f(float(x), float(y)));
            hi = std::max(hi, f(float(x), float(y)));
        }
    }
    return {lo, hi};
}

TEST_P(OnePassTriangleTest, FootprintsAtTheTextureEdgesEqualTheGeneralPath)
{
    // Triangles and rectangles, from 1 pixel to wider than a chunk, at about one texel a pixel, rotated
    // and magnified, whose covered pixel nearest a texture edge has its linear footprint a hair inside
    // that edge or a hair past it (where its taps are addressed): a triangle whose footprints all lie
    // inside skips the check of each span, and must not take one whose footprints reach out.
    std::mt19937 rng(71);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Texels between the edge and the nearest position p of a tap (p = s - 0.5; the taps of p are
    // floor(p + 1/512) and the texel after it).
    const float gaps[] = {0.0f,       1.0f / 8192, -1.0f / 8192, 1.0f / 700, -1.0f / 700,
                          1.0f / 400, -1.0f / 400, 1.0f / 100,   -0.02f};
    const float extents[] = {1.5f, 20.0f, 60.0f, 200.0f};
    const float scales[] = {1.0f, 0.97f, 0.4f, 1.7f};
    int trial = 0, taken = 0;
    for (const float gap : gaps)
        for (int edge = 0; edge < 4; ++edge)
            for (const float extent : extents)
                for (const bool rectangle : {false, true})
                {
                    const float scale = scales[std::size_t(trial) % std::size(scales)];
                    const int w = trial % 2 ? 256 : 37, h = trial % 3 ? 128 : 29;
                    const DWORD address = trial % 2 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
                    const Textured t(rng, w, h, 0xFF000000u, d3d9test::kBlendTable[std::size_t(trial) % 4],
                                     kOps[std::size_t(trial) % 2], SamplerSetup{true, address, address});
                    // Pixel (x, y) samples texel (s, t) + (du, dv), a slight rotation (none for a
                    // rectangle).
                    const float angle = rectangle ? 0.0f : 0.05f * float(trial % 5) - 0.1f;
                    const float co = std::cos(angle), si = std::sin(angle);
                    auto s = [&](float x, float y) { return scale * (co * x - si * y); };
                    auto tt = [&](float x, float y) { return scale * (si * x + co * y); };
                    const float x0 = unit(rng) * 60 + 10, y0 = unit(rng) * 20 + 5;
                    float px[4], py[4];
                    for (int i = 0; i < 4; ++i)
                    {
                        px[i] = x0 + (i & 1 ? extent : 0) + (rectangle ? 0.0f : unit(rng) * 0.8f);
                        py[i] = y0 + (i & 2 ? std::min(extent, 60.0f) : 0) +
                                (rectangle ? 0.0f : unit(rng) * 0.8f);
                    }
                    auto setup = [&](float du, float dv, Triangle& tri)
                    {
                        ScreenVertex v[4];
                        for (int i = 0; i < 4; ++i)
                            v[i] = At(px[i], py[i], 0xFFFFFFFFu, (s(px[i], py[i]) + du) / float(w),
                                      (tt(px[i], py[i]) + dv) / float(h));
                        return rectangle ? SetupRectangle(v[0], v[1], v[2], v[3], D3DCULL_NONE, kAttrTex0 + 2,
                                                          PixelRect{0, 0, kW, kH}, tri)
                                         : SetupTriangle(v[0], v[1], v[3], D3DCULL_NONE, kAttrTex0 + 2,
                                                         PixelRect{0, 0, kW, kH}, tri);
                    };
                    Triangle tri;
                    if (!setup(0, 0, tri) || tri.minY > tri.maxY)
                        continue;
                    // Moved so that the covered pixel nearest the edge sits gap texels inside it.
                    const auto [sMin, sMax] = CoveredRange(tri, s);
                    const auto [tMin, tMax] = CoveredRange(tri, tt);
                    if (sMin > sMax)
                        continue;
                    const float du = edge == 0   ? 0.5f + gap - sMin
                                     : edge == 1 ? w - 0.5f - gap - sMax
                                                 : (w - sMin - sMax) / 2;
                    const float dv = edge == 2   ? 0.5f + gap - tMin
                                     : edge == 3 ? h - 0.5f - gap - tMax
                                                 : (h - tMin - tMax) / 2;
                    ASSERT_TRUE(setup(du, dv, tri));
                    taken += Compare(tri, t.state, GetParam(), {RowBands{}},
                                     std::string(rectangle ? "rectangle" : "triangle") + " gap " +
                                         std::to_string(gap) + " edge " + std::to_string(edge) + " extent " +
                                         std::to_string(extent));
                    ++trial;
                }
    EXPECT_GT(taken, trial / 2);
}

TEST_P(OnePassTriangleTest, TrianglesOutsideTheShortWayAreRefusedUndrawn)
{
    std::mt19937 rng(3);
    const Textured t(rng, 64, 64, 0, d3d9test::kBlendTable[0], kOps[0],
                     SamplerSetup{true, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP});
    Triangle tri;
    // A diffuse colour changing over the triangle.
    ScreenVertex a = At(5, 5, 0xFFFFFFFFu, 0.1f, 0.1f), b = At(200, 20, 0x80FF00FFu, 0.9f, 0.2f),
                 c = At(60, 90, 0xFFFFFFFFu, 0.3f, 0.8f);
    ASSERT_TRUE(SetupTriangle(a, b, c, D3DCULL_NONE, kAttrTex0 + 2, PixelRect{0, 0, kW, kH}, tri));
    EXPECT_FALSE(Compare(tri, t.state, GetParam(), {RowBands{}}, "varying diffuse"));
    // Mapped one texel per pixel onto texel centres.
    auto direct = [](float x, float y) { return At(x - 0.5f, y - 0.5f, 0xFFFFFFFFu, x / 64.0f, y / 64.0f); };
    ASSERT_TRUE(SetupRectangle(direct(2, 3), direct(50, 3), direct(2, 40), direct(50, 40), D3DCULL_NONE,
                               kAttrTex0 + 2, PixelRect{0, 0, kW, kH}, tri));
    EXPECT_FALSE(Compare(tri, t.state, GetParam(), {RowBands{}}, "texel per pixel"));
    // Projected.
    ASSERT_TRUE(SetupTriangle(At(5, 5, 0xFFFFFFFFu, 0.1f, 0.1f), At(200, 20, 0xFFFFFFFFu, 0.9f, 0.2f), c,
                              D3DCULL_NONE, kAttrTex0 + 2, PixelRect{0, 0, kW, kH}, tri));
    Surface* target = Target(GetParam(), 1);
    {
        const DrawShading draw(t.state, *target, nullptr);
        EXPECT_FALSE(ShadeOnePassTriangle(tri, true, draw, RowBands{}));
    }
    // The texture is the target itself: its spans are shaded one after another.
    PixelState self = t.state;
    self.textures[0] =
        TextureView{reinterpret_cast<const std::uint32_t*>(target->Row(0)), target->Pitch() / 4, 0, kW, kH};
    const std::vector<std::uint8_t> before = Pixels(target);
    {
        const DrawShading draw(self, *target, nullptr);
        EXPECT_FALSE(ShadeOnePassTriangle(tri, false, draw, RowBands{}));
    }
    EXPECT_EQ(before, Pixels(target));
    target->Release();
}

TEST_P(OnePassTriangleTest, DrawsTheShortWayCannotTakeAreLeftToTheGeneralPath)
{
    // Per draw: two stages, different samplers for magnifying and minifying, a depth test, spans not
    // batched, a target whose pixels are not ARGB words changed in place.
    std::mt19937 rng(8);
    const Textured t(rng, 64, 64, 0, d3d9test::kBlendTable[0], kOps[0],
                     SamplerSetup{true, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP});
    Surface* target = Target(GetParam(), 1);
    Surface* depth = new Surface(kW, kH, D3DFMT_D16, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false);
    EXPECT_TRUE(DrawShading(t.state, *target, nullptr).onePassDraw);
    PixelState two = t.state, samplers = t.state, depthOn = t.state, unbatched = t.state;
    two.activeStages = 2;
    two.stages[1] = kOps[0];
    two.textures[1] = t.state.textures[0];
    samplers.minify[0].linear = false;
    depthOn.zEnable = true;
    unbatched.batchSpans = false;
    for (const PixelState* ps : {&two, &samplers, &depthOn, &unbatched})
        EXPECT_FALSE(DrawShading(*ps, *target, depth).onePassDraw);
    Surface* wide = new Surface(kW, kH, D3DFMT_R5G6B5, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, true);
    EXPECT_FALSE(DrawShading(t.state, *wide, nullptr).onePassDraw);
    wide->Release();
    depth->Release();
    target->Release();
}

// A bulging grid of 40 x 30 cells of 20 pixels over the whole target, drawn as 30 strips, linearly
// filtered from a picture: the mesh of the game's fish-eye filter, opaque and faded, in the normal blend
// and in MAX. The same pixels on 1, 2 and 4 shading threads, and the pixels the device made before the
// short way existed.
class FishEyeMeshTest : public d3d9test::DeviceTest
{
protected:
    FishEyeMeshTest() : DeviceTest(800, 600, D3DFMT_X8R8G8B8) {}

    std::vector<std::uint32_t> Draw(unsigned workers)
    {
        m_Dev->SetShadingWorkers(workers);
        std::vector<std::uint32_t> picture(512 * 512);
        for (std::size_t i = 0; i < picture.size(); ++i)
        {
            const std::uint32_t x = std::uint32_t(i % 512), y = std::uint32_t(i / 512);
            picture[i] =
                (((x * 3) ^ y) & 255) << 24 | ((x + y) & 255) << 16 | ((x * y) >> 4 & 255) << 8 | (y & 255);
        }
        Texture* texture = MakeTexture(512, 512, D3DFMT_A8R8G8B8, 512, 512, picture);
        Fill(0xFF204060);
        m_Dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        m_Dev->SetFVF(d3d9test::kRhwFvf);
        UseSprite();
        m_Dev->SetTexture(0, texture);
        for (const D3DSAMPLERSTATETYPE s : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER})
            m_Dev->SetSamplerState(0, s, D3DTEXF_LINEAR);
        const std::pair<D3DCOLOR, DWORD> passes[] = {
            {0xFFFFFFFFu, D3DBLENDOP_ADD}, {0x80FFFFFFu, D3DBLENDOP_ADD}, {0x60FFFFFFu, D3DBLENDOP_MAX}};
        float bulge = 6.0f;
        for (const auto& [colour, op] : passes)
        {
            SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, op);
            std::vector<d3d9test::RhwVertex> mesh;
            for (int r = 0; r <= 30; ++r)
                for (int c = 0; c <= 40; ++c)
                {
                    const float b = bulge * std::sin(3.14159f * c / 40) * std::sin(3.14159f * r / 30);
                    mesh.push_back({20.0f * c - 0.5f + b * (c - 20) * 0.05f,
                                    20.0f * r - 0.5f + b * (r - 15) * 0.05f, 0, 1, colour, 20.0f * c / 1024,
                                    20.0f * r / 1024});
                }
            for (int i = 0; i < 30; ++i)
            {
                std::vector<std::uint16_t> strip;
                for (int j = 0; j <= 40; ++j)
                    strip.insert(strip.end(), {std::uint16_t(i * 41 + j), std::uint16_t((i + 1) * 41 + j)});
                EXPECT_EQ(D3D_OK, m_Dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, UINT(mesh.size()), 80,
                                                                strip.data(), D3DFMT_INDEX16, mesh.data(),
                                                                sizeof(d3d9test::RhwVertex)));
            }
            bulge = -9.0f;
        }
        m_Dev->SetTexture(0, nullptr);
        return Pixels();
    }
};

TEST_F(FishEyeMeshTest, SamePixelsOnEveryThreadCountAsBefore)
{
    const std::vector<std::uint32_t> one = Draw(1);
    // The mesh covers the target: hardly a pixel keeps the colour of the fill.
    const auto unchanged =
        std::count_if(one.begin(), one.end(), [](std::uint32_t p) { return (p & 0xFFFFFFu) == 0x204060u; });
    EXPECT_LT(unchanged, 800 * 6);
    for (const unsigned workers : {2u, 4u})
        EXPECT_EQ(one, Draw(workers)) << workers << " workers";
    vexatest::ExpectFrame(vexatest::ImageFromXrgb(one, 800, 600), 0x3f167e04b178a95eull, "d3d9_fisheye_mesh");
}

INSTANTIATE_TEST_SUITE_P(Targets, OnePassTriangleTest, ::testing::Values(D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8));

} // namespace
