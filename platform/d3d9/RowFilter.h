#pragma once
// The two steps of linear filtering along rows, shared by the span sampler and the rectangle scaler:
// two texture rows blended vertically (once per column), then each output pixel blending two
// neighbouring blended columns. Each step is a + (b - a) * f / 256 per channel, rounded, f 0 to 255,
// the rounding the sampler has for one pixel; the wide versions are chosen at run time.

#include <cstdint>

namespace platform::d3d9
{

// a + (b - a) * f / 256 per channel, rounded.
inline std::uint32_t LerpTexel(std::uint32_t a, std::uint32_t b, std::uint32_t f)
{
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f + 0x800080u) >> 8) & 0xFF00FFu;
    const std::uint32_t ag =
        (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f + 0x800080u) & 0xFF00FF00u;
    return rb | ag;
}

// out[i] = LerpTexel(a[i], b[i], f) for n pixels.
void BlendRows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t f, std::uint32_t* out, int n);

// out[i] = LerpTexel(blend[taps[i]], blend[taps[i] + 1], f[i]) | alphaOr, where weights holds
// (256 - f[i]) | f[i] << 16 four times for each pixel and frac holds f[i].
void LerpTaps(const std::uint32_t* blend, const std::int32_t* taps, const std::uint32_t* weights,
              const std::uint32_t* frac, std::uint32_t alphaOr, std::uint32_t* out, int n);

// The same, its wide part stored past the caches (non-temporal), for results too large to be read
// again from them. StreamedStoresDone must follow before another thread reads the pixels.
void LerpTapsStreamed(const std::uint32_t* blend, const std::int32_t* taps, const std::uint32_t* weights,
                      const std::uint32_t* frac, std::uint32_t alphaOr, std::uint32_t* out, int n);
void StreamedStoresDone();

// The same for pixel i at position p = s + i * ds in 1/65536 of a column of blend: tap
// (p + 128) >> 16, weight ((p + 128) >> 8) & 255. Positions stay inside 32 bits.
void LerpStepped(const std::uint32_t* blend, std::int32_t s, std::int32_t ds, std::uint32_t alphaOr,
                 std::uint32_t* out, int n);

} // namespace platform::d3d9
