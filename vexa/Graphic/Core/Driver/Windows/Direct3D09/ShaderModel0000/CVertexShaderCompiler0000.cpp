/*
 * Turns a shader name into a number and the number into a vertex shader object. Numbers 1 to 5 are
 * fixed-function setups that do not touch the device until they are set, while 6 to 10 go through
 * the assembler and need a working device at once. An unknown name gives an empty pointer, but a
 * failure to assemble or create a shader throws a CException.
 */
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/ShaderModel0000/CVertexShaderCompiler0000.h"

#include "platform/d3d9/Device.h"
#include "platform/d3dx9/ShaderAssembler.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/ShaderModel0000/VertexShaders0000.h"
#include "vexa/Graphic/DeviceObjectName.h"

#include <boost/make_shared.hpp>
#include <cstring>

namespace Vexa
{

namespace d3d = platform::d3d9;

// Expects the matrix in c0 to c3, one row for each dp4 of m4x4, and the colour in c4.
const char* const CVertexShaderCompiler0000::FLAT_PROGRAM =
    "vs.1.1\ndcl_position\tv0\nm4x4\toPos,\tv0,\t\tc0\nmov\toD0,\t\t\tc4\n";
// Defines c5.x as 1 to flip the vertical texture coordinate: v = 0.25 comes out as 0.75. Matrix
// and colour are in c0 to c4 as in the flat program.
const char* const CVertexShaderCompiler0000::TEXTURED_PROGRAM =
    "vs.1.1\ndcl_position\tv0\ndcl_texcoord\tv1\ndef c5, 1.0f, 0,0,0 "
    "\nm4x4\toPos\t,v0\t\t,c0\t\t\nmov\toD0\t\t,c4\t\t\t\t\n"
    "mov\toT0.x\t,v1.x\t\t\t\nsub\toT0.y\t,c5.x\t,v1.y\t\n";
// The dot product of the normal and the negated c4 lies in -1 to 1 for unit vectors; adding 1 and
// halving brings it to 0 to 1 for use as the horizontal coordinate of the second texture. A
// product of 0 gives 0.5. The colour is fixed at white, and c5.a supplies the alpha.
const char* const CVertexShaderCompiler0000::TONE_PROGRAM =
    "vs.1.1\ndcl_position\tv0\ndcl_normal\t\tv1\ndcl_texcoord\tv7\ndef c6, 1.0f, 0.5f, 0.0f, 0 \n"
    "m4x4\toPos\t\t,v0\t\t,c0\t\t\ndp3\tr0.x\t,v1\t\t,-c4\t\nmov\toD0.rgb\t,c6.xxx\t\t\t\nmov\toD0.a\t,c5."
    "a\t\t\t\n"
    "mov\toT0.x\t,v7.x\t\t\t\nsub\toT0.y\t,c6.x\t,v7.y\t\nadd\tr0.x\t,r0.x\t,c6.x\t\nmul\tr0.x\t,r0.x\t,c6."
    "y\t\n"
    "mov\toT1.x\t,r0.x\t\t\t\nmov\toT1.y\t,c6.z\t\t\t\n";
// The matrix is in c4 to c7 here, since c0 holds the zeros that clear r1.zw. The normal's
// projected x and y are scaled to length 1, then by c1.x and by the vertex's w. The later division
// by w cancels that last factor, so the offset does not shrink with distance: with c1.x = 0.01 and
// w = 50 it is 0.5 before the division and 0.01 after. The colour comes from c2.
const char* const CVertexShaderCompiler0000::OUTLINE_PROGRAM =
    "vs.1.1\ndcl_position\tv0\ndcl_normal\tv2\ndef c0, 0.0f, 0.0f, 0.0f, 0.0f\nm4x4\tr0,\tv0,\t\tc4\n"
    "m3x2    r1, v2, c4\nmov r1.zw, c0\ndp3 r2.x, r1, r1\nrsq r2, r2.x\nmul r1, r1, r2\nmul r1, r1, c1.x\n"
    "mad oPos, r1, r0.w, r0\nmov\toD0,\tc2\n";

namespace
{
const char* const SOURCE =
    ".\\Graphic\\Core\\Driver\\Windows\\Direct3D09\\ShaderModel0000\\CVertexShaderCompiler0000";

// Assembles one program text and creates the device shader from it. Both assembler buffers are
// released by hand on each path before a throw or the return.
boost::shared_ptr<IVertexShaderBuffer> Assemble(d3d::Device* device, const char* program)
{
    platform::d3dx9::ID3DXBuffer* code = nullptr;
    platform::d3dx9::ID3DXBuffer* errors = nullptr;
    const d3d::HRESULT hr = platform::d3dx9::D3DXAssembleShader(
        program, static_cast<d3d::UINT>(std::strlen(program)), nullptr, nullptr, 0, &code, &errors);
    if (d3d::FAILED(hr) || !code)
    {
        if (errors)
            errors->Release();
        if (code)
            code->Release();
        throw CException(SOURCE, String::FromASCII("D3DXAssembleShader()"), 182);
    }
    // The assembler may hand back messages even when it succeeds.
    if (errors)
        errors->Release();
    d3d::VertexShader* shader = nullptr;
    const d3d::HRESULT created =
        device->CreateVertexShader(static_cast<const d3d::DWORD*>(code->GetBufferPointer()), &shader);
    // The device keeps its own copy of the code, so the buffer can go before the result is
    // checked, which covers the failing path as well.
    code->Release();
    if (d3d::FAILED(created) || !shader)
        throw CException(SOURCE, String::FromASCII("IDirect3DVertexBuffer9::CreateVertexShader()"), 193);
    // The reference from CreateVertexShader passes to VS_SOFTWARE, so it must not be released
    // here.
    return boost::make_shared<VS_SOFTWARE>(shader);
}
} // namespace

boost::shared_ptr<IVertexShaderBuffer>
CVertexShaderCompiler0000::Compile(d3d::Device*, const boost::shared_ptr<std::vector<unsigned char>>&)
{
    return {};
}

boost::shared_ptr<IVertexShaderBuffer> CVertexShaderCompiler0000::CreateByName(d3d::Device* device,
                                                                               const mstring& name)
{
    // Zero means no match yet; it ends the loop at the first match and leads to the default case
    // if none is found.
    int number = 0;
    for (int n = 1; n <= 10 && number == 0; ++n)
        if (name == MakeDeviceObjectName("VERTEXSHADER_", static_cast<unsigned>(n)))
            number = n;
    switch (number)
    {
    case 1:
        return boost::make_shared<VS_RHWCOLOR>();
    case 2:
        return boost::make_shared<VS_SPRITE>();
    case 3:
        return boost::make_shared<VS_XYZCOLOR>();
    case 4:
        return boost::make_shared<VS_XYZSPRITE>();
    case 5:
        return boost::make_shared<VS_XYZSPRITEMASK>();
    // Numbers 6 and 8 share a program text, yet each call still creates a separate device shader.
    case 6:
    case 8:
        return Assemble(device, FLAT_PROGRAM);
    case 7:
        return Assemble(device, TEXTURED_PROGRAM);
    case 9:
        return Assemble(device, TONE_PROGRAM);
    case 10:
        return Assemble(device, OUTLINE_PROGRAM);
    default:
        return {};
    }
}

} // namespace Vexa
