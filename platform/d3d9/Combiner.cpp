/*
 * Runs diffuse and texture colours through a chain of stages, each stage's result being the next
 * one's current value. CombinePixel works on one pixel, channel by channel; CombineSpan takes four
 * pixels at a time where SSE2 is present, with a compile-time loop for some single-stage setups.
 * The paths must agree bit for bit, so an operation added to CombineChannel also has to go into
 * Operate, and FixedStage may accept only setups that its loops reproduce.
 */
#include "platform/d3d9/Combiner.h"

#include "platform/d3d9/ColorMath.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::d3d9
{
namespace
{
// Only the selector bits of arg count; modifier bits are masked off, and a selector other than
// texture or current gives diffuse. ArgumentVector must make the same choice.
std::uint32_t Argument(DWORD arg, std::uint32_t diffuse, std::uint32_t texture, std::uint32_t current)
{
    switch (arg & D3DTA_SELECTMASK)
    {
    case D3DTA_TEXTURE:
        return texture;
    case D3DTA_CURRENT:
        return current;
    case D3DTA_DIFFUSE:
    default:
        return diffuse;
    }
}
} // namespace

// The first disabled colour operation ends the chain, whatever follows it: MODULATE, DISABLE, ADD
// gives 1. The alpha operation plays no part.
int ActiveStages(const StageSetup* stages, int count)
{
    int n = 0;
    while (n < count && stages[n].colorOp != D3DTOP_DISABLE)
        ++n;
    return n;
}

// Arguments are channel values in 0..255 and the result stays in that range: ADD of 200 and 100
// gives 255, SUBTRACT of 100 and 200 gives 0. An operation not listed passes current through, so a
// disabled alpha operation keeps the alpha reached so far.
std::uint32_t CombineChannel(DWORD op, std::uint32_t arg1, std::uint32_t arg2, std::uint32_t current)
{
    switch (op)
    {
    case D3DTOP_SELECTARG1:
        return arg1;
    case D3DTOP_SELECTARG2:
        return arg2;
    case D3DTOP_MODULATE:
        return Mul255(arg1, arg2);
    case D3DTOP_ADD:
    {
        const std::uint32_t s = arg1 + arg2;
        return s > 255 ? 255 : s;
    }
    case D3DTOP_SUBTRACT:
        return arg1 > arg2 ? arg1 - arg2 : 0;
    default:
        return current;
    }
}

std::uint32_t CombinePixel(const StageSetup* stages, int active, std::uint32_t diffuse,
                           const std::uint32_t* textures)
{
    // The first stage has no predecessor, so its current value is the diffuse colour.
    std::uint32_t current = diffuse;
    for (int s = 0; s < active; ++s)
    {
        const StageSetup& st = stages[s];
        const std::uint32_t tex = textures[s];
        const std::uint32_t c1 = Argument(st.colorArg1, diffuse, tex, current);
        const std::uint32_t c2 = Argument(st.colorArg2, diffuse, tex, current);
        const std::uint32_t a1 = Argument(st.alphaArg1, diffuse, tex, current);
        const std::uint32_t a2 = Argument(st.alphaArg2, diffuse, tex, current);
        const std::uint32_t r =
            CombineChannel(st.colorOp, Channel(c1, 16), Channel(c2, 16), Channel(current, 16));
        const std::uint32_t g =
            CombineChannel(st.colorOp, Channel(c1, 8), Channel(c2, 8), Channel(current, 8));
        const std::uint32_t b =
            CombineChannel(st.colorOp, Channel(c1, 0), Channel(c2, 0), Channel(current, 0));
        const std::uint32_t a =
            CombineChannel(st.alphaOp, Channel(a1, 24), Channel(a2, 24), Channel(current, 24));
        // Replaced only after all four channels are done, so colour and alpha of a stage both see
        // the previous stage's result.
        current = PackArgb(a, r, g, b);
    }
    return current;
}

namespace
{
#if defined(__SSE2__)
// One operation on four pixels, all four channels: the same results as CombineChannel.
inline __m128i Operate(DWORD op, __m128i a, __m128i b, __m128i current)
{
    switch (op)
    {
    case D3DTOP_SELECTARG1:
        return a;
    case D3DTOP_SELECTARG2:
        return b;
    case D3DTOP_MODULATE:
    {
        // Mul255 in 16-bit lanes. The largest sum, 255 * 255 + 128 = 65153, still fits unsigned,
        // and the high half of t * 257 equals (t + (t >> 8)) >> 8. For 200 * 100, t = 20128 and
        // the result is 78.
        const __m128i zero = _mm_setzero_si128();
        const __m128i c128 = _mm_set1_epi16(128), c257 = _mm_set1_epi16(257);
        const __m128i lo =
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)), c128);
        const __m128i hi =
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)), c128);
        return _mm_packus_epi16(_mm_mulhi_epu16(lo, c257), _mm_mulhi_epu16(hi, c257));
    }
    case D3DTOP_ADD:
        return _mm_adds_epu8(a, b);
    case D3DTOP_SUBTRACT:
        return _mm_subs_epu8(a, b);
    default:
        return current;
    }
}

inline __m128i Load(const std::uint32_t* p, int i)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
}

inline __m128i ArgumentVector(DWORD arg, __m128i diffuse, __m128i texture, __m128i current)
{
    switch (arg & D3DTA_SELECTMASK)
    {
    case D3DTA_TEXTURE:
        return texture;
    case D3DTA_CURRENT:
        return current;
    default:
        return diffuse;
    }
}

