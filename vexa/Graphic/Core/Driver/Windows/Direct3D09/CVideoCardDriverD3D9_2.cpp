// The driver's device objects, their binding, render and sampler states, and the read-back of render
// targets.

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CSurfaceBufferMemory.h"
#include "vexa/Graphic/CalcTextureSize.h"
#include "vexa/Graphic/ConvertSurfaceRect.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CDeviceBuffersD3D9.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CSurfaceBufferD3D9.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CTextureBufferD3D9.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CVideoCardDriverD3D9.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/D3D9Format.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/VertexFormatD3D9.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstring>

namespace Vexa
{

namespace d3d = platform::d3d9;

namespace
{
// Wraps one Direct3D 9 device behind the engine's interfaces: the Create methods turn sizes,
// images and byte arrays into buffer objects, and the Set methods bind such objects to the device.
// The setters for surfaces, textures, buffers and declarations cast the interface to this driver's
// own class and pass null when the cast fails, while shaders bind themselves through Setup. Calls
// that go through Check throw a CException on failure, so a value returned from them is a success
// code. Colour surfaces and textures are tried in a list of fallback formats, so the created
// format can differ from the requested one.
const char* const SOURCE = ".\\Graphic\\Core\\Driver\\Windows\\Direct3D09\\CVideoCardDriverD3D9_2";

// Being noreturn lets CreateSurface end in this call with no return statement behind it.
[[noreturn]] void Fail(const char* message, int line)
{
    throw CException(SOURCE, String::FromASCII(message), line);
}

// A success code passes through unchanged, so callers can return the result directly. The line
// number goes into the exception exactly as given; where it is a literal, moving the code does not
// change it.
IVideoCardDriver::HRESULT Check(d3d::HRESULT hr, const char* message, int line)
{
    if (d3d::FAILED(hr))
        Fail(message, line);
    return hr;
}

// Yields null when the surface belongs to another class, and callers hand that null on. What it
// means depends on the device call that receives it.
d3d::Surface* SurfaceOf(ISurfaceBuffer& surface)
{
    auto* d3dSurface = dynamic_cast<CSurfaceBufferD3D9*>(&surface);
    return d3dSurface ? d3dSurface->GetD3DSurface() : nullptr;
}
} // namespace

// Reports failure through the result instead of throwing, so both callers can join it to their own
// size checks and raise one exception. Both sizes are tried in one format before the next format
// gets its turn, so keeping the format matters more than keeping the shape.
IVideoCardDriver::HRESULT CVideoCardDriverD3D9::TextureFallbacks(const SIZE2DI& size, PIXELFORMAT format,
                                                                 d3d::DWORD usage, d3d::D3DPOOL pool,
                                                                 d3d::Texture** texture)
{
    const d3d::UINT w = static_cast<d3d::UINT>(size.w);
    const d3d::UINT h = static_cast<d3d::UINT>(size.h);
    // The second attempt uses the longer edge for both sides, for devices that accept only square
    // textures: 256 by 64 is retried as 256 by 256. The caller is not told, so code that needs the
    // real size must ask the texture.
    const d3d::UINT square = std::max(w, h);
    for (const PIXELFORMAT candidate : D3D9Format::Fallbacks(format))
    {
        const d3d::D3DFORMAT d3dFormat = D3D9Format::ToD3D(candidate);
        if (d3d::SUCCEEDED(m_Device->CreateTexture(w, h, 1, usage, d3dFormat, pool, texture)) ||
            d3d::SUCCEEDED(m_Device->CreateTexture(square, square, 1, usage, d3dFormat, pool, texture)))
            return d3d::D3D_OK;
    }
    *texture = nullptr;
    return d3d::D3DERR_INVALIDCALL;
}

boost::shared_ptr<ISurfaceBuffer> CVideoCardDriverD3D9::CreateSurface(const SIZE2DI& size, PIXELFORMAT format)
{
    // Negative sizes become 0 before use, since a cast of -1 to UINT would ask for 4294967295
    // pixels.
    const d3d::UINT w = static_cast<d3d::UINT>(std::max(size.w, 0));
    const d3d::UINT h = static_cast<d3d::UINT>(std::max(size.h, 0));
    d3d::Surface* surface = nullptr;
    // Depth formats get a single attempt in exactly the requested format, and a refusal throws at
    // once. Colour formats walk the fallback list below and throw only after the last candidate is
    // refused.
    if (D3D9Format::IsDepth(format))
    {
        Check(m_Device->CreateDepthStencilSurface(w, h, D3D9Format::ToD3D(format), d3d::D3DMULTISAMPLE_NONE,
                                                  0, d3d::FALSE, &surface),
              "IDirect3DDevice9::CreateDepthStencilSurface()", 57);
        return boost::make_shared<CSurfaceBufferD3D9>(surface);
    }
    for (const PIXELFORMAT candidate : D3D9Format::Fallbacks(format))
        if (d3d::SUCCEEDED(m_Device->CreateRenderTarget(w, h, D3D9Format::ToD3D(candidate),
                                                        d3d::D3DMULTISAMPLE_NONE, 0, d3d::FALSE, &surface)))
            return boost::make_shared<CSurfaceBufferD3D9>(surface);
    Fail("IDirect3DDevice9::CreateRenderTarget()", 71);
}

// The picture lands in the top-left corner of a texture of the rounded device size; the device fills
// the rest with transparent black.
boost::shared_ptr<ITextureBuffer> CVideoCardDriverD3D9::CreateTexture(ITextureBuffer& image)
{
    const SIZE2DI picture = image.GetSize();
    const SIZE2DI device{CalcTextureSize(picture.w), CalcTextureSize(picture.h)};
    d3d::Texture* texture = nullptr;
    // A rounded edge of 0 counts as a failure and is tested first, so the device is not asked for
    // an empty texture. The managed pool lets the pixels be written by locking and keeps them
    // across a device reset.
    if (device.w == 0 || device.h == 0 ||
        d3d::FAILED(TextureFallbacks(device, image.GetFormat(), 0, d3d::D3DPOOL_MANAGED, &texture)))
        Fail("IDirect3DDevice9::CreateTexture()", __LINE__);
    auto result = boost::make_shared<CTextureBufferD3D9>(texture);
    // An image without surfaces is not an error: the copy is skipped and the texture is returned
    // without a picture.
    ISurfaceBuffer* source = image.GetSurfaceCount() > 0 ? image.GetSurface(0) : nullptr;
    ISurfaceBuffer* dest = result->GetSurface(0);
    if (source && dest)
    {
        // The same rectangle serves both sides and has the picture's size, not the rounded one, so
        // the pixels are converted without being stretched.
        const RECT2DI rect{0, 0, picture.w, picture.h};
        ConvertSurfaceRect(&rect, *dest, *source, &rect);
    }
    return result;
}

boost::shared_ptr<ITextureBuffer> CVideoCardDriverD3D9::CreateRenderTargetTexture(const SIZE2DI& size,
                                                                                  PIXELFORMAT format)
{
    d3d::Texture* texture = nullptr;
    // Sizes are not rounded here, unlike in CreateTexture; anything outside 1 to MAX_TEXTURE_EDGE
    // throws before the device is called. Direct3D 9 allows render targets only in the default
    // pool, so these textures must be released before a device reset and created again after it.
    if (size.w <= 0 || size.h <= 0 || size.w > MAX_TEXTURE_EDGE || size.h > MAX_TEXTURE_EDGE ||
        d3d::FAILED(
            TextureFallbacks(size, format, d3d::D3DUSAGE_RENDERTARGET, d3d::D3DPOOL_DEFAULT, &texture)))
        Fail("IDirect3DDevice9::CreateTexture()", __LINE__);
    return boost::make_shared<CTextureBufferD3D9>(texture);
}

boost::shared_ptr<IIndexBuffer> CVideoCardDriverD3D9::CreateIndexBuffer(const ByteArray& data, int indexSize)
{
    // Index sizes other than 2 and 4 map to the unknown format, which leaves the refusal to the
    // creation call and its Check.
    const d3d::D3DFORMAT format = indexSize == 2   ? d3d::D3DFMT_INDEX16
                                  : indexSize == 4 ? d3d::D3DFMT_INDEX32
                                                   : d3d::D3DFMT_UNKNOWN;
    d3d::IndexBuffer* buffer = nullptr;
    Check(m_Device->CreateIndexBuffer(static_cast<d3d::UINT>(data.size()), 0, format, d3d::D3DPOOL_MANAGED,
                                      &buffer),
          "IDirect3DDevice9::CreateIndexBuffer()", 192);
    // Taken before Lock, because Lock and Unlock can throw and the new buffer then needs an owner
    // while the stack unwinds.
    d3d::RefPtr<d3d::IndexBuffer> held(buffer, false);
    void* bytes = nullptr;
    Check(buffer->Lock(0, 0, &bytes, 0), "IDirect3IndexBuffer9::Lock()", 202);
    std::memcpy(bytes, data.data(), data.size());
    Check(buffer->Unlock(), "IDirect3IndexBuffer9::Unlock()", 207);
    return boost::make_shared<CIndexBufferD3D9>(buffer);
}

boost::shared_ptr<IVertexBuffer> CVideoCardDriverD3D9::CreateVertexBuffer(const ByteArray& data,
                                                                          VERTEXFORMAT format)
{
    const VertexFormatD3D9 layout = GetVertexFormatD3D9(format);
    // Rounds the length up to a multiple of 32: 100 bytes give 131 / 32 = 4 blocks, so 128 bytes,
    // while 128 bytes stay 128.
    const d3d::UINT length = static_cast<d3d::UINT>((data.size() + 31) / 32 * 32);
    d3d::VertexBuffer* buffer = nullptr;
    Check(m_Device->CreateVertexBuffer(length, 0, layout.fvf, d3d::D3DPOOL_MANAGED, &buffer),
          "IDirect3DDevice9::CreateVertexBuffer()", 231);
    d3d::RefPtr<d3d::VertexBuffer> held(buffer, false);
    void* bytes = nullptr;
    Check(buffer->Lock(0, 0, &bytes, 0), "IDirect3DVertexBuffer9::Lock()", 241);
    // Copies the original length, not the rounded one; reading up to the rounded length would run
    // past the end of data.
    std::memcpy(bytes, data.data(), data.size());
    Check(buffer->Unlock(), "IDirect3DVertexBuffer9::Unlock()", 247);
    // The stride travels with the buffer because SetVertex needs it again when it binds the
    // stream.
    return boost::make_shared<CVertexBufferD3D9>(buffer, layout.stride);
}

boost::shared_ptr<IVertexShaderBuffer>
CVideoCardDriverD3D9::CreateVertexShader(const boost::shared_ptr<ByteArray>& program)
{
    return m_VertexShaderCompiler->Compile(m_Device.Get(), program);
}

boost::shared_ptr<IVertexShaderBuffer> CVideoCardDriverD3D9::CreateVertexShaderByName(const mstring& name)
{
    return m_VertexShaderCompiler->CreateByName(m_Device.Get(), name);
}

// No device is passed to this compiler, in contrast to the vertex shader one; SetPixelShader
// supplies the device when the shader is bound.
boost::shared_ptr<IPixelShaderBuffer>
CVideoCardDriverD3D9::CreatePixelShader(const boost::shared_ptr<ByteArray>& program)
{
    return m_PixelShaderCompiler->Compile(program);
}

boost::shared_ptr<IPixelShaderBuffer> CVideoCardDriverD3D9::CreatePixelShaderByName(const mstring& name)
{
    return m_PixelShaderCompiler->CreateByName(name);
}

// Direct3D 9 does not accept null for target 0, so a surface of another class ends in an
// exception. A successful change also resets the viewport to the whole new target, so SetViewPort
// has to come afterwards.
IVideoCardDriver::HRESULT CVideoCardDriverD3D9::SetRenderTarget(ISurfaceBuffer& surface)
{
    return Check(m_Device->SetRenderTarget(0, SurfaceOf(surface)), "IDirect3DDevice9::SetRenderTarget()",
                 289);
}

IVideoCardDriver::HRESULT CVideoCardDriverD3D9::ResetRenderTarget()
{
    // In scaled full screen the frame is drawn to the scaling surface, so that surface takes the
    // back buffer's place as the default target.
    if (IsScaledFullScreen() && m_ScalingSurface)
        return Check(m_Device->SetRenderTarget(0, m_ScalingSurface.Get()),
                     "IDirect3DDevice9::SetRenderTarget()", 312);
    d3d::Surface* back = nullptr;
    Check(m_Device->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &back),
          "IDirect3DDevice9::GetBackBuffer()", 304);
    // GetBackBuffer adds a reference that must be given back; held does so on return and also when
    // SetRenderTarget fails.
    d3d::RefPtr<d3d::Surface> held(back, false);
    return Check(m_Device->SetRenderTarget(0, back), "IDirect3DDevice9::SetRenderTarget()", 312);
}

