/*
 * Hands out pointers into a byte vector, one lock at a time, and answers description queries from
 * records filled in at construction. A flag in BufferBytes turns away a second Lock before Unlock
 * and an Unlock without a Lock. A refused call returns D3DERR_INVALIDCALL and changes neither
 * state nor outputs.
 */
#include "platform/d3d9/Buffers.h"

namespace platform::d3d9
{

// The size is compared with the bytes left after offset rather than added to it, so a huge size
// cannot wrap round the check: of 100 bytes, offset 90 allows 10 but not 11.
HRESULT BufferBytes::Lock(UINT offset, UINT size, void** data)
{
    // Size 0 locks everything from the offset, as in Direct3D.
    if (!data || m_Locked || offset > m_Bytes.size() || size > m_Bytes.size() - offset)
        return D3DERR_INVALIDCALL;
    *data = m_Bytes.data() + offset;
    m_Locked = true;
    return D3D_OK;
}

HRESULT BufferBytes::Unlock()
{
    if (!m_Locked)
        return D3DERR_INVALIDCALL;
    m_Locked = false;
    return D3D_OK;
}

VertexBuffer::VertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool) : m_Bytes(length)
{
    m_Desc.Format = D3DFMT_VERTEXDATA;
    m_Desc.Type = D3DRTYPE_VERTEXBUFFER;
    m_Desc.Usage = usage;
    m_Desc.Pool = pool;
    m_Desc.Size = length;
    m_Desc.FVF = fvf;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) const
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_Desc;
    return D3D_OK;
}

IndexBuffer::IndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool) : m_Bytes(length)
{
    m_Desc.Format = format;
    m_Desc.Type = D3DRTYPE_INDEXBUFFER;
    m_Desc.Usage = usage;
    m_Desc.Pool = pool;
    m_Desc.Size = length;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) const
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = m_Desc;
    return D3D_OK;
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) const
{
    if (!count)
        return D3DERR_INVALIDCALL;
    // The caller's array must hold this many: *count is only written, not read as a capacity.
    const UINT needed = UINT(m_Elements.size() + 1);
    if (elements)
    {
        for (std::size_t i = 0; i < m_Elements.size(); ++i)
            elements[i] = m_Elements[i];
        elements[m_Elements.size()] = D3DDECL_END();
    }
    *count = needed;
    return D3D_OK;
}

} // namespace platform::d3d9
