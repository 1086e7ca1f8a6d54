// The span samplers against sampling one pixel at a time: the wide paths (eight pixels a step where
// the processor has them) must give the same texel bits for random spans, positions, sizes, address
// modes, filters and coordinates, including those whose footprints leave the texture, and perspective
// spans whose coordinates the sampler makes itself from 1/w.

#include "platform/d3d9/Cpu.h"
#include "platform/d3d9/RowFilter.h"
#include "platform/d3d9/Sampler.h"
#include "platform/d3d9/WideSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
using namespace platform::d3d9;

struct Picture
{
    int width, height, pitch;
    std::uint32_t alphaOr;
    std::vector<std::uint32_t> texels;
    TextureView View() const
    {
        return TextureView{texels.data(), std::size_t(pitch), alphaOr, width, height};
    }
};

Picture RandomPicture(std::mt19937& rng, int w, int h, std::uint32_t alphaOr)
{
    Picture p{w, h, w + 5, alphaOr, {}};
    p.texels.resize(std::size_t(p.pitch) * std::size_t(h) + 8); // room past the end is never read
    for (std::uint32_t& t : p.texels)
        t = std::uint32_t(rng());
    return p;
}

const int kSizes[][2] = {{1, 1}, {2, 2}, {7, 5}, {64, 64}, {300, 17}, {256, 128}};
const DWORD kModes[] = {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP, D3DTADDRESS_MIRROR, D3DTADDRESS_BORDER};

// The sampler's own fixed-point rounding, as SampleSpanAffine steps it.
std::int32_t Fixed16(double x)
{
    return std::int32_t(std::nearbyint(x * 65536.0));
}

TEST(SamplerSpanTest, AffineSpansEqualOnePixelAtATime)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int checked = 0;
    for (const bool linear : {true, false})
        for (const auto& size : kSizes)
            for (const DWORD modeU : kModes)
                for (const DWORD modeV : {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP})
                {
                    const Picture pic = RandomPicture(rng, size[0], size[1], (rng() & 1) ? 0xFF000000u : 0);
                    const TextureView view = pic.View();
                    const SamplerSetup s{linear, modeU, modeV};
                    for (int trial = 0; trial < 40; ++trial)
                    {
                        // Mostly inside the texture, sometimes across its edges or well outside.
                        const double spread = trial % 4 == 0 ? 3.0 : 1.0;
                        const double u = (unit(rng) * spread - (spread - 1) / 2) * size[0];
                        const double v = (unit(rng) * spread - (spread - 1) / 2) * size[1];
                        const double angle = unit(rng) * 6.2832, scale = 0.2 + unit(rng) * 3;
                        double du = std::cos(angle) * scale, dv = std::sin(angle) * scale;
                        if (trial % 5 == 1)
                            dv = 0; // along a texel row
                        if (trial % 7 == 2)
                            du = 0, dv = 0;
                        const int n = 1 + int(rng() % 70);
                        std::vector<std::uint32_t> out(std::size_t(n) + 1, 0xDEADBEEFu);
                        ASSERT_TRUE(SampleSpanAffine(view, s, u, du, v, dv, n, out.data()));
                        EXPECT_EQ(0xDEADBEEFu, out[std::size_t(n)]) << "wrote past the span";
                        const double offset = linear ? 0.5 : 0.0;
                        const std::int32_t su = Fixed16(u - offset), sv = Fixed16(v - offset);
                        const std::int32_t dsu = Fixed16(du), dsv = Fixed16(dv);
                        for (int i = 0; i < n; ++i)
                        {
                            const std::int32_t pu = su + dsu * i, pv = sv + dsv * i;
                            const std::int32_t s8u = (pu + 128) >> 8, s8v = (pv + 128) >> 8;
                            // A coordinate whose linear position is exactly s8, or the centre of the texel
                            // point sampling reads.
                            const std::uint32_t expected =
                                linear ? SampleLinear(view, s, float(s8u + 128) / 256.0f,
                                                      float(s8v + 128) / 256.0f)
                                       : SamplePoint(view, s, float(pu >> 16) + 0.5f, float(pv >> 16) + 0.5f);
                            ASSERT_EQ(expected, out[std::size_t(i)])
                                << (linear ? "linear " : "point ") << size[0] << "x" << size[1] << " modes "
                                << modeU << "/" << modeV << " trial " << trial << " pixel " << i << " of "
                                << n;
                            ++checked;
                        }
                    }
                }
    EXPECT_GT(checked, 10000);
}

