// The stage setups and blends of the engine's pixel shaders, through the device, against bytes
// computed here independently; and the 8-bit arithmetic they rest on.

#include "DeviceFixture.h"

#include "platform/d3d9/Blender.h"
#include "platform/d3d9/ColorMath.h"
#include "platform/d3d9/Combiner.h"
#include "platform/d3d9/SpanShader.h"

#include <algorithm>
#include <functional>
#include <random>

namespace d3d9test
{
namespace
{
// Round-half-up x / 255 (no integer x lies exactly halfway).
int Round255(int x)
{
    // Adds half the divisor before dividing, with everything doubled to stay in integers: 127
    // gives 509 / 510 = 0 and 128 gives 511 / 510 = 1. A negative x, which the subtracting blends
    // can pass, comes out at 0 or below, and they clamp it to 0.
    return (2 * x + 255) / 510;
}

int Ch(std::uint32_t c, int i) // 0 blue, 1 green, 2 red, 3 alpha
{
    return int((c >> (8 * i)) & 0xFF);
}

// The reverse of Ch. Each entry must already lie in 0 to 255, since nothing is masked here and a
// larger value would spill into the next channel's byte.
std::uint32_t Make(const int c[4])
{
    return std::uint32_t(c[0]) | std::uint32_t(c[1]) << 8 | std::uint32_t(c[2]) << 16 |
           std::uint32_t(c[3]) << 24;
}

// The device reads these as raw bytes in the layout the vertex format in DrawTwoTex names, so the
// order is fixed: position and rhw, colour, then two coordinate pairs, 36 bytes in all. A change
// here needs the same change in the format flags.
struct TwoTexVertex
{
    float x, y, z, rhw;
    D3DCOLOR color;
    float u0, v0, u1, v1;
};

// The target keeps an alpha channel, so the tests can compare the blended alpha along with the
// colour. Its width of 256 gives the mask sweep one column for each 8-bit alpha.
class ArgbTargetTest : public DeviceTest
{
protected:
    ArgbTargetTest() : DeviceTest(256, 64, D3DFMT_A8R8G8B8) {}

    // Takes the colour operation with its two arguments, then the alpha operation with its two.
    // The device keeps stage states between draws, so a test that changes cases has to set stage 1
    // again even when it only disables it.
    void Stage(DWORD stage, DWORD cop, DWORD c1, DWORD c2, DWORD aop, DWORD a1, DWORD a2)
    {
        m_Dev->SetTextureStageState(stage, D3DTSS_COLOROP, cop);
        m_Dev->SetTextureStageState(stage, D3DTSS_COLORARG1, c1);
        m_Dev->SetTextureStageState(stage, D3DTSS_COLORARG2, c2);
        m_Dev->SetTextureStageState(stage, D3DTSS_ALPHAOP, aop);
        m_Dev->SetTextureStageState(stage, D3DTSS_ALPHAARG1, a1);
        m_Dev->SetTextureStageState(stage, D3DTSS_ALPHAARG2, a2);
    }
    // Texture coordinates run from 0 to uvMax on both sets.
    void DrawTwoTex(float x0, float y0, float x1, float y1, D3DCOLOR color, float uvMax)
    {
        const float m = uvMax;
        // The corners go top left, top right, bottom left, bottom right, as a strip of two
        // triangles needs them. The positions are already in target pixels, and an rhw of 1 keeps
        // the interpolation linear.
        const TwoTexVertex q[4] = {{x0, y0, 0, 1, color, 0, 0, 0, 0},
                                   {x1, y0, 0, 1, color, m, 0, m, 0},
                                   {x0, y1, 0, 1, color, 0, m, 0, m},
                                   {x1, y1, 0, 1, color, m, m, m, m}};
        m_Dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2);
        ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(TwoTexVertex)));
    }
};

TEST(ColorMathTest, MultiplyAndDivideBy255RoundToNearest)
{
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(std::uint32_t(Round255(a * b)),
                      platform::d3d9::Mul255(std::uint32_t(a), std::uint32_t(b)));
    // Runs past the largest product of two channels, 255 * 255 = 65025, to the end of the 16-bit
    // range.
    for (int v = 0; v <= 65535; ++v)
        ASSERT_EQ(std::uint32_t(Round255(v)), platform::d3d9::Div255(std::uint32_t(v))) << v;
}

