#pragma once
// The device's vertex layouts: the FVF code and stride of each engine vertex format, and the vertex
// declarations the driver knows by name.

#include "platform/d3d9/Types.h"
#include "vexa/Graphic/RenderTypes.h"

namespace Vexa
{

struct VertexFormatD3D9
{
    platform::d3d9::DWORD fvf;
    int stride;
};

// Formats outside the table give FVF 0 and stride 0.
VertexFormatD3D9 GetVertexFormatD3D9(int format);

// The number of vertices a draw of primitiveCount primitives reads (any other primitive value draws a
// triangle list).
long long GetPrimitiveVertexCount(int primitive, int primitiveCount);
platform::d3d9::D3DPRIMITIVETYPE ToD3DPrimitive(int primitive);

} // namespace Vexa
