#include "platform/d3d9/Blender.h"

#include "platform/d3d9/ColorMath.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::d3d9
{
namespace
{
std::uint32_t Factor(DWORD f, std::uint32_t s, std::uint32_t sa, std::uint32_t d, std::uint32_t da)
{
    switch (f)
    {
    case D3DBLEND_ZERO:
        return 0;
    case D3DBLEND_ONE:
        return 255;
    case D3DBLEND_SRCCOLOR:
        return s;
    case D3DBLEND_INVSRCCOLOR:
        return 255 - s;
    case D3DBLEND_SRCALPHA:
        return sa;
    case D3DBLEND_INVSRCALPHA:
        return 255 - sa;
    case D3DBLEND_DESTALPHA:
        return da;
    case D3DBLEND_INVDESTALPHA:
        return 255 - da;
    case D3DBLEND_DESTCOLOR:
        return d;
    case D3DBLEND_INVDESTCOLOR:
        return 255 - d;
    default:
        return 0;
    }
}

#if defined(__SSE2__)
// Normal blend of four pixels: (s * a + d * (255 - a)) / 255 per channel, alpha included.
inline __m128i BlendNormal4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i c257 = _mm_set1_epi16(257);
    __m128i sLo = _mm_unpacklo_epi8(s, zero);
    __m128i sHi = _mm_unpackhi_epi8(s, zero);
    __m128i dLo = _mm_unpacklo_epi8(d, zero);
    __m128i dHi = _mm_unpackhi_epi8(d, zero);
    // Broadcast each pixel's alpha (word 3 of its four) to its four words.
    __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF);
    __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF);
    __m128i rLo = _mm_add_epi16(_mm_mullo_epi16(sLo, aLo), _mm_mullo_epi16(dLo, _mm_sub_epi16(c255, aLo)));
    __m128i rHi = _mm_add_epi16(_mm_mullo_epi16(sHi, aHi), _mm_mullo_epi16(dHi, _mm_sub_epi16(c255, aHi)));
    rLo = _mm_mulhi_epu16(_mm_add_epi16(rLo, c128), c257);
    rHi = _mm_mulhi_epu16(_mm_add_epi16(rHi, c128), c257);
    return _mm_packus_epi16(rLo, rHi);
}
#endif
} // namespace

std::uint32_t BlendPixel(const BlendSetup& b, std::uint32_t src, std::uint32_t dst)
{
    if (!b.enable)
        return src;
    const std::uint32_t sa = Channel(src, 24);
    const std::uint32_t da = Channel(dst, 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const std::uint32_t s = Channel(src, shift);
        const std::uint32_t d = Channel(dst, shift);
        std::uint32_t r;
        switch (b.op)
        {
        case D3DBLENDOP_MIN:
            r = std::min(s, d);
            break;
        case D3DBLENDOP_MAX:
            r = std::max(s, d);
            break;
        default:
        {
            const std::int32_t ts = std::int32_t(s * Factor(b.src, s, sa, d, da));
            const std::int32_t td = std::int32_t(d * Factor(b.dest, s, sa, d, da));
            std::int32_t v = b.op == D3DBLENDOP_SUBTRACT ? ts - td : b.op == D3DBLENDOP_REVSUBTRACT ? td - ts : ts + td;
            v = std::max(v, 0);
            r = std::min<std::uint32_t>(Div255(std::uint32_t(v)), 255);
            break;
        }
        }
        out |= r << shift;
    }
    return out;
}

void BlendSpan(const BlendSetup& b, const std::uint32_t* src, std::uint32_t* dst, const std::uint8_t* mask, int n)
{
    int i = 0;
    if (!b.enable)
    {
        for (; i < n; ++i)
        {
            if (!mask || mask[i])
                dst[i] = src[i];
        }
        return;
    }
#if defined(__SSE2__)
    if (b.IsNormal() && !mask)
    {
        for (; i + 4 <= n; i += 4)
        {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            // Fully transparent and fully opaque groups are common in sprites and text.
            const int alphaBits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_srli_epi32(s, 24), _mm_setzero_si128()));
            if (alphaBits == 0xFFFF)
                continue;
            __m128i* d = reinterpret_cast<__m128i*>(dst + i);
            const __m128i opaque = _mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_set1_epi32(255));
            if (_mm_movemask_epi8(opaque) == 0xFFFF)
            {
                _mm_storeu_si128(d, s);
                continue;
            }
            _mm_storeu_si128(d, BlendNormal4(s, _mm_loadu_si128(d)));
        }
    }
#endif
    for (; i < n; ++i)
    {
        if (!mask || mask[i])
            dst[i] = BlendPixel(b, src[i], dst[i]);
    }
}

void BlendSpanSolid(const BlendSetup& b, std::uint32_t src, std::uint32_t* dst, const std::uint8_t* mask, int n)
{
    int i = 0;
    if (!b.enable)
    {
        for (; i < n; ++i)
        {
            if (!mask || mask[i])
                dst[i] = src;
        }
        return;
    }
#if defined(__SSE2__)
    if (b.IsNormal() && !mask)
    {
        const std::uint32_t a = src >> 24;
        if (a == 0)
            return;
        const __m128i s = _mm_set1_epi32(int(src));
        for (; i + 4 <= n; i += 4)
        {
            __m128i* d = reinterpret_cast<__m128i*>(dst + i);
            _mm_storeu_si128(d, a == 255 ? s : BlendNormal4(s, _mm_loadu_si128(d)));
        }
    }
#endif
    for (; i < n; ++i)
    {
        if (!mask || mask[i])
            dst[i] = BlendPixel(b, src, dst[i]);
    }
}

} // namespace platform::d3d9
