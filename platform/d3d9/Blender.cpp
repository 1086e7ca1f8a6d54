#include "platform/d3d9/Blender.h"

#include "platform/d3d9/ColorMath.h"
#include "platform/d3d9/Cpu.h"
#include "platform/d3d9/WideBlend.h"
#include "platform/d3d9/WideSampler.h"

#include <algorithm>
#include <cstring>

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

// Factors of four channels of two pixels (16-bit lanes), by the blend-factor rule.
inline __m128i Factor16(DWORD f, __m128i s, __m128i sa, __m128i d, __m128i da)
{
    const __m128i c255 = _mm_set1_epi16(255);
    switch (f)
    {
    case D3DBLEND_ZERO:
        return _mm_setzero_si128();
    case D3DBLEND_ONE:
        return c255;
    case D3DBLEND_SRCCOLOR:
        return s;
    case D3DBLEND_INVSRCCOLOR:
        return _mm_sub_epi16(c255, s);
    case D3DBLEND_SRCALPHA:
        return sa;
    case D3DBLEND_INVSRCALPHA:
        return _mm_sub_epi16(c255, sa);
    case D3DBLEND_DESTALPHA:
        return da;
    case D3DBLEND_INVDESTALPHA:
        return _mm_sub_epi16(c255, da);
    case D3DBLEND_DESTCOLOR:
        return d;
    case D3DBLEND_INVDESTCOLOR:
        return _mm_sub_epi16(c255, d);
    default:
        return _mm_setzero_si128();
    }
}

inline __m128i Alpha16(__m128i v)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
}

// Any factors and operation on two pixels in 16-bit lanes: saturating sums and differences, then the
// rounded division by 255 (a saturated sum divides to 256 or more and packs to 255, as it should).
inline __m128i BlendHalf(const BlendSetup& b, __m128i s, __m128i d)
{
    if (b.op == D3DBLENDOP_MAX)
        return _mm_max_epi16(s, d);
    if (b.op == D3DBLENDOP_MIN)
        return _mm_min_epi16(s, d);
    const __m128i sa = Alpha16(s), da = Alpha16(d);
    const __m128i ts = _mm_mullo_epi16(s, Factor16(b.src, s, sa, d, da));
    const __m128i td = _mm_mullo_epi16(d, Factor16(b.dest, s, sa, d, da));
    __m128i v;
    if (b.op == D3DBLENDOP_SUBTRACT)
        v = _mm_subs_epu16(ts, td);
    else if (b.op == D3DBLENDOP_REVSUBTRACT)
        v = _mm_subs_epu16(td, ts);
    else
        v = _mm_adds_epu16(ts, td);
    return _mm_mulhi_epu16(_mm_adds_epu16(v, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

inline __m128i Blend4(const BlendSetup& b, __m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = BlendHalf(b, _mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = BlendHalf(b, _mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    return _mm_packus_epi16(lo, hi);
}

// Lanes of the four pixels whose mask byte is set.
inline __m128i Mask4(const std::uint8_t* mask)
{
    std::uint32_t m;
    std::memcpy(&m, mask, 4);
    __m128i v = _mm_cvtsi32_si128(int(m));
    v = _mm_unpacklo_epi8(v, v);
    v = _mm_unpacklo_epi16(v, v);
    return _mm_xor_si128(_mm_cmpeq_epi32(v, _mm_setzero_si128()), _mm_set1_epi32(-1));
}

// Blends four pixels into dst, keeping those whose mask byte is clear (mask may be null).
inline void BlendStore4(const BlendSetup& b, __m128i s, std::uint32_t* dst, const std::uint8_t* mask)
{
    __m128i* d = reinterpret_cast<__m128i*>(dst);
    const __m128i old = _mm_loadu_si128(d);
    __m128i v = Blend4(b, s, old);
    if (mask)
    {
        const __m128i keep = Mask4(mask);
        v = _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, old));
    }
    _mm_storeu_si128(d, v);
}
#endif
#if defined(VEXA_D3D9_AVX2)
// The normal blend of a span, eight pixels at a time, the last few loaded and stored on their own.
// Groups whose alpha is all clear leave the target as it is, unread; all opaque ones are stored
// without reading it. One test of the alpha bits gives both answers.
__attribute__((target("avx2"))) void BlendNormalAvx2(const std::uint32_t* src, std::uint32_t* dst, int n)
{
    const __m256i alphaBits = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_testz_si256(s, alphaBits))
            continue;
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        if (_mm256_testc_si256(s, alphaBits))
        {
            _mm256_storeu_si256(d, s);
            continue;
        }
        _mm256_storeu_si256(d, BlendNormal8Avx2(s, _mm256_loadu_si256(d)));
    }
    if (i == n)
        return;
    // The lanes past the span load as zero (clear) and are not stored.
    const int rest = n - i;
    const __m256i s = LoadFirstAvx2(src + i, rest);
    if (!_mm256_testz_si256(s, alphaBits))
        StoreFirstAvx2(dst + i, rest, BlendNormal8Avx2(s, LoadFirstAvx2(dst + i, rest)));
}

__attribute__((target("avx2"))) int BlendSolidNormalAvx2(std::uint32_t src, std::uint32_t* dst, int n)
{
    const std::uint32_t a = src >> 24;
    const __m256i zero = _mm256_setzero_si256(), c257 = _mm256_set1_epi16(257);
    const __m256i s = _mm256_set1_epi32(int(src));
    const __m256i inv = _mm256_set1_epi16(short(255 - a));
    const __m256i part =
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), _mm256_set1_epi16(short(a))),
                         _mm256_set1_epi16(128));
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        const __m256i v = _mm256_loadu_si256(d);
        const __m256i lo = _mm256_mulhi_epu16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), inv), part), c257);
        const __m256i hi = _mm256_mulhi_epu16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), inv), part), c257);
        _mm256_storeu_si256(d, _mm256_packus_epi16(lo, hi));
    }
    return i;
}

