#include "platform/d3d9/Sampler.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::d3d9
{
namespace
{
constexpr float kLimit = 1.0e6f; // texels; keeps the fixed-point positions inside 32 bits

float Tame(float v)
{
    // NaN and huge values become harmless ones.
    return v > -kLimit ? (v < kLimit ? v : kLimit) : (v == v ? -kLimit : 0.0f);
}

int FloorToInt(float v)
{
    v = Tame(v);
    const int t = _mm_cvttss_si32(_mm_set_ss(v));
    return float(t) > v ? t - 1 : t;
}

// The linear-filter position in 1/256 texel, rounded to nearest: texel s >> 8, weight s & 255.
int Fixed8(float v)
{
    return _mm_cvtss_si32(_mm_set_ss(Tame(v) * 256.0f - 128.0f));
}

// a + (b - a) * f / 256 per channel, f from 0 to 256, two channels per multiply.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f)
{
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f + 0x800080u) >> 8) & 0xFF00FFu;
    const std::uint32_t ag =
        (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f + 0x800080u) & 0xFF00FF00u;
    return rb | ag;
}

// Vertical first, then horizontal, each step rounded.
inline std::uint32_t Bilinear(const std::uint32_t* row0, const std::uint32_t* row1, int x0, int x1,
                              std::uint32_t fx, std::uint32_t fy)
{
    return Lerp(Lerp(row0[x0], row1[x0], fy), Lerp(row0[x1], row1[x1], fy), fx);
}

// Every weight 0 to 256 in all eight 16-bit lanes, so that a weight vector costs one load.
struct WeightTable
{
    __m128i w[257];
    WeightTable()
    {
        for (int i = 0; i <= 256; ++i)
            w[i] = _mm_set1_epi16(short(i));
    }
};
const WeightTable& Weights()
{
    static const WeightTable table;
    return table;
}

// The same for two neighbouring texels in each row, four channels at once, with the vertical weights
// (256 - fy and fy in every lane) given.
inline std::uint32_t BilinearWeighted(const std::uint32_t* row0, const std::uint32_t* row1, __m128i wy0,
                                      __m128i wy1, std::uint32_t fx)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1)), zero);
    const __m128i v = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wy0), _mm_mullo_epi16(bottom, wy1)), c128), 8);
    const __m128i* w = Weights().w;
    const __m128i wx = _mm_unpacklo_epi64(w[256 - fx], w[fx]);
    const __m128i h = _mm_mullo_epi16(v, wx);
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), c128), 8);
    return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
}

inline std::uint32_t BilinearPair(const std::uint32_t* row0, const std::uint32_t* row1, std::uint32_t fx,
                                  std::uint32_t fy)
{
    const __m128i* w = Weights().w;
    return BilinearWeighted(row0, row1, w[256 - fy], w[fy], fx);
}

inline std::uint32_t LinearAt(const TextureView& t, const SamplerSetup& s, int su, int sv)
{
    const int ix = su >> 8, iy = sv >> 8;
    const std::uint32_t fx = std::uint32_t(su & 255), fy = std::uint32_t(sv & 255);
    const std::uint32_t* base = t.texels;
    if (unsigned(ix) < unsigned(t.width - 1) && unsigned(iy) < unsigned(t.height - 1))
    {
        const std::uint32_t* row0 = base + std::size_t(iy) * t.pitch + ix;
        return BilinearPair(row0, row0 + t.pitch, fx, fy) | t.alphaOr;
    }
    const int x0 = AddressTexel(ix, t.width, s.addressU), x1 = AddressTexel(ix + 1, t.width, s.addressU);
    const int y0 = AddressTexel(iy, t.height, s.addressV), y1 = AddressTexel(iy + 1, t.height, s.addressV);
    return Bilinear(base + std::size_t(y0) * t.pitch, base + std::size_t(y1) * t.pitch, x0, x1, fx, fy) |
           t.alphaOr;
}

std::uint32_t PointAt(const TextureView& t, const SamplerSetup& s, int x, int y)
{
    if (unsigned(x) >= unsigned(t.width))
        x = AddressTexel(x, t.width, s.addressU);
    if (unsigned(y) >= unsigned(t.height))
        y = AddressTexel(y, t.height, s.addressV);
    return t.texels[std::size_t(y) * t.pitch + std::size_t(x)] | t.alphaOr;
}
} // namespace

