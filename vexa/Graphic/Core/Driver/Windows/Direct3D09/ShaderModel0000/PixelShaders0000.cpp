/*
 * Holds the stage and blend settings that the fixed pixel shaders are built from, and the one
 * routine that writes them to the device. A shader copies one stage setup and one blend at
 * construction, and Setup sends them as texture stage and render states. Members are given in the
 * order colour 0, colour 1, alpha 0, alpha 1 for stages, and source, destination, operation for
 * blends.
 */
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/ShaderModel0000/PixelShaders0000.h"

#include "platform/d3d9/Device.h"

namespace Vexa
{

namespace d3d = platform::d3d9;

namespace PixelShaderSetup
{
namespace
{
constexpr CPixelShaderBufferD3D9::STAGE Op(d3d::DWORD op, d3d::DWORD a1, d3d::DWORD a2)
{
    return {op, a1, a2};
}
// The zero arguments are placeholders: Setup does not send the arguments of a disabled stage.
constexpr CPixelShaderBufferD3D9::STAGE OFF{d3d::D3DTOP_DISABLE, 0, 0};
constexpr auto T = d3d::D3DTA_TEXTURE;
constexpr auto D = d3d::D3DTA_DIFFUSE;
constexpr auto C = d3d::D3DTA_CURRENT;
} // namespace

// SELECTARG1 reads the first argument only; the second merely fills the slot.
const S VERTEXCOLOR{Op(d3d::D3DTOP_SELECTARG1, D, D), OFF, Op(d3d::D3DTOP_SELECTARG1, D, D), OFF};
const S SPRITE{Op(d3d::D3DTOP_MODULATE, T, D), OFF, Op(d3d::D3DTOP_MODULATE, T, D), OFF};
// Only the colour is added; the alpha is still the product of texture and vertex alpha, so
// transparent texels stay transparent.
const S TEXTURE_PLUS_COLOR{Op(d3d::D3DTOP_ADD, T, D), OFF, Op(d3d::D3DTOP_MODULATE, T, D), OFF};
const S TEXTURE_MINUS_COLOR{Op(d3d::D3DTOP_SUBTRACT, T, D), OFF, Op(d3d::D3DTOP_MODULATE, T, D), OFF};
const S MODEL_TEXTURE{Op(d3d::D3DTOP_SELECTARG1, T, D), OFF, Op(d3d::D3DTOP_MODULATE, T, D), OFF};
const S TONE{Op(d3d::D3DTOP_MODULATE, T, D), Op(d3d::D3DTOP_MODULATE, T, C), Op(d3d::D3DTOP_MODULATE, T, D),
             OFF};
// Stage 1 multiplies its own texture by the vertex colour and ignores stage 0's colour, so the
// first texture contributes only alpha. That alpha is added to the vertex alpha, then multiplied
// by the second texture's: 0.5 + 0.25 = 0.75, times 0.8 gives 0.6. MASK_SUB subtracts instead:
// 0.25 times 0.8 gives 0.2.
const S MASK_ADD{Op(d3d::D3DTOP_MODULATE, T, D), Op(d3d::D3DTOP_MODULATE, T, D), Op(d3d::D3DTOP_ADD, T, D),
                 Op(d3d::D3DTOP_MODULATE, T, C)};
const S MASK_SUB{Op(d3d::D3DTOP_MODULATE, T, D), Op(d3d::D3DTOP_MODULATE, T, D),
                 Op(d3d::D3DTOP_SUBTRACT, T, D), Op(d3d::D3DTOP_MODULATE, T, C)};

const B NORMAL{d3d::D3DBLEND_SRCALPHA, d3d::D3DBLEND_INVSRCALPHA, d3d::D3DBLENDOP_ADD};
const B ADD{d3d::D3DBLEND_SRCALPHA, d3d::D3DBLEND_ONE, d3d::D3DBLENDOP_ADD};
// REVSUBTRACT takes the source from the destination. This blend also fades the destination by the
// inverse alpha, while SUB_SPRITE keeps it whole: with source 0.4, alpha 0.5 and destination 0.8,
// this gives 0.4 - 0.2 = 0.2 and SUB_SPRITE 0.8 - 0.2 = 0.6.
const B SUB_VERTEXCOLOR{d3d::D3DBLEND_SRCALPHA, d3d::D3DBLEND_INVSRCALPHA, d3d::D3DBLENDOP_REVSUBTRACT};
const B SUB_SPRITE{d3d::D3DBLEND_SRCALPHA, d3d::D3DBLEND_ONE, d3d::D3DBLENDOP_REVSUBTRACT};
// The source is dropped and the destination is multiplied by the source colour, so source alpha
// has no effect.
const B MUL{d3d::D3DBLEND_ZERO, d3d::D3DBLEND_SRCCOLOR, d3d::D3DBLENDOP_ADD};
const B REVERSE{d3d::D3DBLEND_INVSRCCOLOR, d3d::D3DBLEND_ZERO, d3d::D3DBLENDOP_ADD};
const B MAX{d3d::D3DBLEND_SRCALPHA, d3d::D3DBLEND_INVSRCALPHA, d3d::D3DBLENDOP_MAX};
} // namespace PixelShaderSetup

std::int32_t CPixelShaderBufferD3D9::Setup(d3d::Device* device)
{
    d3d::HRESULT hr = 0;
    auto stage = [&](d3d::DWORD number, const STAGE& s, d3d::D3DTEXTURESTAGESTATETYPE op,
                     d3d::D3DTEXTURESTAGESTATETYPE arg1, d3d::D3DTEXTURESTAGESTATETYPE arg2)
    {
        hr = device->SetTextureStageState(number, op, s.op);
        // Old arguments may stay on a disabled stage, because a shader that enables the stage
        // sends its own.
        if (s.op == d3d::D3DTOP_DISABLE)
            return;
        hr = device->SetTextureStageState(number, arg1, s.arg1);
        hr = device->SetTextureStageState(number, arg2, s.arg2);
    };
    stage(0, m_Stages.color0, d3d::D3DTSS_COLOROP, d3d::D3DTSS_COLORARG1, d3d::D3DTSS_COLORARG2);
    // Stage 1 is written even when it is off; otherwise a tone or mask shader set earlier would
    // leave it running.
    stage(1, m_Stages.color1, d3d::D3DTSS_COLOROP, d3d::D3DTSS_COLORARG1, d3d::D3DTSS_COLORARG2);
    stage(0, m_Stages.alpha0, d3d::D3DTSS_ALPHAOP, d3d::D3DTSS_ALPHAARG1, d3d::D3DTSS_ALPHAARG2);
    stage(1, m_Stages.alpha1, d3d::D3DTSS_ALPHAOP, d3d::D3DTSS_ALPHAARG1, d3d::D3DTSS_ALPHAARG2);
    hr = device->SetRenderState(d3d::D3DRS_ALPHABLENDENABLE, d3d::TRUE);
    hr = device->SetRenderState(d3d::D3DRS_DESTBLEND, m_Blend.dest);
    hr = device->SetRenderState(d3d::D3DRS_SRCBLEND, m_Blend.src);
    hr = device->SetRenderState(d3d::D3DRS_BLENDOP, m_Blend.op);
    return hr;
}

} // namespace Vexa