TEST(BlenderTest, TheVectorSpanGivesTheSamePixelsAsOnePixelAtATime)
{
    // The fixed seed makes the pixels the same on every run, so a failing index can be looked up
    // again.
    std::mt19937 rng(7);
    std::vector<std::uint32_t> src(1000), dst(1000), expected(1000);
    for (std::size_t i = 0; i < src.size(); ++i)
    {
        src[i] = rng();
        dst[i] = rng();
        // Random words seldom have an alpha of exactly 255 or 0, so some pixels are forced to
        // each. Where both conditions hold, as at 0 and 35, the later clearing wins and the pixel
        // is clear.
        if (i % 7 == 0)
            src[i] |= 0xFF000000u;
        if (i % 5 == 0)
            src[i] &= 0x00FFFFFFu;
    }
    platform::d3d9::BlendSetup normal{true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD};
    for (std::size_t i = 0; i < src.size(); ++i)
        expected[i] = platform::d3d9::BlendPixel(normal, src[i], dst[i]);
    // The blend reads its target and writes over it in place, so each run starts from a fresh copy
    // of dst, while dst itself stays intact for working out the expected pixels.
    std::vector<std::uint32_t> out = dst;
    platform::d3d9::BlendSpan(normal, src.data(), out.data(), nullptr, int(out.size()));
    EXPECT_EQ(expected, out);
    out = dst;
    // Pixel 3 is a multiple of neither 7 nor 5, so this single colour keeps its random alpha.
    platform::d3d9::BlendSpanSolid(normal, src[3], out.data(), nullptr, int(out.size()));
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(platform::d3d9::BlendPixel(normal, src[3], dst[i]), out[i]);
    // Every factor pair and operation, with and without a coverage mask.
    std::vector<std::uint8_t> mask(src.size());
    for (std::uint8_t& m : mask)
        m = std::uint8_t(rng() % 2);
    // The loops count through the Direct3D constants, which are consecutive: 5 operations by 10
    // source factors by 10 target factors, each with and without the mask, make 1000 setups.
    for (DWORD op = D3DBLENDOP_ADD; op <= D3DBLENDOP_MAX; ++op)
        for (DWORD f = D3DBLEND_ZERO; f <= D3DBLEND_INVDESTCOLOR; ++f)
            for (DWORD g = D3DBLEND_ZERO; g <= D3DBLEND_INVDESTCOLOR; ++g)
                for (const std::uint8_t* m : std::initializer_list<const std::uint8_t*>{nullptr, mask.data()})
                {
                    const platform::d3d9::BlendSetup b{true, f, g, op};
                    out = dst;
                    // 41 pixels are five groups of eight and one more, so the span does not end on
                    // a whole group.
                    platform::d3d9::BlendSpan(b, src.data(), out.data(), m, 41);
                    std::vector<std::uint32_t> solid = dst;
                    // Pixel 5 was given alpha 0 above, so the one-colour span meets a clear source
                    // under each setup.
                    platform::d3d9::BlendSpanSolid(b, src[5], solid.data(), m, 41);
                    for (std::size_t i = 0; i < 41; ++i)
                    {
                        // A zero in the mask means that the target pixel has to come through
                        // unchanged; a null mask covers the whole span.
                        const bool on = !m || m[i];
                        ASSERT_EQ(on ? platform::d3d9::BlendPixel(b, src[i], dst[i]) : dst[i], out[i])
                            << op << " " << f << " " << g << " " << i;
                        ASSERT_EQ(on ? platform::d3d9::BlendPixel(b, src[5], dst[i]) : dst[i], solid[i])
                            << op << " " << f << " " << g << " " << i;
                    }
                }
}

