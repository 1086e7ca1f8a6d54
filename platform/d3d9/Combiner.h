#pragma once
// The texture-stage combiner of stages 0 and 1: per stage a colour and an alpha operation on two
// arguments (texture, diffuse or current), each result saturated to 8 bits before the next stage.

#include "platform/d3d9/Types.h"

#include <cstdint>

namespace platform::d3d9
{

constexpr int kCombinerStages = 2;

struct StageSetup
{
    DWORD colorOp = D3DTOP_DISABLE;
    DWORD colorArg1 = D3DTA_TEXTURE;
    DWORD colorArg2 = D3DTA_CURRENT;
    DWORD alphaOp = D3DTOP_DISABLE;
    DWORD alphaArg1 = D3DTA_TEXTURE;
    DWORD alphaArg2 = D3DTA_CURRENT;
};

// Number of stages that run: stages up to the first whose colour operation is DISABLE.
int ActiveStages(const StageSetup* stages, int count);

// One operation on one 8-bit channel: SELECTARG1, SELECTARG2, MODULATE, ADD (saturating) and
// SUBTRACT (clamped at 0). DISABLE passes the current value on.
std::uint32_t CombineChannel(DWORD op, std::uint32_t arg1, std::uint32_t arg2, std::uint32_t current);

// The output of the active stages for one pixel. With no active stage the diffuse colour passes.
std::uint32_t CombinePixel(const StageSetup* stages, int active, std::uint32_t diffuse,
                           const std::uint32_t* textures);

// The same over n pixels; textures[s] holds stage s's samples (null for a stage whose arguments
// need none).
void CombineSpan(const StageSetup* stages, int active, const std::uint32_t* diffuse,
                 const std::uint32_t* const* textures, int n, std::uint32_t* out);

} // namespace platform::d3d9