// Null is a legal argument here and detaches the depth buffer, so a surface of another class
// leaves the device without one.
IVideoCardDriver::HRESULT CVideoCardDriverD3D9::SetDepthStencil(ISurfaceBuffer& surface)
{
    return Check(m_Device->SetDepthStencilSurface(SurfaceOf(surface)),
                 "IDirect3DDevice9::SetDepthStencilSurface()", 321);
}

IVideoCardDriver::HRESULT CVideoCardDriverD3D9::ResetDepthStencil()
{
    return Check(m_Device->SetDepthStencilSurface(m_DepthStencil.Get()),
                 "IDirect3DDevice9::SetDepthStencilSurface()", 328);
}

IVideoCardDriver::HRESULT CVideoCardDriverD3D9::UnsetTexture(int stage)
{
    return Check(m_Device->SetTexture(static_cast<d3d::DWORD>(stage), nullptr),
                 "IDirect3DDevice9::SetTexture()", 340);
}

// A texture of another class binds null, which has the same effect on the stage as UnsetTexture.
IVideoCardDriver::HRESULT CVideoCardDriverD3D9::SetTexture(ITextureBuffer& texture, int stage)
{
    auto* d3dTexture = dynamic_cast<CTextureBufferD3D9*>(&texture);
    return Check(m_Device->SetTexture(static_cast<d3d::DWORD>(stage),
                                      d3dTexture ? d3dTexture->GetD3DTexture() : nullptr),
                 "IDirect3DDevice9::SetTextureBuffer()", 353);
}