// The normal blend of every alpha, source channel and target channel, in one span (so through the
// widest path the processor has): each pixel as one pixel at a time gives it.
TEST(BlenderTest, TheNormalBlendOfEveryAlphaAndChannelPairIsThePixelsOwn)
{
    // The three nested loops make 256 * 256 * 256 = 16,777,216 pixels, 64 MiB for each vector.
    // Reserving first avoids the repeated copying of growing vectors, and the count still fits the
    // int that BlendSpan takes.
    std::vector<std::uint32_t> src, dst;
    src.reserve(256 * 256 * 256);
    dst.reserve(256 * 256 * 256);
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t s = 0; s < 256; ++s)
            for (std::uint32_t d = 0; d < 256; ++d)
            {
                // The channels in different places, so that each byte lane meets every pair.
                src.push_back(a << 24 | s << 16 | (255 - s) << 8 | (s ^ 0x5A));
                // Subtracting from 255 and XOR with a constant only reorder the 256 values, so
                // each colour lane still meets all 65536 source and target pairs for each alpha,
                // but at different pixels. For d = 10 the target bytes are alpha 10, red 245,
                // green 10 and blue 175.
                dst.push_back(d << 24 | (255 - d) << 16 | d << 8 | (d ^ 0xA5));
            }
    const platform::d3d9::BlendSetup normal{true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD};
    std::vector<std::uint32_t> out = dst;
    platform::d3d9::BlendSpan(normal, src.data(), out.data(), nullptr, int(out.size()));
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(platform::d3d9::BlendPixel(normal, src[i], dst[i]), out[i])
            << std::hex << "source " << src[i] << " target " << dst[i];
}

// Spans of every short length and a few longer ones, at odd offsets, for the blends the engine sets:
// each pixel as one pixel at a time gives it, and nothing past the span's end is written.
TEST(BlenderTest, SpansOfEveryLengthEndAsOnePixelAtATime)
{
    std::mt19937 rng(11);
    std::vector<std::uint32_t> src(64), dst(64);
    std::vector<std::uint8_t> mask(64);
    for (std::size_t i = 0; i < src.size(); ++i)
    {
        // Opaque pixels here and there, and a run of them (as models and pictures have).
        src[i] = rng() | (i % 6 == 0 || (i >= 16 && i < 48) ? 0xFF000000u : 0);
        dst[i] = rng();
        mask[i] = std::uint8_t(rng() % 2);
    }
    for (const auto& b : d3d9test::kBlendTable)
        for (int n = 1; n <= 35; ++n)
            for (const int offset : {0, 3})
                for (const std::uint8_t* m : std::initializer_list<const std::uint8_t*>{nullptr, mask.data()})
                {
                    // The furthest span starts at 3 with length 35 and ends before pixel 38, which
                    // leaves 26 of the 64 pixels behind it to show a write past the end. At offset
                    // 3 the three pixels before it are watched as well.
                    std::vector<std::uint32_t> out = dst;
                    // The mask moves on by the same offset as the pixels, so that m[i] below
                    // belongs to pixel i.
                    platform::d3d9::BlendSpan(b, src.data() + offset, out.data() + offset,
                                              m ? m + offset : nullptr, n);
                    for (int i = 0; i < int(out.size()); ++i)
                    {
                        const bool inside = i >= offset && i < offset + n;
                        const bool on = inside && (!m || m[i]);
                        // Three outcomes: outside the span or masked off, the target stays; with
                        // blending enabled, the single-pixel blend; with blending disabled, the
                        // source is copied over, its alpha included.
                        const std::uint32_t expected = !on ? dst[i]
                                                       : b.enable
                                                           ? platform::d3d9::BlendPixel(b, src[i], dst[i])
                                                           : src[i];
                        ASSERT_EQ(expected, out[i]) << b.op << " " << b.src << " " << b.dest << " n " << n
                                                    << " offset " << offset << " pixel " << i;
                    }
                }
}