// Lanes of the eight pixels whose mask byte is set.
__attribute__((target("avx2"))) inline __m256i Mask8Avx2(const std::uint8_t* mask)
{
    std::int64_t m;
    std::memcpy(&m, mask, 8);
    const __m256i v = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(m));
    return _mm256_xor_si256(_mm256_cmpeq_epi32(v, _mm256_setzero_si256()), _mm256_set1_epi32(-1));
}

// Stores eight blended pixels v over old, keeping the old ones whose mask byte is clear (mask may be null).
__attribute__((target("avx2"))) inline void StoreMasked8Avx2(__m256i* d, __m256i v, __m256i old,
                                                             const std::uint8_t* mask)
{
    if (mask)
    {
        const __m256i keep = Mask8Avx2(mask);
        v = _mm256_or_si256(_mm256_and_si256(keep, v), _mm256_andnot_si256(keep, old));
    }
    _mm256_storeu_si256(d, v);
}

// BlendSpanFixed eight pixels at a time: the same arithmetic, so the same pixels. Returns the next
// pixel to do.
template <DWORD Src, DWORD Dest, DWORD Op>
__attribute__((target("avx2"))) int BlendFixedAvx2(const std::uint32_t* src, std::uint32_t* dst,
                                                   const std::uint8_t* mask, int n, int i)
{
    for (; i + 8 <= n; i += 8)
    {
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i old = _mm256_loadu_si256(d);
        if constexpr (Src == D3DBLEND_SRCALPHA && Dest == D3DBLEND_INVSRCALPHA && Op == D3DBLENDOP_ADD)
        {
            // The normal blend of opaque pixels gives the source (models and pictures are mostly so).
            if (_mm256_testc_si256(s, _mm256_set1_epi32(int(0xFF000000u))))
            {
                StoreMasked8Avx2(d, s, old, mask ? mask + i : nullptr);
                continue;
            }
        }
        StoreMasked8Avx2(d, Blend8Avx2<Src, Dest, Op>(s, old), old, mask ? mask + i : nullptr);
    }
    return i;
}