IVideoCardDriver::HRESULT CVideoCardDriverD3D9::SetIndex(IIndexBuffer& buffer)
{
    auto* d3dBuffer = dynamic_cast<CIndexBufferD3D9*>(&buffer);
    return Check(m_Device->SetIndices(d3dBuffer ? d3dBuffer->GetD3DBuffer() : nullptr),
                 "IDirect3DDevice9::SetIndices()", 363);
}

// The stream starts at offset 0 with the stride stored at creation. For a buffer of another class
// both pointer and stride are cleared, which unbinds the stream.
IVideoCardDriver::HRESULT CVideoCardDriverD3D9::SetVertex(IVertexBuffer& buffer, int stream)
{
    auto* d3dBuffer = dynamic_cast<CVertexBufferD3D9*>(&buffer);
    return Check(m_Device->SetStreamSource(static_cast<d3d::UINT>(stream),
                                           d3dBuffer ? d3dBuffer->GetD3DBuffer() : nullptr, 0,
                                           d3dBuffer ? static_cast<d3d::UINT>(d3dBuffer->GetStride()) : 0),
                 "IDirect3DDevice9::SetStreamSource()", 374);
}

// The result of Setup is returned as it is, without Check in between, so callers should look at
// it.
IVideoCardDriver::HRESULT CVideoCardDriverD3D9::SetVertexShader(IVertexShaderBuffer& shader)
{
    return shader.Setup(m_Device.Get());
}

