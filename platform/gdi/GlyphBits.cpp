#include "platform/gdi/GlyphBits.h"

#include <algorithm>

namespace platform::gdi
{

void GlyphBits::Create(int w, int h)
{
    width = std::max(w, 0);
    height = std::max(h, 0);
    pitch = ((width + 63) / 64) * 8;
    bits.assign(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), 0u);
}

void OrBits(GlyphBits& target, const std::uint8_t* bits, std::ptrdiff_t pitch, int width, int rows, int left,
            int top)
{
    // The columns of the bitmap that land inside the target, the same for every row.
    const int first = std::max(0, -left);
    const int end = std::min(width, target.width - left);
    if (first >= end)
        return;
    const int firstByte = first >> 3, lastByte = (end - 1) >> 3;
    // Within the first and last source bytes, the bits of columns outside [first, end) are masked off.
    const unsigned headMask = 0xFFu >> (first & 7);
    const unsigned tailMask = (0xFF00u >> (((end - 1) & 7) + 1)) & 0xFFu;
    // Source byte k covers target bytes base + k (its bits shifted right by shift) and base + k + 1 (the
    // rest). Only the first byte can start left of the target (base + k = -1), and only the last one can
    // reach past its pitch, with bits all masked off there; the bytes between land wholly inside.
    const int base = left >> 3, shift = left & 7;
    const auto merge = [&](std::uint8_t* out, int k, unsigned b)
    {
        const int at = base + k;
        if (at >= 0)
            out[at] |= static_cast<std::uint8_t>(b >> shift);
        if (shift != 0 && at + 1 >= 0 && at + 1 < target.pitch)
            out[at + 1] |= static_cast<std::uint8_t>(b << (8 - shift));
    };
    for (int row = std::max(0, -top); row < rows && top + row < target.height; ++row)
    {
        const std::uint8_t* in = bits + static_cast<std::ptrdiff_t>(row) * pitch;
        std::uint8_t* out = target.Row(top + row);
        if (firstByte == lastByte)
        {
            merge(out, firstByte, in[firstByte] & headMask & tailMask);
            continue;
        }
        merge(out, firstByte, in[firstByte] & headMask);
        if (shift == 0)
        {
            for (int k = firstByte + 1; k < lastByte; ++k)
                out[base + k] |= in[k];
        }
        else
        {
            for (int k = firstByte + 1; k < lastByte; ++k)
            {
                const unsigned b = in[k];
                out[base + k] |= static_cast<std::uint8_t>(b >> shift);
                out[base + k + 1] |= static_cast<std::uint8_t>(b << (8 - shift));
            }
        }
        merge(out, lastByte, in[lastByte] & tailMask);
    }
}

} // namespace platform::gdi
