/*
 * Supplies what a draw needs to know about its vertices: the layout and size of one vertex, how
 * many vertices a number of primitives takes, and the device's primitive type. The two primitive
 * functions must agree on each value, including the fallback to a triangle list, or the count
 * would not fit the draw.
 */
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/VertexFormatD3D9.h"

namespace Vexa
{

namespace d3d = platform::d3d9;

VertexFormatD3D9 GetVertexFormatD3D9(int format)
{
    using namespace platform::d3d9;
    constexpr DWORD rhw = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
    constexpr DWORD xyz = D3DFVF_XYZ | D3DFVF_DIFFUSE;
    constexpr DWORD lit = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;
    // LASTBETA_UBYTE4 turns the last blend value into four packed bone indices, so XYZBn holds n -
    // 1 float weights. XYZB1 with this is 12 + 4 + 12 + 4 = 32 bytes.
    constexpr DWORD skin = D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_LASTBETA_UBYTE4;
    // The engine's format number is the row index, so rows must not be reordered. A stride is the
    // sum of its parts: position 12 (16 with RHW), normal 12, colour 4 and 8 for each texture
    // coordinate pair. For lit with TEX2 that is 12 + 12 + 4 + 16 = 44.
    static const VertexFormatD3D9 table[] = {
        {rhw, 20},
        {rhw | D3DFVF_TEX1, 28},
        {rhw | D3DFVF_TEX2, 36},
        {rhw | D3DFVF_TEX3, 44},
        {rhw | D3DFVF_TEX4, 52},
        {D3DFVF_XYZ, 12},
        {D3DFVF_NORMAL, 12},
        {D3DFVF_TEX1, 8},
        {xyz, 16},
        {xyz | D3DFVF_TEX1, 24},
        {xyz | D3DFVF_TEX2, 32},
        {xyz | D3DFVF_TEX3, 40},
        {xyz | D3DFVF_TEX4, 48},
        {lit, 28},
        {lit | D3DFVF_TEX1, 36},
        {lit | D3DFVF_TEX2, 44},
        {D3DFVF_XYZB1 | skin, 32},
        {D3DFVF_XYZB2 | skin, 36},
        {D3DFVF_XYZB3 | skin, 40},
        {D3DFVF_XYZB4 | skin, 44},
        {D3DFVF_XYZB1 | skin | D3DFVF_TEX1, 40},
        {D3DFVF_XYZB2 | skin | D3DFVF_TEX1, 44},
        {D3DFVF_XYZB3 | skin | D3DFVF_TEX1, 48},
        {D3DFVF_XYZB4 | skin | D3DFVF_TEX1, 52},
    };
    if (format < 0 || format >= static_cast<int>(sizeof(table) / sizeof(table[0])))
        return {0, 0};
    return table[format];
}

long long GetPrimitiveVertexCount(int primitive, int primitiveCount)
{
    // Widened before the arithmetic, so 1,000,000,000 triangles give 3,000,000,000 instead of
    // overflowing an int.
    const long long n = primitiveCount;
    // Without this, an empty strip would still count two vertices.
    if (n <= 0)
        return 0;
    switch (primitive)
    {
    case PRIMITIVE_POINTLIST:
        return n;
    case PRIMITIVE_LINELIST:
        return 2 * n;
    case PRIMITIVE_LINESTRIP:
        return n + 1;
    case PRIMITIVE_TRIANGLESTRIP:
    case PRIMITIVE_TRIANGLEFAN:
        // The first triangle takes three vertices and each further one adds one: 4 triangles read
        // 6.
        return n + 2;
    default:
        return 3 * n;
    }
}

d3d::D3DPRIMITIVETYPE ToD3DPrimitive(int primitive)
{
    switch (primitive)
    {
    case PRIMITIVE_POINTLIST:
        return d3d::D3DPT_POINTLIST;
    case PRIMITIVE_LINELIST:
        return d3d::D3DPT_LINELIST;
    case PRIMITIVE_LINESTRIP:
        return d3d::D3DPT_LINESTRIP;
    case PRIMITIVE_TRIANGLESTRIP:
        return d3d::D3DPT_TRIANGLESTRIP;
    case PRIMITIVE_TRIANGLEFAN:
        return d3d::D3DPT_TRIANGLEFAN;
    default:
        return d3d::D3DPT_TRIANGLELIST;
    }
}

} // namespace Vexa