IVideoCardDriver::HRESULT CVideoCardDriverD3D9::SetPixelShader(IPixelShaderBuffer& shader)
{
    return shader.Setup(m_Device.Get());
}

IVideoCardDriver::HRESULT CVideoCardDriverD3D9::SetVertexDeclaration(IVertexDeclarationBuffer& declaration)
{
    auto* d3dDeclaration = dynamic_cast<CVertexDeclarationBufferD3D9*>(&declaration);
    return Check(
        m_Device->SetVertexDeclaration(d3dDeclaration ? d3dDeclaration->GetD3DDeclaration() : nullptr),
        "IDirect3DDevice9::SetVertexDeclaration()", 402);
}

// The rectangle is cast to unsigned values without a test, so its members must not be negative and
// it should lie within the current render target.
IVideoCardDriver::HRESULT CVideoCardDriverD3D9::SetViewPort(const RECT2DI& rect, float minZ, float maxZ)
{
    const d3d::D3DVIEWPORT9 viewport{static_cast<d3d::DWORD>(rect.x),
                                     static_cast<d3d::DWORD>(rect.y),
                                     static_cast<d3d::DWORD>(rect.w),
                                     static_cast<d3d::DWORD>(rect.h),
                                     minZ,
                                     maxZ};
    return Check(m_Device->SetViewport(&viewport), "IDirect3DDevice9::SetViewPort()", 417);
}

// Sets one register, which is four floats; a 4 by 4 matrix therefore takes four calls with
// consecutive registers.
IVideoCardDriver::HRESULT CVideoCardDriverD3D9::SetVertexShaderConstF(int reg, const float value[4])
{
    return Check(m_Device->SetVertexShaderConstantF(static_cast<d3d::UINT>(reg), value, 1),
                 "IDirect3DDevice9::SetVertexShaderConstantF()", 425);
}

