#pragma once
// The fixed vertex-shader set: fixed-function setups for pre-transformed 2D vertices and for 3D
// vertices whose matrix comes from the shader constants, and the engine's own vs.1.1 programs.

#include "platform/d3d9/RefCounted.h"
#include "platform/d3d9/Types.h"
#include "platform/d3d9/VertexShader.h"
#include "vexa/Graphic/Core/Driver/IDeviceBuffers.h"

namespace Vexa
{

class CVertexShaderBufferD3D9 : public IVertexShaderBuffer
{
};

// Pre-transformed 2D vertices: position and colour.
class VS_RHWCOLOR : public CVertexShaderBufferD3D9
{
public:
    std::int32_t Setup(platform::d3d9::Device* device) override;
};

// Pre-transformed 2D vertices: position, colour and one texture coordinate pair.
class VS_SPRITE : public CVertexShaderBufferD3D9
{
public:
    std::int32_t Setup(platform::d3d9::Device* device) override;
};

// Untransformed 3D vertices through the fixed function: the world matrix is the transposed matrix in
// constants 0 to 3 when the shader is set; view and projection stay identity.
class VS_HOOK : public CVertexShaderBufferD3D9
{
public:
    std::int32_t Setup(platform::d3d9::Device* device) override;

protected:
    explicit VS_HOOK(platform::d3d9::DWORD fvf) : m_Fvf(fvf) {}

private:
    platform::d3d9::DWORD m_Fvf;
};

class VS_XYZCOLOR : public VS_HOOK
{
public:
    VS_XYZCOLOR();
};

class VS_XYZSPRITE : public VS_HOOK
{
public:
    VS_XYZSPRITE();
};

class VS_XYZSPRITEMASK : public VS_HOOK
{
public:
    VS_XYZSPRITEMASK();
};

// One of the engine's vs.1.1 programs, assembled; the declaration is set separately.
class VS_SOFTWARE : public CVertexShaderBufferD3D9
{
public:
    // Takes over the reference it is given.
    explicit VS_SOFTWARE(platform::d3d9::VertexShader* shader) : m_Shader(shader, false) {}
    std::int32_t Setup(platform::d3d9::Device* device) override;
    platform::d3d9::VertexShader* GetD3DShader() const { return m_Shader.Get(); }

private:
    platform::d3d9::RefPtr<platform::d3d9::VertexShader> m_Shader;
};

} // namespace Vexa