// The normal blend over spans whose groups of eight are all clear, all opaque, soft, or a mix of the
// three (pictures with soft edges and opaque interiors), of every length to 40 at every offset within a
// group: each pixel as one pixel at a time gives it, and the pixels either side of the span stay as
// they were.
TEST(BlenderTest, NormalSpansOfClearOpaqueAndSoftGroupsEndAsOnePixelAtATime)
{
    std::mt19937 rng(13);
    const platform::d3d9::BlendSetup normal{true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD};
    // The alpha of pixel i under each pattern.
    const std::function<std::uint32_t(int)> patterns[] = {
        [](int) { return 0u; },
        [](int) { return 255u; },
        [&](int) { return 1 + std::uint32_t(rng() % 254); },
        [](int i) { return i < 8    ? 0u
                           : i < 20 ? std::uint32_t(i * 12)
                                    : 255u; },
        [](int i) { return i % 11 == 0  ? 0u
                           : i % 5 == 0 ? std::uint32_t(i * 6)
                                        : 255u; },
    };
    constexpr int kGuard = 8, kMax = 40;
    int pattern = 0;
    for (const auto& alphaOf : patterns)
    {
        for (int n = 1; n <= kMax; ++n)
            for (int offset = 0; offset < 8; ++offset)
            {
                // 64 pixels in all. The latest span starts at 8 + 7 = 15 and ends before 55, so at
                // least eight pixels stand on either side of any span.
                std::vector<std::uint32_t> src(kGuard + 8 + kMax + kGuard), dst(src.size());
                for (std::size_t i = 0; i < src.size(); ++i)
                {
                    // Taking off the guard and the offset ties the pattern to the span's start, so
                    // the same alphas are tried at each of the eight starting positions within a
                    // group.
                    src[i] = alphaOf(int(i) - kGuard - offset) << 24 | (std::uint32_t(rng()) & 0xFFFFFFu);
                    dst[i] = std::uint32_t(rng());
                }
                std::vector<std::uint32_t> out = dst;
                const int first = kGuard + offset;
                platform::d3d9::BlendSpan(normal, src.data() + first, out.data() + first, nullptr, n);
                for (int i = 0; i < int(out.size()); ++i)
                {
                    const bool inside = i >= first && i < first + n;
                    ASSERT_EQ(
                        inside ? platform::d3d9::BlendPixel(normal, src[std::size_t(i)], dst[std::size_t(i)])
                               : dst[std::size_t(i)],
                        out[std::size_t(i)])
                        << "pattern " << pattern << " n " << n << " offset " << offset << " pixel " << i;
                }
            }
        // The number only labels failures, since the patterns themselves cannot be printed.
        ++pattern;
    }
}

// A picture without alpha faded by the diffuse alpha (the stage's fade source) under the normal blend, in
// the one-stage pass: every fade alpha over every pair of source and target channel values, the spans
// masked for every other alpha, gives the normal blend of the faded texel as one pixel at a time does.
TEST(BlenderTest, TheFadeOfEveryAlphaAndChannelPairInTheOneStagePassIsTheNormalBlends)
{
    const platform::d3d9::BlendSetup normal{true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD};
    const platform::d3d9::OneStagePass pass(normal);
    // The skip leaves the test at once, so the pass is never run on a processor that cannot use
    // it.
    if (!pass.Usable())
        GTEST_SKIP() << "the one-stage pass needs AVX2";
    std::mt19937 rng(17);
    std::vector<std::uint32_t> texels, dst;
    std::vector<std::uint8_t> mask;
    for (std::uint32_t s = 0; s < 256; ++s)
        for (std::uint32_t d = 0; d < 256; ++d)
        {
            // The channels in different places, so that each byte lane meets every pair; the texels'
            // alpha bytes are read as 255.
            texels.push_back(std::uint32_t(rng()) << 24 | s << 16 | (255 - s) << 8 | (s ^ 0x5A));
            dst.push_back(d << 24 | (255 - d) << 16 | d << 8 | (d ^ 0xA5));
            mask.push_back(std::uint8_t(rng() % 2));
        }
    // Colour and alpha are both texture times diffuse. With a white diffuse colour the texel's
    // colour passes unchanged, and with a texel alpha of 255 the result's alpha is the diffuse
    // alpha itself.
    const platform::d3d9::StageSetup modulate{D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
                                              D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE};
    const int n = int(texels.size());
    // The 65536 texels are viewed as a picture one row high, so a single span can run over all of
    // them.
    const platform::d3d9::TextureView tex{texels.data(), texels.size(), 0xFF000000u, n, 1};
    // Runs over the alphas that really fade, 0 to 254; the odd ones go through the mask and the
    // even ones without it.
    for (std::uint32_t alpha = 0; alpha < 255; ++alpha)
    {
        const platform::d3d9::OneStageInput in{tex, {}, modulate, alpha << 24 | 0xFFFFFFu, false, true};
        const std::uint8_t* const m = alpha % 2 ? mask.data() : nullptr;
        std::vector<std::uint32_t> out = dst;
        pass.ShadeDirect(in, texels.data(), n, out.data(), m);
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            // The texel's random top byte is dropped here and replaced by the fade alpha, because
            // the texture counts as opaque: 255 * alpha / 255 = alpha.
            const std::uint32_t faded = alpha << 24 | (texels[i] & 0xFFFFFFu);
            // The condition groups as (!m || m[i]): without a mask each pixel is blended, and with
            // one a zero keeps the target.
            ASSERT_EQ(!m || m[i] ? platform::d3d9::BlendPixel(normal, faded, dst[i]) : dst[i], out[i])
                << std::hex << "alpha " << alpha << " texel " << texels[i] << " target " << dst[i];
        }
    }
}

