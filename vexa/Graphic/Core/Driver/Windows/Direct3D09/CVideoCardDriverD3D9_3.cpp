// The driver's clears and draw calls. The data of the user-memory draws is checked before the device
// reads it: a draw that would read outside its vertices or indices is skipped with a warning line.

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CVideoCardDriverD3D9.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/VertexFormatD3D9.h"

#include <cstring>

namespace Vexa
{

namespace d3d = platform::d3d9;

namespace
{
// Clears the current targets and issues draws, either from the buffers bound on the device or
// straight from the caller's memory. Bound draws get only a sign check on their numbers, while
// user-memory draws first pass through CheckVertices or CheckIndices. A skipped draw returns
// D3D_OK, so callers cannot tell it from one that was drawn. A call the device refuses throws
// through Check.
const char* const SOURCE = ".\\Graphic\\Core\\Driver\\Windows\\Direct3D09\\CVideoCardDriverD3D9_3";

IVideoCardDriver::HRESULT Check(d3d::HRESULT hr, const char* message, int line)
{
    if (d3d::FAILED(hr))
        throw CException(SOURCE, String::FromASCII(message), line);
    return hr;
}

// Returns false in every case, so a check can log its reason and fail in one statement.
bool Refuse(int line, const char* call, const char* why)
{
    CWarning(SOURCE, line) << call << " skipped: " << why;
    return false;
}

// A count of zero or less is an ordinary empty draw and fails without a warning. The stride must
// be tested before the division below, which would otherwise divide by zero or by a negative
// number turned huge.
bool CheckVertices(const char* call, int primitive, int primitiveCount, std::size_t bytes, int stride)
{
    if (primitiveCount <= 0)
        return false;
    if (stride <= 0)
        return Refuse(__LINE__, call, "no vertex stride");
    const long long needed = GetPrimitiveVertexCount(primitive, primitiveCount);
    // The division drops a partial vertex at the end: 100 bytes at stride 32 hold 3 vertices,
    // enough for one triangle but not for a list of two, which needs 6.
    if (needed > static_cast<long long>(bytes / static_cast<std::size_t>(stride)))
        return Refuse(__LINE__, call, "the vertices end before the primitives do");
    return true;
}

bool CheckIndices(const char* call, int primitive, int primitiveCount, int minIndex, int vertexCount,
                  std::size_t vertexBytes, int stride, const IVideoCardDriver::ByteArray& indices,
                  int indexSize)
{
    if (primitiveCount <= 0)
        return false;
    if (stride <= 0)
        return Refuse(__LINE__, call, "no vertex stride");
    // Every size except 2 counts as 4, the same choice DrawIndexedPrimitiveUP makes for the index
    // format; the two must stay in step.
    const std::size_t size = indexSize == 2 ? 2 : 4;
    const long long needed = GetPrimitiveVertexCount(primitive, primitiveCount);
    if (needed > static_cast<long long>(indices.size() / size))
        return Refuse(__LINE__, call, "the indices end before the primitives do");
    const long long available = static_cast<long long>(vertexBytes / static_cast<std::size_t>(stride));
    // The sum is formed in 64 bits so that two large ints cannot overflow. With 320 bytes at
    // stride 32 there are 10 vertices: minIndex 4 with 6 vertices passes, with 7 it is refused.
    if (minIndex < 0 || vertexCount < 0 || static_cast<long long>(minIndex) + vertexCount > available)
        return Refuse(__LINE__, call, "the vertex range lies outside the vertices");
    // Reads only the indices the draw will use; the count was compared with the array above, so
    // the reads stay inside it. memcpy is used because the byte array promises no alignment for
    // wider integers.
    for (long long i = 0; i < needed; ++i)
    {
        std::uint32_t index = 0;
        if (size == 2)
        {
            std::uint16_t v;
            std::memcpy(&v, &indices[static_cast<std::size_t>(i) * 2], 2);
            index = v;
        }
        else
            std::memcpy(&index, &indices[static_cast<std::size_t>(i) * 4], 4);
        if (index >= static_cast<std::uint64_t>(available))
            return Refuse(__LINE__, call, "an index points outside the vertices");
    }
    return true;
}
} // namespace

namespace
{
d3d::D3DCOLOR ClearValue(const COLOR_R8G8B8& color)
{
    // Packs red, green and blue from the high byte to the low one and leaves alpha 0: 255, 128, 0
    // becomes 0x00FF8000.
    return (d3d::D3DCOLOR{color.r} << 16) | (d3d::D3DCOLOR{color.g} << 8) | color.b;
}
} // namespace

IVideoCardDriver::HRESULT CVideoCardDriverD3D9::ClearColor(const COLOR_R8G8B8& color)
{
    // No rectangles are given, so the clear covers the whole viewport; the depth argument is
    // ignored without the depth flag.
    return Check(m_Device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET, ClearValue(color), 0.0f, 0),
                 "IDirect3DDevice9::Clear()", 34);
}

