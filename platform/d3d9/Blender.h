#pragma once
// Alpha blending of 32-bit ARGB source pixels over destination pixels: the Direct3D blend factors
// and operations (MIN and MAX ignore the factors), each channel rounded and saturated to 8 bits.

#include "platform/d3d9/Types.h"

#include <cstdint>

namespace platform::d3d9
{

struct BlendSetup
{
    bool enable = false;
    DWORD src = D3DBLEND_ONE;
    DWORD dest = D3DBLEND_ZERO;
    DWORD op = D3DBLENDOP_ADD;

    bool IsNormal() const
    {
        return enable && src == D3DBLEND_SRCALPHA && dest == D3DBLEND_INVSRCALPHA && op == D3DBLENDOP_ADD;
    }
    bool ReadsDestAlpha() const
    {
        return enable && (src == D3DBLEND_DESTALPHA || src == D3DBLEND_INVDESTALPHA ||
                          dest == D3DBLEND_DESTALPHA || dest == D3DBLEND_INVDESTALPHA);
    }
};

std::uint32_t BlendPixel(const BlendSetup& b, std::uint32_t src, std::uint32_t dst);

// dst[i] = blend(src[i], dst[i]) where mask is null or mask[i] is set.
void BlendSpan(const BlendSetup& b, const std::uint32_t* src, std::uint32_t* dst, const std::uint8_t* mask,
               int n);

// The same with one source colour for every pixel (solid fills).
void BlendSpanSolid(const BlendSetup& b, std::uint32_t src, std::uint32_t* dst, const std::uint8_t* mask,
                    int n);

} // namespace platform::d3d9