TEST(SamplerSpanTest, PerPixelCoordinatesEqualOnePixelAtATime)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         3.0e9f,
                         -3.0e9f,
                         -0.5f,
                         0.5f};
    for (const bool linear : {true, false})
        for (const auto& size : kSizes)
            for (const DWORD mode : kModes)
            {
                const Picture pic = RandomPicture(rng, size[0], size[1], 0);
                const TextureView view = pic.View();
                const SamplerSetup s{linear, mode, mode};
                for (int trial = 0; trial < 20; ++trial)
                {
                    const int n = 1 + int(rng() % 40);
                    std::vector<float> u(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n));
                    // A perspective-like span: coordinates along a curve, a few odd values mixed in.
                    const float u0 = unit(rng) * size[0] * 1.5f - size[0] * 0.25f, v0 = unit(rng) * size[1];
                    for (int i = 0; i < n; ++i)
                    {
                        const float t = float(i) / 8.0f;
                        u[std::size_t(i)] = u0 + t * 3.1f / (1.0f + t * 0.3f);
                        v[std::size_t(i)] = v0 - t * 1.7f / (1.0f + t * 0.3f);
                        if (trial % 6 == 5 && rng() % 5 == 0)
                            (rng() & 1 ? u : v)[std::size_t(i)] = odd[rng() % std::size(odd)];
                    }
                    std::vector<std::uint32_t> out(static_cast<std::size_t>(n));
                    SampleSpan(view, s, u.data(), v.data(), n, out.data());
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ((linear ? SampleLinear : SamplePoint)(view, s, u[std::size_t(i)],
                                                                        v[std::size_t(i)]),
                                  out[std::size_t(i)])
                            << (linear ? "linear " : "point ") << size[0] << "x" << size[1] << " mode "
                            << mode << " trial " << trial << " pixel " << i;
                }
            }
}

TEST(SamplerSpanTest, ProjectedSpansEqualTheirPerPixelCoordinates)
{
    std::mt19937 rng(20);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const bool linear : {true, false})
        for (const auto& size : kSizes)
            for (const DWORD mode : kModes)
            {
                const Picture pic = RandomPicture(rng, size[0], size[1], (rng() & 1) ? 0xFF000000u : 0);
                const TextureView view = pic.View();
                const SamplerSetup s{linear, mode, (rng() & 1) ? mode : D3DTADDRESS_CLAMP};
                for (int trial = 0; trial < 30; ++trial)
                {
                    // Spans of up to a whole chunk; 1/w falling or rising along the span, sometimes
                    // through zero (w infinite or NaN past it).
                    const int n = trial % 10 == 0 ? 128 : 1 + int(rng() % 40);
                    const float q0 = 0.05f + unit(rng),
                                dq = (unit(rng) - 0.5f) * (trial % 7 == 3 ? 0.2f : 0.01f);
                    std::vector<float> w(std::size_t(n) + 8);
                    for (int i = 0; i < n; ++i)
                        w[std::size_t(i)] = 1.0f / (q0 + dq * float(i));
                    // Coordinates over 1/w: mostly inside the picture, sometimes far across it.
                    const float spread = trial % 4 == 0 ? 4.0f : 1.0f;
                    const float u0 = (unit(rng) * spread - (spread - 1) / 2) * float(size[0]) * q0;
                    const float v0 = (unit(rng) * spread - (spread - 1) / 2) * float(size[1]) * q0;
                    const float du = (unit(rng) - 0.5f) * 2.0f * q0,
                                dv = trial % 5 == 1 ? 0.0f : (unit(rng) - 0.5f) * q0;
                    std::vector<float> u(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n));
                    for (int i = 0; i < n; ++i)
                    {
                        u[std::size_t(i)] = (u0 + du * float(i)) * w[std::size_t(i)];
                        v[std::size_t(i)] = (v0 + dv * float(i)) * w[std::size_t(i)];
                    }
                    std::vector<std::uint32_t> out(std::size_t(n) + 1, 0xDEADBEEFu);
                    SampleSpanProjected(view, s, u0, du, v0, dv, w.data(), n, out.data());
                    EXPECT_EQ(0xDEADBEEFu, out[std::size_t(n)]) << "wrote past the span";
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ((linear ? SampleLinear : SamplePoint)(view, s, u[std::size_t(i)],
                                                                        v[std::size_t(i)]),
                                  out[std::size_t(i)])
                            << (linear ? "linear " : "point ") << size[0] << "x" << size[1] << " mode "
                            << mode << " trial " << trial << " pixel " << i << " of " << n << " at "
                            << u[std::size_t(i)] << ", " << v[std::size_t(i)];
                }
            }
}