// MAX or MIN of each channel's bytes, eight pixels at a time. Returns the next pixel to do.
template <bool Max>
__attribute__((target("avx2"))) int BlendExtremeAvx2(const std::uint32_t* src, std::uint32_t* dst,
                                                     const std::uint8_t* mask, int n, int i)
{
    for (; i + 8 <= n; i += 8)
    {
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i old = _mm256_loadu_si256(d);
        StoreMasked8Avx2(d,
                         Max ? Blend8Avx2<D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_MAX>(s, old)
                             : Blend8Avx2<D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_MIN>(s, old),
                         old, mask ? mask + i : nullptr);
    }
    return i;
}
#endif

#if defined(__SSE2__)
// A blend whose factors and operation are fixed at compile time, so that the factor and operation
// choices of BlendHalf fold away: the same arithmetic as the general case, so the same pixels.
template <DWORD Src, DWORD Dest, DWORD Op>
void BlendSpanFixed(const std::uint32_t* src, std::uint32_t* dst, const std::uint8_t* mask, int n, int& i)
{
    const BlendSetup b{true, Src, Dest, Op};
#if defined(VEXA_D3D9_AVX2)
    if (HasAvx2())
        i = BlendFixedAvx2<Src, Dest, Op>(src, dst, mask, n, i);
#endif
    for (; i + 4 <= n; i += 4)
        BlendStore4(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), dst + i,
                    mask ? mask + i : nullptr);
}

// MAX and MIN take each channel's larger or smaller byte whatever the factors.
template <bool Max>
void BlendSpanExtreme(const std::uint32_t* src, std::uint32_t* dst, const std::uint8_t* mask, int n, int& i)
{
#if defined(VEXA_D3D9_AVX2)
    if (HasAvx2())
        i = BlendExtremeAvx2<Max>(src, dst, mask, n, i);
#endif
    for (; i + 4 <= n; i += 4)
    {
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i old = _mm_loadu_si128(d);
        __m128i v = Max ? _mm_max_epu8(s, old) : _mm_min_epu8(s, old);
        if (mask)
        {
            const __m128i keep = Mask4(mask + i);
            v = _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, old));
        }
        _mm_storeu_si128(d, v);
    }
}

// The blends the engine sets besides the normal one; false for any other.
bool BlendSpanKnown(const BlendSetup& b, const std::uint32_t* src, std::uint32_t* dst,
                    const std::uint8_t* mask, int n, int& i)
{
    if (b.op == D3DBLENDOP_MAX || b.op == D3DBLENDOP_MIN)
    {
        if (b.op == D3DBLENDOP_MAX)
            BlendSpanExtreme<true>(src, dst, mask, n, i);
        else
            BlendSpanExtreme<false>(src, dst, mask, n, i);
        return true;
    }
    const auto is = [&](DWORD sf, DWORD df, DWORD op) { return b.src == sf && b.dest == df && b.op == op; };
    if (is(D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD))
        BlendSpanFixed<D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD>(src, dst, mask, n, i);
    else if (is(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_REVSUBTRACT))
        BlendSpanFixed<D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_REVSUBTRACT>(src, dst, mask, n, i);
    else if (is(D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT))
        BlendSpanFixed<D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT>(src, dst, mask, n, i);
    else if (is(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD))
        BlendSpanFixed<D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD>(src, dst, mask, n, i);
    else if (is(D3DBLEND_INVSRCCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD))
        BlendSpanFixed<D3DBLEND_INVSRCCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD>(src, dst, mask, n, i);
    else if (is(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD))
        BlendSpanFixed<D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD>(src, dst, mask, n, i);
    else
        return false;
    return true;
}
#endif
} // namespace

// The normal blend of one pixel, the arithmetic of the general case without its dispatch.
inline std::uint32_t BlendNormalPixel(std::uint32_t src, std::uint32_t dst)
{
    const std::uint32_t a = src >> 24;
    if (a == 255)
        return src;
    if (a == 0)
        return dst;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= Div255(Channel(src, shift) * a + Channel(dst, shift) * (255 - a)) << shift;
    return out;
}

