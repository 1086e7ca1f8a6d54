#pragma once
// The vs.1.1 assembler: program text to the token stream the device's CreateVertexShader takes.
// It reads the instructions the engine's programs use (dcl_position, dcl_normal, dcl_texcoord and
// the other declaration usages, def, mov, add, sub, mul, mad, dp3, rsq, m4x4, m3x2) with negated
// sources, swizzles and write masks; blanks and tabs may stand anywhere between the parts of a line,
// also before commas, and numbers may carry an "f" suffix. "//" and ";" start comments.

#include "platform/d3d9/Types.h"
#include "platform/d3dx9/Buffer.h"

namespace platform::d3dx9
{

// On success *shader receives the tokens; on failure the result is D3DERR_INVALIDCALL and *errors
// (when asked for) a text naming the line and the fault. defines, include and flags are not used.
platform::d3d9::HRESULT D3DXAssembleShader(const char* source, platform::d3d9::UINT length,
                                           const void* defines, void* include, platform::d3d9::DWORD flags,
                                           ID3DXBuffer** shader, ID3DXBuffer** errors);

} // namespace platform::d3dx9