#if defined(VEXA_D3D9_AVX2)
// Every pair of channel values under every weight, sixteen lanes at a time.
__attribute__((target("avx2"))) std::vector<std::uint16_t> WideLerps(int f)
{
    std::vector<std::uint16_t> out(256 * 256);
    const __m256i weight = _mm256_set1_epi16(short(f)), rest = _mm256_set1_epi16(short(256 - f));
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; b += 16)
        {
            const __m256i va = _mm256_set1_epi16(short(a));
            const __m256i vb =
                _mm256_add_epi16(_mm256_set1_epi16(short(b)),
                                 _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.data() + a * 256 + b),
                                Lerp16Avx2(va, vb, rest, weight));
        }
    return out;
}
#endif

TEST(SamplerSpanTest, WideLerpRoundsAsTheTexelLerpForEveryChannelPairAndWeight)
{
    // The wide lerp works (a * (256 - f) + b * f + 128) >> 8 out in another form: it must give that
    // for every a, b and f; and the rows blend of the span sampler's row path with it.
#if defined(VEXA_D3D9_AVX2)
    if (!HasAvx2())
        GTEST_SKIP() << "no AVX2";
    for (int f = 0; f <= 256; ++f)
    {
        const std::vector<std::uint16_t> wide = WideLerps(f);
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                ASSERT_EQ((a * (256 - f) + b * f + 128) >> 8, int(wide[std::size_t(a * 256 + b)]))
                    << "a " << a << " b " << b << " f " << f;
    }
#endif
    std::mt19937 rng(53);
    for (const std::uint32_t f : {0u, 1u, 77u, 128u, 255u})
    {
        std::vector<std::uint32_t> top(67), bottom(67), blended(67);
        for (std::size_t i = 0; i < top.size(); ++i)
            top[i] = std::uint32_t(rng()), bottom[i] = std::uint32_t(rng());
        BlendRows(top.data(), bottom.data(), f, blended.data(), int(top.size()));
        for (std::size_t i = 0; i < top.size(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
            {
                const std::uint32_t a = top[i] >> shift & 255, b = bottom[i] >> shift & 255;
                ASSERT_EQ((a * (256 - f) + b * f + 128) >> 8, blended[i] >> shift & 255)
                    << "column " << i << " weight " << f;
            }
    }
}

TEST(SamplerSpanTest, RowsBlendOfEveryChannelPairWeightAndLengthIsTheTexelLerp)
{
    // The vertical step of the row path, (a * (256 - f) + b * f + 128) >> 8 per channel: every pair of
    // channel values under every weight in one long span (so through the widest path the processor has),
    // then spans of every length to 40 at every offset within a group of eight, whose neighbours either
    // side must stay as they were.
    std::vector<std::uint32_t> top, bottom;
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t b = 0; b < 256; ++b)
        {
            // The channels in different places, so that each byte lane meets every pair.
            top.push_back(a << 24 | (255 - a) << 16 | (a ^ 0x5A) << 8 | a);
            bottom.push_back(b << 24 | b << 16 | (b ^ 0xA5) << 8 | (255 - b));
        }
    std::vector<std::uint32_t> blended(top.size());
    for (std::uint32_t f = 0; f < 256; ++f)
    {
        BlendRows(top.data(), bottom.data(), f, blended.data(), int(top.size()));
        for (std::size_t i = 0; i < top.size(); ++i)
            ASSERT_EQ(LerpTexel(top[i], bottom[i], f), blended[i])
                << std::hex << "top " << top[i] << " bottom " << bottom[i] << " weight " << std::dec << f;
    }
    std::mt19937 rng(59);
    constexpr int kGuard = 8, kMax = 40;
    for (const std::uint32_t f : {0u, 1u, 100u, 128u, 255u})
        for (int n = 1; n <= kMax; ++n)
            for (int offset = 0; offset < 8; ++offset)
            {
                std::vector<std::uint32_t> a(kGuard + 8 + kMax + kGuard), b(a.size()), out(a.size());
                for (std::size_t i = 0; i < a.size(); ++i)
                    a[i] = std::uint32_t(rng()), b[i] = std::uint32_t(rng()), out[i] = std::uint32_t(rng());
                const std::vector<std::uint32_t> before = out;
                const int first = kGuard + offset;
                BlendRows(a.data() + first, b.data() + first, f, out.data() + first, n);
                for (int i = 0; i < int(out.size()); ++i)
                {
                    const std::size_t k = std::size_t(i);
                    ASSERT_EQ(i >= first && i < first + n ? LerpTexel(a[k], b[k], f) : before[k], out[k])
                        << "weight " << f << " length " << n << " offset " << offset << " pixel " << i;
                }
            }
}

#if defined(VEXA_D3D9_AVX2)
// Stores the texels the eight-pixel span steps hand over, and whether the lanes past each short
// group repeat its last pixel.
struct LaneStore
{
    std::uint32_t* out;
    bool* repeats;
    __attribute__((target("avx2"))) void operator()(int i, int count, __m256i texels) const
    {
        alignas(32) std::uint32_t lanes[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), texels);
        for (int k = 0; k < 8; ++k)
        {
            if (k < count)
                out[i + k] = lanes[k];
            else
                *repeats = *repeats && lanes[k] == lanes[count - 1];
        }
    }
};

