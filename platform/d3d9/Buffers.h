/*
 * Keeps vertex and index data in byte vectors sized once at construction; no member resizes them,
 * so a pointer from Lock or Data stays good while the buffer lives. VertexBuffer and IndexBuffer
 * forward locking to their BufferBytes and hold a description record beside it, while
 * VertexDeclaration holds only its element list. Lifetime goes through RefCounted: the private
 * destructors stop outside code from deleting these objects directly or putting them on the stack.
 */
#pragma once
// Vertex and index buffers: plain bytes with Lock and Unlock, and the vertex declaration record.

#include "platform/d3d9/RefCounted.h"
#include "platform/d3d9/Types.h"

#include <cstdint>
#include <vector>

namespace platform::d3d9
{

// The byte store shared by vertex and index buffers.
class BufferBytes
{
public:
    explicit BufferBytes(UINT size) : m_Bytes(size, 0) {}
    HRESULT Lock(UINT offset, UINT size, void** data);
    HRESULT Unlock();
    const std::uint8_t* Data() const { return m_Bytes.data(); }
    std::size_t Size() const { return m_Bytes.size(); }

private:
    std::vector<std::uint8_t> m_Bytes;
    // Set from a successful Lock until its Unlock. Data does not look at it, so the bytes can be
    // read while locked.
    bool m_Locked = false;
};

class VertexBuffer : public RefCounted
{
public:
    VertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags)
    {
        // The flags change nothing: whatever they ask for, the caller gets the live bytes, not a
        // copy.
        return (void)flags, m_Bytes.Lock(offset, size, data);
    }
    HRESULT Unlock() { return m_Bytes.Unlock(); }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) const;
    const BufferBytes& Bytes() const { return m_Bytes; }

private:
    ~VertexBuffer() override = default;
    BufferBytes m_Bytes;
    D3DVERTEXBUFFER_DESC m_Desc{};
};

class IndexBuffer : public RefCounted
{
public:
    IndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags)
    {
        return (void)flags, m_Bytes.Lock(offset, size, data);
    }
    HRESULT Unlock() { return m_Bytes.Unlock(); }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) const;
    const BufferBytes& Bytes() const { return m_Bytes; }
    D3DFORMAT Format() const { return m_Desc.Format; }

private:
    ~IndexBuffer() override = default;
    BufferBytes m_Bytes;
    D3DINDEXBUFFER_DESC m_Desc{};
};

class VertexDeclaration : public RefCounted
{
public:
    explicit VertexDeclaration(std::vector<D3DVERTEXELEMENT9> elements) : m_Elements(std::move(elements)) {}
    // Copies the elements with the closing end marker, as Direct3D does.
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) const;
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return m_Elements; }

private:
    ~VertexDeclaration() override = default;
    std::vector<D3DVERTEXELEMENT9> m_Elements; // without the end marker
};

} // namespace platform::d3d9