std::uint32_t BlendPixel(const BlendSetup& b, std::uint32_t src, std::uint32_t dst)
{
    if (!b.enable)
        return src;
    if (b.IsNormal())
        return BlendNormalPixel(src, dst);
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
            std::int32_t v = b.op == D3DBLENDOP_SUBTRACT      ? ts - td
                             : b.op == D3DBLENDOP_REVSUBTRACT ? td - ts
                                                              : ts + td;
            v = std::max(v, 0);
            r = std::min<std::uint32_t>(Div255(std::uint32_t(v)), 255);
            break;
        }
        }
        out |= r << shift;
    }
    return out;
}

void BlendSpan(const BlendSetup& b, const std::uint32_t* src, std::uint32_t* dst, const std::uint8_t* mask,
               int n)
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
#if defined(VEXA_D3D9_AVX2)
        if (HasAvx2())
        {
            BlendNormalAvx2(src, dst, n);
            return;
        }
#endif
        for (; i + 4 <= n; i += 4)
        {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            // Fully transparent and fully opaque groups are common in sprites and text.
            const int alphaBits =
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_srli_epi32(s, 24), _mm_setzero_si128()));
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
    if (!BlendSpanKnown(b, src, dst, mask, n, i))
    {
        for (; i + 4 <= n; i += 4)
        {
            BlendStore4(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), dst + i,
                        mask ? mask + i : nullptr);
        }
    }
#endif
#if defined(VEXA_D3D9_AVX2)
    if (i < n && n - i < 8 && HasAvx2())
    {
        // The last few pixels through the vector path too, as eight pixels whose extra ones are masked
        // off: each lane is blended on its own, so the pixels are those of one pixel at a time.
        const int rest = n - i;
        std::uint32_t s8[8] = {}, d8[8] = {};
        std::uint8_t m8[8] = {};
        std::memcpy(s8, src + i, sizeof(std::uint32_t) * rest);
        std::memcpy(d8, dst + i, sizeof(std::uint32_t) * rest);
        if (mask)
            std::memcpy(m8, mask + i, rest);
        else
            std::memset(m8, 1, rest);
        BlendSpan(b, s8, d8, m8, 8);
        std::memcpy(dst + i, d8, sizeof(std::uint32_t) * rest);
        return;
    }
#endif
    for (; i < n; ++i)
    {
        if (!mask || mask[i])
            dst[i] = BlendPixel(b, src[i], dst[i]);
    }
}

void BlendSpanSolid(const BlendSetup& b, std::uint32_t src, std::uint32_t* dst, const std::uint8_t* mask,
                    int n)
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
#if defined(VEXA_D3D9_AVX2)
        if (a != 255 && HasAvx2())
            i = BlendSolidNormalAvx2(src, dst, n);
#endif
        const __m128i s = _mm_set1_epi32(int(src));
        // d * (255 - a) + (s * a + 128), divided by 255, with the source part computed once.
        const __m128i zero = _mm_setzero_si128(), c257 = _mm_set1_epi16(257);
        const __m128i inv = _mm_set1_epi16(short(255 - a));
        const __m128i part = _mm_add_epi16(
            _mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), _mm_set1_epi16(short(a))), _mm_set1_epi16(128));
        for (; i + 4 <= n; i += 4)
        {
            __m128i* d = reinterpret_cast<__m128i*>(dst + i);
            if (a == 255)
            {
                _mm_storeu_si128(d, s);
                continue;
            }
            const __m128i v = _mm_loadu_si128(d);
            const __m128i lo =
                _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), inv), part), c257);
            const __m128i hi =
                _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), inv), part), c257);
            _mm_storeu_si128(d, _mm_packus_epi16(lo, hi));
        }
    }
    else
    {
        const __m128i s = _mm_set1_epi32(int(src));
        for (; i + 4 <= n; i += 4)
        {
            BlendStore4(b, s, dst + i, mask ? mask + i : nullptr);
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
