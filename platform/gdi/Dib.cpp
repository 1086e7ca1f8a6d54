#include "platform/gdi/Dib.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::gdi
{

void Dib::Create(int w, int h)
{
    width = std::max(w, 0);
    height = std::max(h, 0);
    rowPixels = (width + 3) & ~3;
    pitch = rowPixels * 4;
    pixels.assign(static_cast<std::size_t>(rowPixels) * static_cast<std::size_t>(height), 0u);
}

namespace
{
// Sets to colour the eight pixels under the set bits of byte, the first pixel under the top bit.
inline void MergeByte(unsigned byte, std::uint32_t colour, std::uint32_t* out)
{
#if defined(__SSE2__)
    const __m128i fill = _mm_set1_epi32(static_cast<int>(colour));
    const __m128i spread = _mm_set1_epi32(static_cast<int>(byte));
    const __m128i high = _mm_setr_epi32(0x80, 0x40, 0x20, 0x10);
    const __m128i low = _mm_setr_epi32(0x08, 0x04, 0x02, 0x01);
    const __m128i maskHigh = _mm_cmpeq_epi32(_mm_and_si128(spread, high), high);
    const __m128i maskLow = _mm_cmpeq_epi32(_mm_and_si128(spread, low), low);
    auto* p = reinterpret_cast<__m128i*>(out);
    const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
    _mm_storeu_si128(p, _mm_or_si128(_mm_andnot_si128(maskHigh, a), _mm_and_si128(maskHigh, fill)));
    _mm_storeu_si128(p + 1, _mm_or_si128(_mm_andnot_si128(maskLow, b), _mm_and_si128(maskLow, fill)));
#else
    for (int b = 0; b < 8; ++b)
    {
        const std::uint32_t mask = 0u - ((byte >> (7 - b)) & 1u);
        out[b] = (out[b] & ~mask) | (colour & mask);
    }
#endif
}
} // namespace

void PlotBits(Dib& target, const std::uint8_t* bits, std::ptrdiff_t pitch, int width, int rows, int left,
              int top, std::uint32_t colour)
{
    // The columns of the bitmap that land inside the target, the same for every row.
    const int first = std::max(0, -left);
    const int end = std::min(width, target.width - left);
    if (first >= end)
        return;
    // Whole bytes of the bitmap from wholeFirst up to wholeEnd, pixel by pixel before and after them.
    const int wholeFirst = std::min((first + 7) & ~7, end);
    const int wholeEnd = std::max(end & ~7, wholeFirst);
    for (int row = std::max(0, -top); row < rows && top + row < target.height; ++row)
    {
        const std::uint8_t* in = bits + static_cast<std::ptrdiff_t>(row) * pitch;
        std::uint32_t* out = target.Row(top + row) + left;
        const auto single = [&](int c)
        {
            const std::uint32_t mask = 0u - ((in[c >> 3] >> (7 - (c & 7))) & 1u);
            out[c] = (out[c] & ~mask) | (colour & mask);
        };
        for (int c = first; c < wholeFirst; ++c)
            single(c);
        for (int c = wholeFirst; c < wholeEnd; c += 8)
            MergeByte(in[c >> 3], colour, out + c);
        for (int c = wholeEnd; c < end; ++c)
            single(c);
    }
}

} // namespace platform::gdi
