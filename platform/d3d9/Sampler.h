#pragma once
// Texture sampling. Coordinates arrive in texels (u times the texture width); point sampling takes
// the texel containing the point, linear filtering the four texels around u * W - 0.5 with weights
// rounded to 1/256 (horizontal, then vertical, each step rounded), so a pixel centre that lands on a
// texel centre reads that texel exactly under either filter. Addresses wrap, mirror or clamp per axis (border
// clamps).

#include "platform/d3d9/Types.h"

#include <emmintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace platform::d3d9
{

struct TextureView
{
    const std::uint32_t* texels = nullptr; // ARGB
    std::size_t pitch = 0;                 // in texels
    std::uint32_t alphaOr = 0;             // 0xFF000000 for formats without alpha stored in place
    int width = 0;
    int height = 0;
};

struct SamplerSetup
{
    bool linear = false;
    DWORD addressU = D3DTADDRESS_WRAP;
    DWORD addressV = D3DTADDRESS_WRAP;
};

// Maps a texel index into the texture by the address mode.
int AddressTexel(int i, int size, DWORD mode);

// The texel index point sampling reads at a coordinate (before addressing).
int PointTexel(float u);
// The linear-filter position of a coordinate in 1/256 texel, rounded to nearest: the left (upper)
// tap is the result >> 8, the weight of the right (lower) one the result & 255.
int LinearPosition(float u);

std::uint32_t SamplePoint(const TextureView& tex, const SamplerSetup& s, float u, float v);
std::uint32_t SampleLinear(const TextureView& tex, const SamplerSetup& s, float u, float v);

// The positions of an affine span in 1/65536 texel: pixel i samples at (su + i * dsu, sv + i * dsv),
// linear filtering's taps already half a texel earlier.
struct AffineSteps
{
    std::int32_t su, dsu, sv, dsv;
};

// A position or step in texels as AffineSteps holds it, in 1/65536 texel rounded to nearest (x well
// inside the range AffineSpanSteps checks).
inline std::int32_t AffineFixed(double x)
{
    return std::int32_t(_mm_cvtsd_si32(_mm_set_sd(x * 65536.0)));
}

// The positions SampleSpanAffine steps for n pixels from (u, v) growing by (du, dv) (in texels);
// false when the coordinates leave the range that stepping covers. Inline: shading asks it for every
// span.
inline bool AffineSpanSteps(const SamplerSetup& s, double u, double du, double v, double dv, int n,
                            AffineSteps& out)
{
    constexpr double kRange = 8192.0; // texels: positions and their span differences fit 32 bits
    const double ue = u + du * (n - 1), ve = v + dv * (n - 1);
    if (!(std::fabs(u) < kRange && std::fabs(ue) < kRange && std::fabs(v) < kRange && std::fabs(ve) < kRange))
        return false;
    // Linear taps sit half a texel earlier; positions in 1/65536 texel.
    const double offset = s.linear ? 0.5 : 0.0;
    // Rounded to nearest; every value is far inside 32 bits after the range check.
    out = AffineSteps{AffineFixed(u - offset), AffineFixed(du), AffineFixed(v - offset), AffineFixed(dv)};
    return true;
}

// Samples n pixels along a row where the coordinates (in texels) start at (u, v) and grow by
// (du, dv) per pixel; positions are stepped in 1/65536 texel. Returns false, sampling nothing, when
// the coordinates leave the range that stepping covers.
bool SampleSpanAffine(const TextureView& tex, const SamplerSetup& s, double u, double du, double v, double dv,
                      int n, std::uint32_t* out);

// Samples n pixels whose coordinates (in texels) are u[i], v[i].
void SampleSpan(const TextureView& tex, const SamplerSetup& s, const float* u, const float* v, int n,
                std::uint32_t* out);

// Samples n pixels of a perspective span: pixel i at the coordinates (u0 + du * i) * w[i] and
// (v0 + dv * i) * w[i], each step in float, as SampleSpan over those coordinates gives; w[i] is the
// pixel's w (the reciprocal of its interpolated 1/w).
void SampleSpanProjected(const TextureView& tex, const SamplerSetup& s, float u0, float du, float v0,
                         float dv, const float* w, int n, std::uint32_t* out);

} // namespace platform::d3d9