// One stage of texture (argument 1) and diffuse (argument 2) with the operations fixed at compile
// time: the sprite, text and model-texture setups without the per-pixel dispatch.
template <DWORD ColorOp, DWORD AlphaOp>
int TextureDiffuseStage(const std::uint32_t* diffuse, const std::uint32_t* texture, int n, std::uint32_t* out)
{
    // Colour and alpha are worked out for whole pixels, then this mask takes the top byte from
    // alpha and the other three from colour.
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128i d = Load(diffuse, i), t = Load(texture, i);
        // Diffuse also stands in for current, which is right only for the first stage.
        const __m128i colour = Operate(ColorOp, t, d, d);
        const __m128i alpha = ColorOp == AlphaOp ? colour : Operate(AlphaOp, t, d, d);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_andnot_si128(alphaMask, colour), _mm_and_si128(alphaMask, alpha)));
    }
    // A multiple of four: for n = 10 it is 8, and the caller must combine the last two pixels.
    return i;
}

// The vector part of a single texture-and-diffuse stage when its operations have a fixed loop;
// returns the pixels done (0 when the setup has none).
int FixedStage(const StageSetup& st, const std::uint32_t* diffuse, const std::uint32_t* texture, int n,
               std::uint32_t* out)
{
    auto is = [](DWORD arg, DWORD want) { return (arg & D3DTA_SELECTMASK) == want; };
    // A null texture is refused too, because the fixed loop loads from it without a check.
    if (!texture || !is(st.colorArg1, D3DTA_TEXTURE) || !is(st.colorArg2, D3DTA_DIFFUSE) ||
        !is(st.alphaArg1, D3DTA_TEXTURE) || !is(st.alphaArg2, D3DTA_DIFFUSE) || st.alphaOp != D3DTOP_MODULATE)
        return 0;
    switch (st.colorOp)
    {
    case D3DTOP_MODULATE:
        return TextureDiffuseStage<D3DTOP_MODULATE, D3DTOP_MODULATE>(diffuse, texture, n, out);
    case D3DTOP_ADD:
        return TextureDiffuseStage<D3DTOP_ADD, D3DTOP_MODULATE>(diffuse, texture, n, out);
    case D3DTOP_SUBTRACT:
        return TextureDiffuseStage<D3DTOP_SUBTRACT, D3DTOP_MODULATE>(diffuse, texture, n, out);
    case D3DTOP_SELECTARG1:
        return TextureDiffuseStage<D3DTOP_SELECTARG1, D3DTOP_MODULATE>(diffuse, texture, n, out);
    default:
        return 0;
    }
}
#endif
} // namespace

// A null textures[s] reads as opaque white, so modulating by it leaves the other argument
// unchanged. active must not exceed kCombinerStages, the size of the local arrays here.
void CombineSpan(const StageSetup* stages, int active, const std::uint32_t* diffuse,
                 const std::uint32_t* const* textures, int n, std::uint32_t* out)
{
    int i = 0;
#if defined(__SSE2__)
    // Whatever the fixed loop leaves, or everything when it returns 0, falls to the general loop
    // and the tail below.
    if (active == 1)
        i = FixedStage(stages[0], diffuse, textures[0], n, out);
    const __m128i white = _mm_set1_epi32(-1);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4)
    {
        const __m128i d = Load(diffuse, i);
        __m128i current = d;
        for (int s = 0; s < active; ++s)
        {
            const StageSetup& st = stages[s];
            const __m128i t = textures[s] ? Load(textures[s], i) : white;
            const __m128i colour = Operate(st.colorOp, ArgumentVector(st.colorArg1, d, t, current),
                                           ArgumentVector(st.colorArg2, d, t, current), current);
            const __m128i alpha = Operate(st.alphaOp, ArgumentVector(st.alphaArg1, d, t, current),
                                          ArgumentVector(st.alphaArg2, d, t, current), current);
            current = _mm_or_si128(_mm_andnot_si128(alphaMask, colour), _mm_and_si128(alphaMask, alpha));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), current);
    }
    if (i < n)
    {
        // The last few pixels through the same four-pixel step, padded: each lane is combined on its
        // own, so the pixels are those of one pixel at a time.
        const int rest = n - i;
        // Local copies keep the four-pixel loads and the store from touching memory past n.
        // Textures that are null stay null in t4p, so the nested call still treats them as white.
        std::uint32_t d4[4] = {}, t4[kCombinerStages][4] = {}, o4[4];
        const std::uint32_t* t4p[kCombinerStages] = {};
        std::copy_n(diffuse + i, rest, d4);
        for (int s = 0; s < active && s < kCombinerStages; ++s)
        {
            if (textures[s])
            {
                std::copy_n(textures[s] + i, rest, t4[s]);
                t4p[s] = t4[s];
            }
        }
        // Exactly four pixels leave no remainder, so this call does not recurse again.
        CombineSpan(stages, active, d4, t4p, 4, o4);
        std::copy_n(o4, rest, out + i);
        return;
    }
#endif
    // Does the whole span in builds without SSE2; with it, i has already reached n here.
    std::uint32_t tex[kCombinerStages] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    for (; i < n; ++i)
    {
        for (int s = 0; s < active; ++s)
            tex[s] = textures[s] ? textures[s][i] : 0xFFFFFFFFu;
        out[i] = CombinePixel(stages, active, diffuse[i], tex);
    }
}

} // namespace platform::d3d9