__attribute__((target("avx2"))) void WideSpan(const TextureView& view, const SamplerSetup& s,
                                              const AffineSteps& steps, int n, std::uint32_t* out,
                                              bool& repeats)
{
    LaneStore sink{out, &repeats};
    EachEightAvx2(view, s, steps, n, sink);
}
#endif

TEST(SamplerSpanTest, WideRowSpansEqualOnePixelAtATime)
{
    // The eight-pixel span steps along one texel row, linear, their footprints inside the texture: the
    // steps the full-screen filters use (exactly half a texel and two texels a pixel, whose groups take
    // their taps and weights from the first pixel's), their neighbours, and steps about one texel a
    // pixel. Every weight of the first pixel, spans long and short (the last group short or whole),
    // both alpha forms; the lanes past a short group repeat its last pixel.
#if defined(VEXA_D3D9_AVX2)
    if (!HasAvx2())
        GTEST_SKIP() << "no AVX2";
    std::mt19937 rng(29);
    const std::int32_t steps[] = {32768, 32767, 32769, 16384, 131072, 131071, 131073, 98304, 64250, 65280};
    const int lengths[] = {9, 17, 24, 31, 64, 100, 128, 129, 200};
    int checked = 0;
    for (const std::uint32_t alphaOr : {0u, 0xFF000000u})
    {
        const Picture pic = RandomPicture(rng, 700, 6, alphaOr);
        const TextureView view = pic.View();
        const SamplerSetup s{true, D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP};
        for (const std::int32_t dsu : steps)
            for (const int n : lengths)
                for (int weight = 0; weight < 256; weight += 1 + int(rng() % 9))
                {
                    const std::int64_t span = std::int64_t(dsu) * (n - 1) / 65536 + 2;
                    if (span + 20 >= pic.width)
                        continue;
                    // The first pixel's position in 1/256 texel has the weight's fraction; the rest of
                    // its 1/65536 random.
                    const int texel = 1 + int(rng() % std::uint32_t(pic.width - span - 20));
                    const std::int32_t su = (texel * 256 + weight) * 256 - 128 + std::int32_t(rng() % 256);
                    const std::int32_t sv = std::int32_t(rng() % (4u * 65536u));
                    std::vector<std::uint32_t> out(std::size_t(n), 0xDEADBEEFu);
                    bool repeats = true;
                    WideSpan(view, s, AffineSteps{su, dsu, sv, 0}, n, out.data(), repeats);
                    EXPECT_TRUE(repeats) << "step " << dsu << " length " << n;
                    for (int i = 0; i < n; ++i)
                    {
                        const std::int32_t pu = su + dsu * i;
                        const std::int32_t s8u = (pu + 128) >> 8, s8v = (sv + 128) >> 8;
                        ASSERT_EQ(SampleLinear(view, s, float(s8u + 128) / 256.0f, float(s8v + 128) / 256.0f),
                                  out[std::size_t(i)])
                            << "step " << dsu << " length " << n << " first weight " << weight << " pixel "
                            << i;
                        ++checked;
                    }
                }
    }
    EXPECT_GT(checked, 100000);
#endif
}

} // namespace
