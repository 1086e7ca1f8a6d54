/*
 * Puts the device into the state each fixed vertex shader stands for. The fixed-function ones
 * clear any program and select an FVF code, and those for 3D vertices also derive the world matrix
 * from shader constants. The assembled ones only bind their program.
 */
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/ShaderModel0000/VertexShaders0000.h"

#include "platform/d3d9/Device.h"
#include "platform/d3dx9/Math.h"

namespace Vexa
{

namespace d3d = platform::d3d9;

namespace
{
// A program still bound would take precedence over the fixed function, so it is cleared along with
// the declaration before the FVF is set.
d3d::HRESULT FixedFunction(d3d::Device* device, d3d::DWORD fvf)
{
    device->SetVertexDeclaration(nullptr);
    device->SetVertexShader(nullptr);
    return device->SetFVF(fvf);
}
} // namespace

std::int32_t VS_RHWCOLOR::Setup(d3d::Device* device)
{
    return FixedFunction(device, d3d::D3DFVF_XYZRHW | d3d::D3DFVF_DIFFUSE);
}

std::int32_t VS_SPRITE::Setup(d3d::Device* device)
{
    return FixedFunction(device, d3d::D3DFVF_XYZRHW | d3d::D3DFVF_DIFFUSE | d3d::D3DFVF_TEX1);
}

std::int32_t VS_HOOK::Setup(d3d::Device* device)
{
    FixedFunction(device, m_Fvf);
    device->SetRenderState(d3d::D3DRS_LIGHTING, d3d::FALSE);
    device->SetSoftwareVertexProcessing(d3d::FALSE);
    platform::d3dx9::D3DXMATRIX constants{};
    // Reads four registers of four floats, the whole matrix, as they are now: constants changed
    // after Setup reach the world matrix only at the next Setup.
    device->GetVertexShaderConstantF(0, &constants.m[0][0], 4);
    platform::d3dx9::D3DXMATRIX world{};
    // The constants hold the matrix for dp4 rows, while the fixed function multiplies row vectors.
    // A first register of (1, 0, 0, 5) moves x by 5, and the transpose puts that 5 in the fourth
    // row, where the device expects it.
    platform::d3dx9::D3DXMatrixTranspose(&world, &constants);
    return device->SetTransform(d3d::D3DTS_WORLD, &world);
}

VS_XYZCOLOR::VS_XYZCOLOR() : VS_HOOK(d3d::D3DFVF_XYZ | d3d::D3DFVF_DIFFUSE) {}
VS_XYZSPRITE::VS_XYZSPRITE() : VS_HOOK(d3d::D3DFVF_XYZ | d3d::D3DFVF_DIFFUSE | d3d::D3DFVF_TEX1) {}
VS_XYZSPRITEMASK::VS_XYZSPRITEMASK() : VS_HOOK(d3d::D3DFVF_XYZ | d3d::D3DFVF_DIFFUSE | d3d::D3DFVF_TEX3) {}

std::int32_t VS_SOFTWARE::Setup(d3d::Device* device)
{
    return device->SetVertexShader(m_Shader.Get());
}

} // namespace Vexa
