/*
 * Scales a rectangle of a texture to a given size, one output row per call to Row. The constructor
 * settles on a plain copy, nearest texels or linear filtering and, for the last two, tabulates
 * where the output columns and rows fall in the source, so that Row has no coordinates to compute.
 * In the linear case Row works out a pair of source rows and a weight, has BlendSourceRows refill
 * the cache when it holds a different blend, and passes the blended row to LerpTaps or
 * LerpTapsStreamed.
 */
#include "platform/d3d9/Resampler.h"

#include "platform/d3d9/RowFilter.h"

#include <algorithm>

namespace platform::d3d9
{
namespace
{
// The source coordinate of output pixel i's centre, in the float arithmetic sampling has always used.
float Centre(int origin, int i, int from, int to)
{
    // Scaling 4 texels to 2 gives centres 1.0 and 3.0. Multiplying before dividing is part of the
    // result: another order can round differently and pick another texel or weight.
    return float(origin) + (float(i) + 0.5f) * float(from) / float(to);
}

int Clamp(int i, int size)
{
    return i < 0 ? 0 : (i >= size ? size - 1 : i);
}

} // namespace

RectScaler::RectScaler(const TextureView& source, const PixelRect& from, int width, int height, bool linear)
    : m_Source(source), m_From(from), m_Width(width), m_Height(height), m_Linear(linear),
      m_Identity(from.x1 - from.x0 == width && from.y1 - from.y0 == height)
{
    // At equal sizes the centres fall on texel centres, where both filters return the texel
    // itself. The tables stay empty, so Row must test m_Identity before it uses them.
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
    // These positions stay unclamped and may be negative: enlarging four times puts the first
    // centre at 0.125, which gives -96, row -1 with weight 160. Row clamps both neighbours later.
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
    // The range includes both ends, and the highest tap needs its right neighbour too: taps -1 to
    // 3 read columns -1 to 4, six in all.
    m_Blended = highest - lowest + 2;
    m_Cache = NewCache();
    m_Weights.resize(std::size_t(width) * 4);
    for (int x = 0; x < width; ++x)
    {
        const std::uint32_t f = m_Frac[std::size_t(x)];
        std::fill_n(m_Weights.begin() + std::ptrdiff_t(x) * 4, 4, (256 - f) | (f << 16));
    }
}

RectScaler::RowCache RectScaler::NewCache() const
{
    RowCache cache;
    cache.blend.resize(std::size_t(m_Blended));
    return cache;
}

void RectScaler::BlendSourceRows(int y0, int y1, std::uint32_t fy, RowCache& cache) const
{
    const int n = m_Blended;
    const std::uint32_t* row0 = m_Source.texels + std::size_t(y0) * m_Source.pitch;
    const std::uint32_t* row1 = m_Source.texels + std::size_t(y1) * m_Source.pitch;
    // The entries that are source columns in place; those left and right of the picture repeat its
    // edge columns, as clamping reads them.
    const int first = std::clamp(-m_Base, 0, n), last = std::clamp(m_Source.width - m_Base, first, n);
    std::uint32_t* out = cache.blend.data();
    const std::uint32_t* a = row0 + m_Base + first;
    const std::uint32_t* b = row1 + m_Base + first;
    BlendRows(a, b, fy, out + first, last - first);
    for (int c = 0; c < n; ++c)
    {
        // Jumps over the entries BlendRows has filled. With m_Base -1, a width of 4 and n 6, first
        // is 1 and last is 5, so this loop handles entries 0 and 5.
        if (c == first)
            c = std::max(c, last);
        if (c >= n)
            break;
        const int x = Clamp(m_Base + c, m_Source.width);
        out[c] = LerpTexel(row0[x], row1[x], fy);
    }
    cache.y0 = y0, cache.y1 = y1, cache.fy = fy;
}

void RectScaler::Row(int y, std::uint32_t* out, RowCache& cache, bool streamed) const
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
    // The comparison follows the clamping, so output rows lying beyond the same edge share one
    // blend. A new cache has y0 -1, which no clamped row equals, so its first use blends.
    if (y0 != cache.y0 || y1 != cache.y1 || fy != cache.fy)
        BlendSourceRows(y0, y1, fy, cache);
    if (streamed)
        LerpTapsStreamed(cache.blend.data(), m_Taps.data(), m_Weights.data(), m_Frac.data(), alphaOr, out,
                         m_Width);
    else
        LerpTaps(cache.blend.data(), m_Taps.data(), m_Weights.data(), m_Frac.data(), alphaOr, out, m_Width);
}

} // namespace platform::d3d9
