// The vertex declarations the driver knows by name: 0 positions and normals in streams 0 and 1, and
// 1 adding texture coordinates in stream 2.

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CDeviceBuffersD3D9.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CVideoCardDriverD3D9.h"
#include "vexa/Graphic/DeviceObjectName.h"

#include <boost/make_shared.hpp>

namespace Vexa
{

namespace d3d = platform::d3d9;

// Picks one of two constant element tables by comparing the name with the generated names for 0
// and 1, then has the device build a declaration from it. A name that matches neither throws the
// same exception as a refusal by the device.
boost::shared_ptr<IVertexDeclarationBuffer> CVideoCardDriverD3D9::CreateVertexDeclaration(const mstring& name)
{
    // Each attribute has a stream of its own, so every offset is 0; the buffers must be bound with
    // SetVertex to the same stream numbers. The end marker is required, as the device finds the
    // table's length by it.
    static const d3d::D3DVERTEXELEMENT9 untextured[] = {
        {0, 0, d3d::D3DDECLTYPE_FLOAT3, d3d::D3DDECLMETHOD_DEFAULT, d3d::D3DDECLUSAGE_POSITION, 0},
        {1, 0, d3d::D3DDECLTYPE_FLOAT3, d3d::D3DDECLMETHOD_DEFAULT, d3d::D3DDECLUSAGE_NORMAL, 0},
        d3d::D3DDECL_END(),
    };
    static const d3d::D3DVERTEXELEMENT9 textured[] = {
        {0, 0, d3d::D3DDECLTYPE_FLOAT3, d3d::D3DDECLMETHOD_DEFAULT, d3d::D3DDECLUSAGE_POSITION, 0},
        {1, 0, d3d::D3DDECLTYPE_FLOAT3, d3d::D3DDECLMETHOD_DEFAULT, d3d::D3DDECLUSAGE_NORMAL, 0},
        {2, 0, d3d::D3DDECLTYPE_FLOAT2, d3d::D3DDECLMETHOD_DEFAULT, d3d::D3DDECLUSAGE_TEXCOORD, 0},
        d3d::D3DDECL_END(),
    };
    const d3d::D3DVERTEXELEMENT9* elements = nullptr;
    if (name == MakeDeviceObjectName("DECLARATION_", 0))
        elements = untextured;
    else if (name == MakeDeviceObjectName("DECLARATION_", 1))
        elements = textured;
    d3d::VertexDeclaration* declaration = nullptr;
    // The null test comes first, so an unknown name does not reach the device.
    if (!elements || d3d::FAILED(m_Device->CreateVertexDeclaration(elements, &declaration)))
        throw CException(".\\Graphic\\Core\\Driver\\Windows\\Direct3D09\\CVideoCardDriverD3D9_4",
                         String::FromASCII("IDirect3DDevice9::CreateVertexDeclaration()"), 41);
    d3d::RefPtr<d3d::VertexDeclaration> held(declaration, false);
    return boost::make_shared<CVertexDeclarationBufferD3D9>(declaration);
}

} // namespace Vexa
