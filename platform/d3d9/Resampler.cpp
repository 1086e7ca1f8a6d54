#include "platform/d3d9/Resampler.h"

#include "platform/d3d9/Cpu.h"

#include <emmintrin.h>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VEXA_D3D9_AVX2 1
#endif

#include <algorithm>
#include <cstring>

namespace platform::d3d9
{
namespace
{
// The source coordinate of output pixel i's centre, in the float arithmetic sampling has always used.
float Centre(int origin, int i, int from, int to)
{
    return float(origin) + (float(i) + 0.5f) * float(from) / float(to);
}

int Clamp(int i, int size)
{
    return i < 0 ? 0 : (i >= size ? size - 1 : i);
}

// a + (b - a) * f / 256 per channel, rounded, f from 0 to 255: the sampler's own step.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f)
{
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f + 0x800080u) >> 8) & 0xFF00FFu;
    const std::uint32_t ag =
        (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f + 0x800080u) & 0xFF00FF00u;
    return rb | ag;
}

// Blends n pixels of two rows with weights 256 - f and f, four at a time; returns how many it did.
int BlendRowsSse2(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t f, std::uint32_t* out, int n)
{
    const __m128i zero = _mm_setzero_si128(), c128 = _mm_set1_epi16(128);
    const __m128i wa = _mm_set1_epi16(short(256 - f)), wb = _mm_set1_epi16(short(f));
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i lo =
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), wa),
                                                       _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), wb)),
                                         c128),
                           8);
        const __m128i hi =
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), wa),
                                                       _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), wb)),
                                         c128),
                           8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    return i;
}

#if defined(VEXA_D3D9_AVX2)
__attribute__((target("avx2"))) int BlendRowsAvx2(const std::uint32_t* a, const std::uint32_t* b,
                                                  std::uint32_t f, std::uint32_t* out, int n)
{
    const __m256i zero = _mm256_setzero_si256(), c128 = _mm256_set1_epi16(128);
    const __m256i wa = _mm256_set1_epi16(short(256 - f)), wb = _mm256_set1_epi16(short(f));
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i lo = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(va, zero), wa),
                                              _mm256_mullo_epi16(_mm256_unpacklo_epi8(vb, zero), wb)),
                             c128),
            8);
        const __m256i hi = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(va, zero), wa),
                                              _mm256_mullo_epi16(_mm256_unpackhi_epi8(vb, zero), wb)),
                             c128),
            8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

// Two output pixels, i and i + 1, as 32-bit channels. Each pixel's two taps are neighbours in the
// blended row, so one 64-bit load fetches both; a byte shuffle interleaves their channels in 16-bit
// lanes (left, right, left, right...) and one multiply-add applies the column's weights (256 - f, f).
__attribute__((target("avx2"))) inline __m256i
ScalePairAvx2(const std::uint32_t* blend, const std::int32_t* taps, const std::uint32_t* weights, int i)
{
    const __m256i interleave = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1, 0, -1,
                                                4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blend + taps[i]));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blend + taps[i + 1]));
    const __m256i both =
        _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1), interleave);
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + std::size_t(i) * 4));
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(both, w), _mm256_set1_epi32(128)), 8);
}

// Eight output pixels a step; returns how many pixels it did.
__attribute__((target("avx2"))) int ScaleRowAvx2(const std::uint32_t* blend, const std::int32_t* taps,
                                                 const std::uint32_t* weights, std::uint32_t alphaOr,
                                                 std::uint32_t* out, int n)
{
    const __m256i alpha = _mm256_set1_epi32(int(alphaOr));
    // The packing leaves pixels 0 2 4 6 in the low lane and 1 3 5 7 in the high one.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256i p01 = ScalePairAvx2(blend, taps, weights, i),
                      p23 = ScalePairAvx2(blend, taps, weights, i + 2);
        const __m256i p45 = ScalePairAvx2(blend, taps, weights, i + 4),
                      p67 = ScalePairAvx2(blend, taps, weights, i + 6);
        const __m256i packed =
            _mm256_packus_epi16(_mm256_packs_epi32(p01, p23), _mm256_packs_epi32(p45, p67));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_or_si256(_mm256_permutevar8x32_epi32(packed, order), alpha));
    }
    return i;
}
#endif

int BlendRowsWide(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t f, std::uint32_t* out, int n)
{
#if defined(VEXA_D3D9_AVX2)
    if (HasAvx2())
        return BlendRowsAvx2(a, b, f, out, n);
#endif
    return BlendRowsSse2(a, b, f, out, n);
}
} // namespace

