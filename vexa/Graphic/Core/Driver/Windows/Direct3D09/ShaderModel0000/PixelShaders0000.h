#pragma once
// The fixed pixel-shader set: each shader is a fixed-function setup of texture stages 0 and 1 and of
// the alpha blend. Only the stage setup and the blend differ between them.

#include "platform/d3d9/Types.h"
#include "vexa/Graphic/Core/Driver/IDeviceBuffers.h"

namespace Vexa
{

class CPixelShaderBufferD3D9 : public IPixelShaderBuffer
{
public:
    struct STAGE
    {
        platform::d3d9::DWORD op;
        platform::d3d9::DWORD arg1;
        platform::d3d9::DWORD arg2;
    };
    // Colour and alpha of stages 0 and 1.
    struct STAGESETUP
    {
        STAGE color0, color1, alpha0, alpha1;
    };
    struct BLEND
    {
        platform::d3d9::DWORD src, dest, op;
    };

    // Sets the colour and alpha operations of both stages (stage 1's arguments only where it is in
    // use), then the blend. Device results are not looked at; the last one is returned.
    std::int32_t Setup(platform::d3d9::Device* device) override;

    const STAGESETUP& GetStages() const { return m_Stages; }
    const BLEND& GetBlend() const { return m_Blend; }

protected:
    CPixelShaderBufferD3D9(const STAGESETUP& stages, const BLEND& blend) : m_Stages(stages), m_Blend(blend) {}

private:
    STAGESETUP m_Stages;
    BLEND m_Blend;
};

namespace PixelShaderSetup
{
using S = CPixelShaderBufferD3D9::STAGESETUP;
using B = CPixelShaderBufferD3D9::BLEND;
extern const S VERTEXCOLOR, SPRITE, TEXTURE_PLUS_COLOR, TEXTURE_MINUS_COLOR, MODEL_TEXTURE, TONE, MASK_ADD,
    MASK_SUB;
extern const B NORMAL, ADD, SUB_VERTEXCOLOR, SUB_SPRITE, MUL, REVERSE, MAX;
} // namespace PixelShaderSetup

#define VEXA_PIXEL_SHADER(NAME, STAGES, BLEND)                                                               \
    class NAME : public CPixelShaderBufferD3D9                                                               \
    {                                                                                                        \
    public:                                                                                                  \
        NAME() : CPixelShaderBufferD3D9(PixelShaderSetup::STAGES, PixelShaderSetup::BLEND) {}                \
    };

VEXA_PIXEL_SHADER(PS_VERTEXCOLOR_NORMAL, VERTEXCOLOR, NORMAL)
VEXA_PIXEL_SHADER(PS_VERTEXCOLOR_ADD, VERTEXCOLOR, ADD)
VEXA_PIXEL_SHADER(PS_VERTEXCOLOR_SUB, VERTEXCOLOR, SUB_VERTEXCOLOR)
VEXA_PIXEL_SHADER(PS_VERTEXCOLOR_MUL, VERTEXCOLOR, MUL)
VEXA_PIXEL_SHADER(PS_VERTEXCOLOR_REVERSE, VERTEXCOLOR, REVERSE)
VEXA_PIXEL_SHADER(PS_VERTEXCOLOR_MAX, VERTEXCOLOR, MAX)
VEXA_PIXEL_SHADER(PS_SPRITE_NORMAL, SPRITE, NORMAL)
VEXA_PIXEL_SHADER(PS_SPRITE_ADD, SPRITE, ADD)
VEXA_PIXEL_SHADER(PS_SPRITE_SUB, SPRITE, SUB_SPRITE)
VEXA_PIXEL_SHADER(PS_SPRITE_MUL, SPRITE, MUL)
VEXA_PIXEL_SHADER(PS_SPRITE_REVERSE, SPRITE, REVERSE)
VEXA_PIXEL_SHADER(PS_SPRITE_MAX, SPRITE, MAX)
VEXA_PIXEL_SHADER(PS_SPRITE_NORMAL_VCADD, TEXTURE_PLUS_COLOR, NORMAL)
VEXA_PIXEL_SHADER(PS_SPRITE_NORMAL_VCSUB, TEXTURE_MINUS_COLOR, NORMAL)
VEXA_PIXEL_SHADER(PS_FONT_NORMAL, TEXTURE_PLUS_COLOR, NORMAL)
VEXA_PIXEL_SHADER(PS_MODEL_COLOR, VERTEXCOLOR, NORMAL)
VEXA_PIXEL_SHADER(PS_MODEL_TEXTURE, MODEL_TEXTURE, NORMAL)
VEXA_PIXEL_SHADER(PS_MODELTONE_COLOR, VERTEXCOLOR, NORMAL)
VEXA_PIXEL_SHADER(PS_MODELTONE_TEXTURE, TONE, NORMAL)
VEXA_PIXEL_SHADER(PS_SPRITE_MASK_NORMAL_ADD, MASK_ADD, NORMAL)
VEXA_PIXEL_SHADER(PS_SPRITE_MASK_NORMAL_SUB, MASK_SUB, NORMAL)

#undef VEXA_PIXEL_SHADER

} // namespace Vexa