int AddressTexel(int i, int size, DWORD mode)
{
    switch (mode)
    {
    case D3DTADDRESS_MIRROR:
    {
        const int period = 2 * size;
        int m = i % period;
        if (m < 0)
            m += period;
        return m < size ? m : period - 1 - m;
    }
    case D3DTADDRESS_CLAMP:
    case D3DTADDRESS_BORDER:
        return i < 0 ? 0 : (i >= size ? size - 1 : i);
    default:
    {
        if ((size & (size - 1)) == 0)
            return i & (size - 1);
        int m = i % size;
        return m < 0 ? m + size : m;
    }
    }
}

int PointTexel(float u)
{
    return FloorToInt(u);
}

int LinearPosition(float u)
{
    return Fixed8(u);
}

std::uint32_t SamplePoint(const TextureView& tex, const SamplerSetup& s, float u, float v)
{
    return PointAt(tex, s, FloorToInt(u), FloorToInt(v));
}

std::uint32_t SampleLinear(const TextureView& tex, const SamplerSetup& s, float u, float v)
{
    return LinearAt(tex, s, Fixed8(u), Fixed8(v));
}

bool SampleSpanAffine(const TextureView& tex, const SamplerSetup& s, double u, double du, double v, double dv,
                      int n, std::uint32_t* out)
{
    constexpr double kRange = 8192.0; // texels: positions and their span differences fit 32 bits
    const double ue = u + du * (n - 1), ve = v + dv * (n - 1);
    if (!(std::fabs(u) < kRange && std::fabs(ue) < kRange && std::fabs(v) < kRange && std::fabs(ve) < kRange))
        return false;
    // Linear taps sit half a texel earlier; positions in 1/65536 texel.
    const double offset = s.linear ? 0.5 : 0.0;
    // Rounded to nearest; every value is far inside 32 bits after the range check.
    auto fixed = [](double x) { return std::int32_t(_mm_cvtsd_si32(_mm_set_sd(x * 65536.0))); };
    std::int32_t su = fixed(u - offset), sv = fixed(v - offset);
    const std::int32_t dsu = fixed(du), dsv = fixed(dv);
    if (s.linear)
    {
        const int firstX = (su + 128) >> 16;
        const int lastX = int((std::int64_t(su) + std::int64_t(dsu) * (n - 1) + 128) >> 16);
        const int row = (sv + 128) >> 16;
        if (dsv == 0 && std::min(firstX, lastX) >= 0 && std::max(firstX, lastX) < tex.width - 1 && row >= 0 &&
            row < tex.height - 1)
        {
            // A row of a scaled picture: the two texture rows and the vertical weights hold for the
            // whole span.
            const std::uint32_t fy = std::uint32_t(((sv + 128) >> 8) & 255);
            const std::uint32_t* row0 = tex.texels + std::size_t(row) * tex.pitch;
            const std::uint32_t* row1 = row0 + tex.pitch;
            const std::uint32_t alphaOr = tex.alphaOr;
            const __m128i wy0 = _mm_set1_epi16(short(256 - fy)), wy1 = _mm_set1_epi16(short(fy));
            for (int i = 0; i < n; ++i, su += dsu)
            {
                const int s8 = (su + 128) >> 8;
                const int ix = s8 >> 8;
                out[i] = BilinearWeighted(row0 + ix, row1 + ix, wy0, wy1, std::uint32_t(s8 & 255)) | alphaOr;
            }
            return true;
        }
        const TextureView local = tex; // no reloads through the output pointer
        for (int i = 0; i < n; ++i, su += dsu, sv += dsv)
            out[i] = LinearAt(local, s, (su + 128) >> 8, (sv + 128) >> 8);
    }
    else
    {
        for (int i = 0; i < n; ++i, su += dsu, sv += dsv)
            out[i] = PointAt(tex, s, su >> 16, sv >> 16);
    }
    return true;
}

void SampleSpan(const TextureView& tex, const SamplerSetup& s, const float* u, const float* v, int n,
                std::uint32_t* out)
{
    if (s.linear)
    {
        for (int i = 0; i < n; ++i)
            out[i] = LinearAt(tex, s, Fixed8(u[i]), Fixed8(v[i]));
    }
    else
    {
        for (int i = 0; i < n; ++i)
            out[i] = PointAt(tex, s, FloorToInt(u[i]), FloorToInt(v[i]));
    }
}

} // namespace platform::d3d9