RectScaler::RectScaler(const TextureView& source, const PixelRect& from, int width, int height, bool linear)
    : m_Source(source), m_From(from), m_Width(width), m_Height(height), m_Linear(linear),
      m_Identity(from.x1 - from.x0 == width && from.y1 - from.y0 == height)
{
    if (m_Identity)
        return;
    const int sw = from.x1 - from.x0, sh = from.y1 - from.y0;
    m_Taps.resize(std::size_t(width));
    m_Rows.resize(std::size_t(height));
    if (!linear)
    {
        for (int x = 0; x < width; ++x)
            m_Taps[std::size_t(x)] = Clamp(PointTexel(Centre(from.x0, x, sw, width)), source.width);
        for (int y = 0; y < height; ++y)
            m_Rows[std::size_t(y)] = Clamp(PointTexel(Centre(from.y0, y, sh, height)), source.height);
        return;
    }
    for (int y = 0; y < height; ++y)
        m_Rows[std::size_t(y)] = LinearPosition(Centre(from.y0, y, sh, height));
    m_Frac.resize(std::size_t(width));
    int lowest = 0, highest = 0;
    for (int x = 0; x < width; ++x)
    {
        const int s = LinearPosition(Centre(from.x0, x, sw, width));
        m_Taps[std::size_t(x)] = s >> 8;
        m_Frac[std::size_t(x)] = std::uint32_t(s & 255);
        lowest = x == 0 ? s >> 8 : std::min(lowest, s >> 8);
        highest = x == 0 ? s >> 8 : std::max(highest, s >> 8);
    }
    m_Base = lowest;
    for (std::int32_t& t : m_Taps)
        t -= m_Base;
    m_Blend.resize(std::size_t(highest - lowest + 2));
    m_Weights.resize(std::size_t(width) * 4);
    for (int x = 0; x < width; ++x)
    {
        const std::uint32_t f = m_Frac[std::size_t(x)];
        std::fill_n(m_Weights.begin() + std::ptrdiff_t(x) * 4, 4, (256 - f) | (f << 16));
    }
}

void RectScaler::BlendRows(int y0, int y1, std::uint32_t fy)
{
    const int n = int(m_Blend.size());
    const std::uint32_t* row0 = m_Source.texels + std::size_t(y0) * m_Source.pitch;
    const std::uint32_t* row1 = m_Source.texels + std::size_t(y1) * m_Source.pitch;
    // The entries that are source columns in place; those left and right of the picture repeat its
    // edge columns, as clamping reads them.
    const int first = std::clamp(-m_Base, 0, n), last = std::clamp(m_Source.width - m_Base, first, n);
    std::uint32_t* out = m_Blend.data();
    const std::uint32_t* a = row0 + m_Base + first;
    const std::uint32_t* b = row1 + m_Base + first;
    int done = 0;
    if (fy == 0)
    {
        std::memcpy(out + first, a, std::size_t(last - first) * 4);
        done = last - first;
    }
    else
        done = BlendRowsWide(a, b, fy, out + first, last - first);
    for (int i = done; i < last - first; ++i)
        out[first + i] = Lerp(a[i], b[i], fy);
    for (int c = 0; c < n; ++c)
    {
        if (c == first)
            c = std::max(c, last);
        if (c >= n)
            break;
        const int x = Clamp(m_Base + c, m_Source.width);
        out[c] = Lerp(row0[x], row1[x], fy);
    }
    m_BlendY0 = y0, m_BlendY1 = y1, m_BlendFy = fy;
}

void RectScaler::Row(int y, std::uint32_t* out)
{
    const std::uint32_t alphaOr = m_Source.alphaOr;
    if (m_Identity)
    {
        const std::uint32_t* row =
            m_Source.texels + std::size_t(m_From.y0 + y) * m_Source.pitch + std::size_t(m_From.x0);
        for (int x = 0; x < m_Width; ++x)
            out[x] = row[x] | alphaOr;
        return;
    }
    if (!m_Linear)
    {
        const std::uint32_t* row = m_Source.texels + std::size_t(m_Rows[std::size_t(y)]) * m_Source.pitch;
        for (int x = 0; x < m_Width; ++x)
            out[x] = row[m_Taps[std::size_t(x)]] | alphaOr;
        return;
    }
    const int s = m_Rows[std::size_t(y)];
    std::uint32_t fy = std::uint32_t(s & 255);
    const int y0 = Clamp(s >> 8, m_Source.height);
    const int y1 = fy == 0 ? y0 : Clamp((s >> 8) + 1, m_Source.height);
    if (y0 == y1)
        fy = 0; // a blend of a row with itself is the row
    if (y0 != m_BlendY0 || y1 != m_BlendY1 || fy != m_BlendFy)
        BlendRows(y0, y1, fy);
    const std::uint32_t* blend = m_Blend.data();
    int x = 0;
#if defined(VEXA_D3D9_AVX2)
    if (HasAvx2())
        x = ScaleRowAvx2(blend, m_Taps.data(), m_Weights.data(), alphaOr, out, m_Width);
#endif
    for (; x < m_Width; ++x)
    {
        const int t = m_Taps[std::size_t(x)];
        out[x] = Lerp(blend[t], blend[t + 1], m_Frac[std::size_t(x)]) | alphaOr;
    }
}

} // namespace platform::d3d9
