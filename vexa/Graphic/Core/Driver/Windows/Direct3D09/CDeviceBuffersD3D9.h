/*
 * Each wrapper is built from a raw device pointer, holds it through a RefPtr and gives the same
 * raw pointer back on request. The two buffer classes also read the device's description once, at
 * construction, and answer from that copy afterwards.
 */
#pragma once
// Index buffers, vertex buffers and vertex declarations of the device, as the graphics core keeps
// them by name. Each adds its own reference to the device object.

#include "platform/d3d9/Buffers.h"
#include "platform/d3d9/RefCounted.h"
#include "vexa/Graphic/Core/Driver/IDeviceBuffers.h"

namespace Vexa
{

class CIndexBufferD3D9 : public IIndexBuffer
{
public:
    // The pointer must not be null, as GetDesc is called through it at once. The caller keeps its
    // own reference and still has to release it.
    explicit CIndexBufferD3D9(platform::d3d9::IndexBuffer* buffer) : m_Buffer(buffer)
    {
        m_Buffer->GetDesc(&m_Desc);
    }
    platform::d3d9::IndexBuffer* GetD3DBuffer() const { return m_Buffer.Get(); }
    const platform::d3d9::D3DINDEXBUFFER_DESC& GetDesc() const { return m_Desc; }

private:
    platform::d3d9::RefPtr<platform::d3d9::IndexBuffer> m_Buffer;
    platform::d3d9::D3DINDEXBUFFER_DESC m_Desc{};
};

class CVertexBufferD3D9 : public IVertexBuffer
{
public:
    CVertexBufferD3D9(platform::d3d9::VertexBuffer* buffer, int stride) : m_Buffer(buffer), m_Stride(stride)
    {
        m_Buffer->GetDesc(&m_Desc);
    }
    platform::d3d9::VertexBuffer* GetD3DBuffer() const { return m_Buffer.Get(); }
    const platform::d3d9::D3DVERTEXBUFFER_DESC& GetDesc() const { return m_Desc; }
    int GetStride() const { return m_Stride; }

private:
    platform::d3d9::RefPtr<platform::d3d9::VertexBuffer> m_Buffer;
    platform::d3d9::D3DVERTEXBUFFER_DESC m_Desc{};
    // Distance from one vertex to the next; the Direct3D description has no such field, so the
    // creator must pass it.
    int m_Stride;
};

class CVertexDeclarationBufferD3D9 : public IVertexDeclarationBuffer
{
public:
    explicit CVertexDeclarationBufferD3D9(platform::d3d9::VertexDeclaration* declaration)
        : m_Declaration(declaration)
    {
    }
    platform::d3d9::VertexDeclaration* GetD3DDeclaration() const { return m_Declaration.Get(); }

private:
    platform::d3d9::RefPtr<platform::d3d9::VertexDeclaration> m_Declaration;
};

} // namespace Vexa