IVideoCardDriver::HRESULT CVideoCardDriverD3D9::ClearColorAndZ(const COLOR_R8G8B8& color, float depth)
{
    // One call: the device clears both surfaces in one pass over the rows.
    const d3d::HRESULT both = m_Device->Clear(0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER,
                                              ClearValue(color), depth, 0);
    // Tested directly instead of through Check, because a refusal here must lead to the separate
    // clears and not to an exception. If the depth clear then fails as well, ClearZ throws, but
    // the colour has already been cleared.
    if (d3d::SUCCEEDED(both))
        return static_cast<HRESULT>(both);
    // Refused as a whole (no depth surface is set): each on its own, as if asked one after the other.
    ClearColor(color);
    return ClearZ(depth);
}

IVideoCardDriver::HRESULT CVideoCardDriverD3D9::ClearZ(float depth)
{
    return Check(m_Device->Clear(0, nullptr, d3d::D3DCLEAR_ZBUFFER, 0, depth, 0), "IDirect3DDevice9::Clear()",
                 42);
}

IVideoCardDriver::HRESULT CVideoCardDriverD3D9::DrawPrimitive(PRIMITIVE primitive, int startVertex,
                                                              int primitiveCount)
{
    // Negative numbers would turn into huge unsigned ones in the casts below. Whether the range
    // fits the bound vertex buffer is not tested, so that is up to the caller.
    if (startVertex < 0 || primitiveCount <= 0)
        return d3d::D3D_OK;
    return Check(m_Device->DrawPrimitive(ToD3DPrimitive(primitive), static_cast<d3d::UINT>(startVertex),
                                         static_cast<d3d::UINT>(primitiveCount)),
                 "IDirect3DDevice9::DrawPrimitive() ", 53);
}

IVideoCardDriver::HRESULT CVideoCardDriverD3D9::DrawPrimitiveUP(PRIMITIVE primitive,
                                                                const ByteArray& vertices, int stride,
                                                                int primitiveCount)
{
    if (!CheckVertices("DrawPrimitiveUP", primitive, primitiveCount, vertices.size(), stride))
        return d3d::D3D_OK;
    // Direct3D 9 unbinds stream 0 after a draw from user memory, so SetVertex must be called again
    // before the next DrawPrimitive.
    return Check(m_Device->DrawPrimitiveUP(ToD3DPrimitive(primitive), static_cast<d3d::UINT>(primitiveCount),
                                           vertices.data(), static_cast<d3d::UINT>(stride)),
                 "IDirect3DDevice9::DrawPrimitiveUP() ", 63);
}

IVideoCardDriver::HRESULT CVideoCardDriverD3D9::DrawIndexedPrimitive(PRIMITIVE primitive, int baseVertex,
                                                                     int minIndex, int vertexCount,
                                                                     int startIndex, int primitiveCount)
{
    // baseVertex is left out of the test because it is signed and may be negative; the device adds
    // it to each index.
    if (minIndex < 0 || vertexCount < 0 || startIndex < 0 || primitiveCount <= 0)
        return d3d::D3D_OK;
    return Check(m_Device->DrawIndexedPrimitive(
                     ToD3DPrimitive(primitive), baseVertex, static_cast<d3d::UINT>(minIndex),
                     static_cast<d3d::UINT>(vertexCount), static_cast<d3d::UINT>(startIndex),
                     static_cast<d3d::UINT>(primitiveCount)),
                 "IDirect3DDevice9::DrawIndexedPrimitive() ", 72);
}

IVideoCardDriver::HRESULT
CVideoCardDriverD3D9::DrawIndexedPrimitiveUP(PRIMITIVE primitive, int minIndex, int vertexCount,
                                             const ByteArray& vertices, int stride, int primitiveCount,
                                             const ByteArray& indices, int indexSize)
{
    if (!CheckIndices("DrawIndexedPrimitiveUP", primitive, primitiveCount, minIndex, vertexCount,
                      vertices.size(), stride, indices, indexSize))
        return d3d::D3D_OK;
    // Besides stream 0, this call also clears the bound index buffer, so both SetVertex and
    // SetIndex are needed before the next DrawIndexedPrimitive.
    return Check(m_Device->DrawIndexedPrimitiveUP(ToD3DPrimitive(primitive), static_cast<d3d::UINT>(minIndex),
                                                  static_cast<d3d::UINT>(vertexCount),
                                                  static_cast<d3d::UINT>(primitiveCount), indices.data(),
                                                  indexSize == 2 ? d3d::D3DFMT_INDEX16 : d3d::D3DFMT_INDEX32,
                                                  vertices.data(), static_cast<d3d::UINT>(stride)),
                 "IDirect3DDevice9::DrawIndexPrimitiveUP() ", 84);
}

} // namespace Vexa