// The six blends of the engine in the vertex-colour form (pixel shaders 1 to 6) and the sprite form
// (7 to 12), which differ only in the destination factor of subtract.
TEST_F(ArgbTargetTest, TheSixBlendsInBothForms)
{
    struct Blend
    {
        const char* name;
        DWORD src, dest, op;
        // The expected value of one channel from the source channel, the source alpha and the
        // target channel. It is called for the alpha channel too, where s and sa are the same
        // number.
        int (*expect)(int s, int sa, int d);
    };
    // Both products are summed before the one rounding, so rounding each term by itself could
    // differ by one. For normal, green 127 at alpha 128 over 64 is 127 * 128 + 64 * 127 = 24384,
    // which gives 96. Max compares the bare channels, because Direct3D ignores the factors for
    // that operation, and reverse does not depend on the target at all.
    const Blend vertexForm[] = {
        {"normal", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD,
         [](int s, int sa, int d) { return Round255(s * sa + d * (255 - sa)); }},
        {"add", D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD,
         [](int s, int sa, int d) { return std::min(255, Round255(s * sa + d * 255)); }},
        {"sub", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_REVSUBTRACT,
         [](int s, int sa, int d) { return std::max(0, Round255(d * (255 - sa) - s * sa)); }},
        {"mul", D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD,
         [](int s, int, int d) { return Round255(d * s); }},
        {"reverse", D3DBLEND_INVSRCCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD,
         [](int s, int, int) { return Round255(s * (255 - s)); }},
        {"max", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_MAX,
         [](int s, int, int d) { return std::max(s, d); }},
    };
    // The target keeps its full weight here. With s = 100, sa = 128 and d = 200, this gives (51000
    // - 12800) / 255, rounded to 150, where the vertex-colour form gives (25400 - 12800) / 255,
    // rounded to 49.
    const Blend spriteSub = {"sprite sub", D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT,
                             [](int s, int sa, int d) { return std::max(0, Round255(d * 255 - s * sa)); }};
    const std::uint32_t texel = 0xC0E08040, diffuse = 0x80FF7FFF;
    const std::uint32_t dests[] = {0xFF204060, 0x80FFFFFF, 0x00000000, 0x7F10C0F0};
    m_Dev->SetTexture(0, MakeTexture(16, 16, D3DFMT_A8R8G8B8, 1, 1, {texel}));
    for (int form = 0; form < 2; ++form)
    {
        for (int b = 0; b < 6; ++b)
        {
            const Blend& blend = (form == 1 && b == 2) ? spriteSub : vertexForm[b];
            SetBlend(blend.src, blend.dest, blend.op);
            std::uint32_t src = diffuse;
            if (form == 0)
            {
                UseVertexColour();
            }
            else
            {
                UseSprite();
                int c[4];
                for (int i = 0; i < 4; ++i)
                    c[i] = Round255(Ch(texel, i) * Ch(diffuse, i));
                // Texel 0xC0E08040 times diffuse 0x80FF7FFF makes 0x60E04040: alpha 192 * 128 /
                // 255 rounds to 96, green 128 * 127 / 255 rounds to 64, and red and blue are
                // multiplied by 255 and stay. The rounded source then enters the blend, so there
                // are two roundings in this form.
                src = Make(c);
            }
            for (const std::uint32_t dst : dests)
            {
                // Each blend changes the target, so it is filled again before every draw.
                Fill(dst);
                // Direct3D 9 puts pixel centres on whole coordinates, so edges at 9.5 and 12.5
                // cover pixels 10 to 12 exactly. Pixel 11 is the middle of the quad and pixel 13
                // the first one outside it.
                DrawQuad(9.5f, 9.5f, 12.5f, 12.5f, diffuse, 0, 0, 1.0f / 16, 1.0f / 16);
                int c[4];
                for (int i = 0; i < 4; ++i)
                    c[i] = blend.expect(Ch(src, i), Ch(src, 3), Ch(dst, i));
                EXPECT_EQ(Make(c), Pixel(11, 11))
                    << blend.name << " form " << form << " over " << std::hex << dst;
                EXPECT_EQ(dst, Pixel(13, 11)) << blend.name;
            }
        }
    }
}