// Render targets are not lockable: their pixels come through a memory surface of the device, and
// always leave as 24-bit pixels.
void CVideoCardDriverD3D9::CopySurface(ISurfaceBuffer& surface,
                                       boost::shared_ptr<CSurfaceBufferMemory>& pixels)
{
    d3d::Surface* source = SurfaceOf(surface);
    d3d::D3DSURFACE_DESC desc{};
    if (source)
        source->GetDesc(&desc);
    d3d::Surface* plain = nullptr;
    // GetRenderTargetData demands a system memory surface of the same size and format as the
    // source, hence the values taken from its description.
    Check(m_Device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, d3d::D3DPOOL_SYSTEMMEM,
                                                &plain),
          "IDirect3DDevice9::CreateOffscreenPlainSurface()", 443);
    // The wrapper gives the raw surface the interface that ConvertSurfaceRect reads from.
    CSurfaceBufferD3D9 copy(plain);
    Check(m_Device->GetRenderTargetData(source, plain), "IDirect3DDevice9::GetRenderTargetData()", 449);
    // The caller's pointer is replaced only now, so it keeps its old value if one of the device
    // calls above throws.
    pixels = boost::make_shared<CSurfaceBufferMemory>();
    const SIZE2DI size{static_cast<int>(desc.Width), static_cast<int>(desc.Height)};
    pixels->Create(size, PIXELFORMAT_R8G8B8);
    const RECT2DI rect{0, 0, size.w, size.h};
    ConvertSurfaceRect(&rect, *pixels, copy, &rect);
}

// Translates the engine's small numbers into Direct3D constants. States not listed are ignored and
// reported as success.
IVideoCardDriver::HRESULT CVideoCardDriverD3D9::SetRenderState(RENDERSTATE state, int value)
{
    d3d::D3DRENDERSTATETYPE type = d3d::D3DRS_CULLMODE;
    d3d::DWORD d3dValue = 0;
    switch (state)
    {
    case RENDERSTATE_CULLMODE:
        type = d3d::D3DRS_CULLMODE;
        d3dValue = value == 1 ? d3d::D3DCULL_CCW : value == 2 ? d3d::D3DCULL_CW : d3d::D3DCULL_NONE;
        break;
    case RENDERSTATE_ZWRITE:
        type = d3d::D3DRS_ZWRITEENABLE;
        // Zero turns depth writes on and any other value turns them off; RENDERSTATE_ZENABLE
        // follows the same convention.
        d3dValue = value == 0 ? d3d::TRUE : d3d::FALSE;
        break;
    case RENDERSTATE_ZFUNC:
        type = d3d::D3DRS_ZFUNC;
        // Values 1 to 8 are already the Direct3D comparison functions, from D3DCMP_NEVER to
        // D3DCMP_ALWAYS, and pass unchanged.
        d3dValue = value >= 1 && value <= 8 ? static_cast<d3d::DWORD>(value) : d3d::D3DCMP_FORCE_DWORD;
        break;
    case RENDERSTATE_ZENABLE:
        type = d3d::D3DRS_ZENABLE;
        d3dValue = value == 0 ? d3d::D3DZB_TRUE : d3d::D3DZB_FALSE;
        break;
    default:
        return d3d::D3D_OK;
    }
    return Check(m_Device->SetRenderState(type, d3dValue), "IDirect3DDevice9::SetRenderState()", 517);
}

IVideoCardDriver::HRESULT CVideoCardDriverD3D9::SetSamplerState(int stage, SAMPLERSTATE state, int value)
{
    d3d::D3DSAMPLERSTATETYPE type = d3d::D3DSAMP_MAGFILTER;
    switch (state)
    {
    case SAMPLERSTATE_MAGFILTER:
        type = d3d::D3DSAMP_MAGFILTER;
        break;
    case SAMPLERSTATE_MINFILTER:
        type = d3d::D3DSAMP_MINFILTER;
        break;
    case SAMPLERSTATE_ADDRESSU:
        type = d3d::D3DSAMP_ADDRESSU;
        break;
    case SAMPLERSTATE_ADDRESSV:
        type = d3d::D3DSAMP_ADDRESSV;
        break;
    default:
        return d3d::D3D_OK;
    }
    // Engine values count from 0 and the Direct3D ones used here from 1. For a filter, 0 becomes
    // point and 1 linear; for an address mode, 0 becomes wrap, 1 mirror and 2 clamp. States not
    // listed never get this far.
    return Check(
        m_Device->SetSamplerState(static_cast<d3d::DWORD>(stage), type, static_cast<d3d::DWORD>(value + 1)),
        "IDirect3DDevice9::SetSamplerState()", 560);
}

} // namespace Vexa