TEST_F(ArgbTargetTest, StageSetupsOfThePixelShaders)
{
    const std::uint32_t t0 = 0xB0F04010, t1 = 0x60408020, diffuse = 0x90C030E0;
    m_Dev->SetTexture(0, MakeTexture(16, 16, D3DFMT_A8R8G8B8, 1, 1, {t0}));
    m_Dev->SetTexture(1, MakeTexture(16, 16, D3DFMT_A8R8G8B8, 1, 1, {t1}));
    // Gathers the three colour channels only and leaves the top byte zero, so that the separately
    // computed alpha can be put in when the pixel is compared.
    auto each = [](auto f)
    {
        int c[4];
        for (int i = 0; i < 3; ++i)
            c[i] = f(i);
        return c[0] | c[1] << 8 | c[2] << 16;
    };
    auto mod = [](int a, int b) { return Round255(a * b); };
    const int a0 = Ch(t0, 3), a1 = Ch(t1, 3), ad = Ch(diffuse, 3);
    // The six entries of op0 and op1 are in the order of Stage's parameters. The first stage that
    // disables its colour operation ends the chain, and the zeros after a disabled operation are
    // not used.
    struct Case
    {
        const char* name;
        DWORD op0[6];
        DWORD op1[6];
        // Every stage rounds or clamps to 8 bits before the next one reads it, which is why tone
        // nests two calls of mod. Its blue is 16 * 224 / 255, rounded to 14, then 32 * 14 / 255,
        // rounded to 2. In the mask cases stage 1 does not read the current colour, so stage 0's
        // colour is lost and only its alpha goes on.
        int rgb;
        // When stage 1 disables only its alpha operation, as tone does, stage 0's alpha passes
        // through. Adding 176 and 144 clamps to 255 and leaves the second texture's 96;
        // subtracting gives 32, and 96 * 32 / 255 rounds to 12.
        int alpha;
    } cases[] = {
        {"sprite",
         {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
         {D3DTOP_DISABLE, 0, 0, D3DTOP_DISABLE, 0, 0},
         each([&](int i) { return mod(Ch(t0, i), Ch(diffuse, i)); }),
         mod(a0, ad)},
        {"texture plus colour",
         {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
         {D3DTOP_DISABLE, 0, 0, D3DTOP_DISABLE, 0, 0},
         each([&](int i) { return std::min(255, Ch(t0, i) + Ch(diffuse, i)); }),
         mod(a0, ad)},
        {"texture minus colour",
         {D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
         {D3DTOP_DISABLE, 0, 0, D3DTOP_DISABLE, 0, 0},
         each([&](int i) { return std::max(0, Ch(t0, i) - Ch(diffuse, i)); }),
         mod(a0, ad)},
        {"model texture",
         {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
         {D3DTOP_DISABLE, 0, 0, D3DTOP_DISABLE, 0, 0},
         each([&](int i) { return Ch(t0, i); }),
         mod(a0, ad)},
        {"tone",
         {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
         {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, 0, 0},
         each([&](int i) { return mod(Ch(t1, i), mod(Ch(t0, i), Ch(diffuse, i))); }),
         mod(a0, ad)},
        {"mask, alpha added",
         {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE},
         {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT},
         each([&](int i) { return mod(Ch(t1, i), Ch(diffuse, i)); }),
         mod(a1, std::min(255, a0 + ad))},
        {"mask, alpha subtracted",
         {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE},
         {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT},
         each([&](int i) { return mod(Ch(t1, i), Ch(diffuse, i)); }),
         mod(a1, std::max(0, a0 - ad))},
        {"vertex colour",
         {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_DIFFUSE},
         {D3DTOP_DISABLE, 0, 0, D3DTOP_DISABLE, 0, 0},
         int(diffuse & 0xFFFFFF),
         ad},
    };
    // With blending off the target receives the last stage's output as it is, alpha included, so
    // it can be compared directly.
    m_Dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    for (const Case& c : cases)
    {
        Stage(0, c.op0[0], c.op0[1], c.op0[2], c.op0[3], c.op0[4], c.op0[5]);
        Stage(1, c.op1[0], c.op1[1], c.op1[2], c.op1[3], c.op1[4], c.op1[5]);
        Fill(0);
        DrawTwoTex(9.5f, 9.5f, 12.5f, 12.5f, diffuse, 1.0f / 16);
        EXPECT_EQ(std::uint32_t(c.rgb) | std::uint32_t(c.alpha) << 24, Pixel(10, 10)) << c.name;
    }
}

TEST_F(ArgbTargetTest, MaskThresholdSweep)
{
    // The mask's alpha runs 0 to 255 across the target; the picture is opaque red 200.
    std::vector<std::uint32_t> mask(256);
    for (UINT x = 0; x < 256; ++x)
        mask[x] = x << 24;
    m_Dev->SetTexture(0, MakeTexture(256, 16, D3DFMT_A8R8G8B8, 256, 1, mask));
    // This format has no alpha and reads as 255, so stage 1's alpha product hands on the mask's
    // result unchanged.
    m_Dev->SetTexture(
        1, MakeTexture(256, 16, D3DFMT_X8R8G8B8, 256, 1, std::vector<std::uint32_t>(256, 0xFFC80000)));
    SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
    for (const bool add : {true, false})
    {
        for (const int threshold : {0, 1, 64, 128, 200, 255})
        {
            // The diffuse alpha carries the threshold. Stage 0 adds it to the mask's alpha or
            // subtracts it, and stage 1 takes its colour from the picture; the diffuse colour is
            // white, so that colour is not tinted.
            Stage(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, add ? D3DTOP_ADD : D3DTOP_SUBTRACT,
                  D3DTA_TEXTURE, D3DTA_DIFFUSE);
            Stage(1, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE,
                  D3DTA_CURRENT);
            Fill(0xFF000000);
            // The half-pixel shift puts the centre of column x at u = (x + 0.5) / 256, the centre
            // of texel x. Column m therefore meets mask alpha m exactly, and the sweep needs one
            // draw for each threshold.
            DrawTwoTex(-0.5f, -0.5f, 255.5f, 15.5f, D3DCOLOR_ARGB(unsigned(threshold), 255, 255, 255), 1.0f);
            for (int m = 0; m < 256; ++m)
            {
                // With threshold 64, mask 100 gives alpha 164 when added and 36 when subtracted.
                // Over black only the source term is left in red: 200 * 164 / 255 rounds to 129
                // and 200 * 36 / 255 to 28.
                const int alpha = add ? std::min(255, m + threshold) : std::max(0, m - threshold);
                const int red = Round255(200 * alpha);
                // The target's own alpha (255) blends too.
                const int outAlpha = Round255(alpha * alpha + 255 * (255 - alpha));
                ASSERT_EQ(std::uint32_t(outAlpha) << 24 | std::uint32_t(red) << 16, Pixel(UINT(m), 0))
                    << (add ? "add" : "sub") << " threshold " << threshold << " mask " << m;
            }
        }
    }
}

// A 16-bit target without alpha, one column for each step of the gradient.
class Rgb565TargetTest : public DeviceTest
{
protected:
    Rgb565TargetTest() : DeviceTest(256, 16, D3DFMT_R5G6B5) {}
};

TEST_F(Rgb565TargetTest, BlendResultsAreQuantisedToTheTarget)
{
    // A gradient of vertex colours shows steps of 8 in red and blue and 4 in green.
    Fill(0);
    UseVertexColour();
    // Only the left and right corners differ, so every row holds the same ramp from black to
    // white. Alpha is 255 at all four.
    const RhwVertex q[4] = {{-0.5f, -0.5f, 0, 1, 0xFF000000, 0, 0},
                            {255.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                            {-0.5f, 15.5f, 0, 1, 0xFF000000, 0, 0},
                            {255.5f, 15.5f, 0, 1, 0xFFFFFFFF, 0, 0}};
    m_Dev->SetFVF(kRhwFvf);
    ASSERT_EQ(D3D_OK, m_Dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(RhwVertex)));
    std::vector<int> reds;
    for (UINT x = 0; x < 256; ++x)
    {
        const std::uint32_t p = Pixel(x, 8);
        // A widened channel has its lowest bits equal to its highest. A 5-bit 10011 becomes
        // 10011100 = 156, where 156 & 7 and 156 >> 5 are both 4; a 6-bit 101001 becomes 10100110 =
        // 166, where both sides are 2.
        const int r = Ch(p, 2), g = Ch(p, 1);
        // Widened from 5 and 6 bits by repeating the top bits.
        ASSERT_EQ(r & 7, r >> 5) << x;
        ASSERT_EQ(g & 3, g >> 6) << x;
        // Records a red only when it differs from the column before, so a level that came back
        // later would be counted twice. The total of 32 thus checks both the number of levels of 5
        // bits and that each forms one unbroken run.
        if (reds.empty() || reds.back() != r)
            reds.push_back(r);
    }
    EXPECT_EQ(32u, reds.size());
    // The ramp's ends have to reach full white and full black, and the missing alpha reads back as
    // 255.
    EXPECT_EQ(0xFFFFFFFFu, Pixel(255, 8));
    EXPECT_EQ(0xFF000000u, Pixel(0, 8));
}

} // namespace
} // namespace d3d9test

namespace d3d9test
{
namespace
{
TEST(CombinerTest, TheVectorSpanGivesTheSamePixelsAsOnePixelAtATime)
{
    using namespace platform::d3d9;
    std::mt19937 rng(3);
    const DWORD ops[] = {D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE, D3DTOP_ADD, D3DTOP_SUBTRACT};
    const DWORD args[] = {D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT};
    // 37 pixels are four groups of eight and five left over, and a full-length span therefore ends
    // with a partial group too.
    std::vector<std::uint32_t> diffuse(37), t0(37), t1(37), out(37);
    for (int round = 0; round < 400; ++round)
    {
        for (std::size_t i = 0; i < diffuse.size(); ++i)
        {
            diffuse[i] = rng();
            t0[i] = rng();
            t1[i] = rng();
        }
        StageSetup stages[2];
        // A braced list evaluates its items from left to right, so the order of the random draws
        // is fixed and a round can be reproduced from the seed.
        for (StageSetup& s : stages)
            s = StageSetup{ops[rng() % 5], args[rng() % 3], args[rng() % 3],
                           ops[rng() % 5], args[rng() % 3], args[rng() % 3]};
        // Covers a stage whose colour operation runs while its alpha is disabled. It matters only
        // in odd rounds, where the second stage is active.
        if (round % 3 == 0)
            stages[1].alphaOp = D3DTOP_DISABLE;
        const int active = 1 + round % 2;
        // In every fifth round the second stage has no texture, and the expected sample is then
        // opaque white.
        const std::uint32_t* tex[2] = {t0.data(), round % 5 == 0 ? nullptr : t1.data()};
        // Every length up to the buffer's, so that each kind of last few pixels comes up.
        const int n = 1 + round % int(out.size());
        // The fill value marks pixels not written: the check below runs over the whole buffer and
        // wants it intact from n on.
        std::fill(out.begin(), out.end(), 0xDEADBEEFu);
        // n goes from 1 to 37 and starts again. As 37 shares no factor with 2 or 5, the 400 rounds
        // bring every length together with one and two stages, and with and without the second
        // texture.
        CombineSpan(stages, active, diffuse.data(), tex, n, out.data());
        for (int i = 0; i < int(out.size()); ++i)
        {
            const std::uint32_t samples[2] = {t0[std::size_t(i)], tex[1] ? t1[std::size_t(i)] : 0xFFFFFFFFu};
            const std::uint32_t expected =
                i < n ? CombinePixel(stages, active, diffuse[std::size_t(i)], samples) : 0xDEADBEEFu;
            ASSERT_EQ(expected, out[std::size_t(i)]) << round << " " << i << " of " << n;
        }
    }
}
} // namespace
} // namespace d3d9test
