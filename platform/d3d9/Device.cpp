/*
 * Creates the device's resources, keeps its states and checks the arguments of the calls that set
 * them. The setters only record values for later draws, while the getters hand back copies or
 * references that the caller must release. Creation, Reset and the constructor share one path:
 * CreateSwapChain makes the buffers, then ResetStates binds them and restores the defaults, so the
 * two must run in that order. Finish is called wherever buffers, workers or the device itself are
 * about to be replaced or destroyed, since queued draws still use them.
 */
#include "platform/d3d9/Device.h"

#include "platform/d3d9/Direct3D9.h"
#include "platform/d3d9/PixelFormat.h"
#include "platform/d3d9/PixelPipeline.h"
#include "platform/d3d9/ShadeWorkers.h"
#include "platform/d3d9/ShadingStream.h"
#include "platform/d3d9/VertexLayout.h"
#include "platform/d3d9/VertexProcessor.h"
#include "platform/system/TestMode.h"

#include <algorithm>
#include <thread>

#include <cstring>

namespace platform::d3d9
{
namespace
{
// Limits on each side, inclusive: a texture side of 4096 is accepted and 4097 is refused.
constexpr UINT kMaxTextureSize = 4096;
constexpr UINT kMaxSurfaceSize = 8192;

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// Lets each creation method store its new object and report success in one return statement; it
// adds no reference of its own.
template <class T> HRESULT Hand(T* object, T** out)
{
    *out = object;
    return D3D_OK;
}
} // namespace

Device::Device(Direct3D9* owner, const D3DDEVICE_CREATION_PARAMETERS& creation,
               const D3DPRESENT_PARAMETERS& params)
    : m_Owner(owner), m_Creation(creation), m_Constants(kConstRegisters, Float4{0, 0, 0, 0}),
      m_VertexProcessor(std::make_unique<VertexProcessor>())
{
    // The device keeps a plain pointer to its owner, so it takes a reference here that the
    // destructor gives back.
    m_Owner->AddRef();
    CreateSwapChain(params);
    // Needs the swap chain made just above: it dereferences the back buffer to set the viewport
    // and reads m_Params for the depth default.
    ResetStates();
    const unsigned cores = std::thread::hardware_concurrency();
    // Leaves two cores free and uses at most four threads: 8 cores give 4, 4 cores give 2, and 1
    // or 2 cores give 1. An unknown count is reported as 0 and also gives 1. The test mode uses a
    // single thread.
    m_ShadingWorkers = system::GetTestOptions().enabled ? 1u : std::clamp(cores > 2 ? cores - 2 : 1u, 1u, 4u);
}

Device::~Device()
{
    // Queued draws need the workers and surfaces, so they are shaded before the workers go; the
    // owner is released last.
    Finish();
    m_Workers.reset();
    m_Owner->Release();
}

void Device::SetShadingWorkers(unsigned count)
{
    // Shades what is queued under the old count before changing it. A count of 0 becomes 1 and 20
    // becomes 8.
    Finish();
    m_ShadingWorkers = std::clamp(count, 1u, 8u);
}

void Device::CreateSwapChain(const D3DPRESENT_PARAMETERS& params)
{
    // Kept for ResetStates, which decides from it whether depth testing starts enabled.
    m_Params = params;
    const bool lockable = (params.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    // Drops these three references before the new buffers are allocated. The bound render target
    // and depth surface keep theirs until ResetStates rebinds them.
    m_BackBuffer.Reset();
    m_FrontBuffer.Reset();
    m_AutoDepth.Reset();
    auto* back = new Surface(params.BackBufferWidth, params.BackBufferHeight, params.BackBufferFormat,
                             D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, lockable);
    m_BackBuffer = RefPtr<Surface>(back, false);
    // The front buffer is never lockable, whatever the flags ask; the back buffer follows the
    // lockable flag.
    auto* front = new Surface(params.BackBufferWidth, params.BackBufferHeight, params.BackBufferFormat,
                              D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, false);
    m_FrontBuffer = RefPtr<Surface>(front, false);
    // Without an automatic depth surface m_AutoDepth stays null, and ResetStates then binds no
    // depth surface.
    if (params.EnableAutoDepthStencil)
    {
        auto* depth =
            new Surface(params.BackBufferWidth, params.BackBufferHeight, params.AutoDepthStencilFormat,
                        D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false);
        m_AutoDepth = RefPtr<Surface>(depth, false);
    }
}

void Device::ResetStates()
{
    // Clears everything first, so a state not listed below starts at 0.
    std::memset(m_RenderStates, 0, sizeof(m_RenderStates));
    m_RenderStates[D3DRS_ZENABLE] = m_Params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    m_RenderStates[D3DRS_FILLMODE] = 3;
    m_RenderStates[D3DRS_SHADEMODE] = 2;
    m_RenderStates[D3DRS_ZWRITEENABLE] = TRUE;
    m_RenderStates[D3DRS_LASTPIXEL] = TRUE;
    m_RenderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_RenderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_RenderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_RenderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_RenderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    m_RenderStates[D3DRS_CLIPPING] = TRUE;
    m_RenderStates[D3DRS_LIGHTING] = TRUE;
    m_RenderStates[D3DRS_COLORVERTEX] = TRUE;
    m_RenderStates[D3DRS_COLORWRITEENABLE] = 0xF;
    m_RenderStates[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    m_RenderStates[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    // Only stage 0 starts active: it multiplies texture and current colour and takes alpha from
    // the texture. The later stages start disabled, and each stage reads the texture coordinate
    // set of its own number.
    for (unsigned s = 0; s < kTextureStages; ++s)
    {
        DWORD* st = m_StageStates[s];
        std::memset(st, 0, sizeof(m_StageStates[s]));
        st[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        st[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        st[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        st[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        st[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        st[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        st[D3DTSS_TEXCOORDINDEX] = s;
        DWORD* sm = m_SamplerStates[s];
        std::memset(sm, 0, sizeof(m_SamplerStates[s]));
        sm[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        sm[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sm[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sm[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        sm[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        m_Textures[s].Reset();
    }
    m_World = m_View = m_Projection = Identity();
    for (Stream& s : m_Streams)
        s = Stream{};
    m_Indices.Reset();
    m_Fvf = 0;
    m_Declaration.Reset();
    m_VertexShader.Reset();
    // Binds the swap chain's own surfaces again, which also lets go of a target or depth surface
    // the application had set. The viewport follows the target, so it comes last.
    m_RenderTarget = m_BackBuffer;
    m_DepthStencil = m_AutoDepth;
    ResetViewportTo(*m_BackBuffer.Get());
}

void Device::ResetViewportTo(const Surface& target)
{
    // Covers the whole target with the full depth range 0 to 1.
    m_Viewport = D3DVIEWPORT9{0, 0, target.Width(), target.Height(), 0.0f, 1.0f};
}

HRESULT Device::TestCooperativeLevel() const
{
    // A lost device is reported as ready to be reset, and stays so until Reset succeeds.
    return m_Lost ? D3DERR_DEVICENOTRESET : D3D_OK;
}

void Device::LoseDevice()
{
    m_Lost = true;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params)
        return D3DERR_INVALIDCALL;
    // Works on a copy, so parameters that cannot be completed leave both the caller's structure
    // and the device as they were. On success the caller gets the completed values back.
    D3DPRESENT_PARAMETERS p = *params;
    if (!m_Owner->CompletePresentParameters(p))
        return D3DERR_INVALIDCALL;
    // The queue refers to its target by plain pointer, so it must be shaded before CreateSwapChain
    // drops the surfaces.
    Finish();
    *params = p;
    CreateSwapChain(p);
    ResetStates();
    // A reset ends an open scene, so the next BeginScene succeeds even if EndScene was not called.
    m_InScene = false;
    m_Lost = false;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) const
{
    return m_Owner->GetDeviceCaps(0, m_Creation.DeviceType, caps);
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) const
{
    if (!params)
        return D3DERR_INVALIDCALL;
    *params = m_Creation;
    return D3D_OK;
}

HRESULT Device::GetDirect3D(Direct3D9** d3d) const
{
    if (!d3d)
        return D3DERR_INVALIDCALL;
    // The reference added here belongs to the caller, who must release it.
    m_Owner->AddRef();
    *d3d = m_Owner;
    return D3D_OK;
}

UINT Device::GetAvailableTextureMem() const
{
    // A fixed answer of 512 MiB (536870912 bytes); it does not go down as textures are created.
    return 512u << 20;
}

HRESULT Device::SetSoftwareVertexProcessing(BOOL)
{
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, Texture** texture, void*)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // The output is already null here, so a refused call never leaves an old pointer behind. Level
    // counts 0 and 1 are accepted; longer mip chains are not.
    if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize || levels > 1)
        return D3DERR_INVALIDCALL;
    // Each kind has its own test: a render target needs a render target format and the default
    // pool, while another texture needs only a texture format.
    if ((usage & D3DUSAGE_RENDERTARGET) ? (!IsRenderTargetFormat(format) || pool != D3DPOOL_DEFAULT)
                                        : !IsTextureFormat(format))
        return D3DERR_NOTAVAILABLE;
    return Hand(new Texture(width, height, format, usage, pool), texture);
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                   DWORD, BOOL lockable, Surface** surface, void*)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (width == 0 || height == 0 || width > kMaxSurfaceSize || height > kMaxSurfaceSize ||
        multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    if (!IsRenderTargetFormat(format))
        return D3DERR_NOTAVAILABLE;
    // The usage flag given here is what SetRenderTarget later looks for.
    return Hand(new Surface(width, height, format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, lockable != FALSE),
                surface);
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                          D3DMULTISAMPLE_TYPE multiSample, DWORD, BOOL, Surface** surface,
                                          void*)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (width == 0 || height == 0 || width > kMaxSurfaceSize || height > kMaxSurfaceSize ||
        multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    if (!IsDepthFormat(format))
        return D3DERR_NOTAVAILABLE;
    return Hand(new Surface(width, height, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false), surface);
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            Surface** surface, void*)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // The managed pool is refused for plain surfaces.
    if (width == 0 || height == 0 || width > kMaxSurfaceSize || height > kMaxSurfaceSize ||
        pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    if (!IsTextureFormat(format))
        return D3DERR_NOTAVAILABLE;
    // Usage 0 means the surface cannot become a render target; it is always made lockable.
    return Hand(new Surface(width, height, format, 0, pool, true), surface);
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, VertexBuffer** buffer,
                                   void*)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Accepts 1 byte up to and including 256 MiB.
    if (length == 0 || length > (256u << 20))
        return D3DERR_INVALIDCALL;
    return Hand(new VertexBuffer(length, usage, fvf, pool), buffer);
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IndexBuffer** buffer, void*)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Besides the length, only the 16-bit and 32-bit index formats are accepted.
    if (length == 0 || length > (256u << 20) || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    return Hand(new IndexBuffer(length, usage, format, pool), buffer);
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, VertexDeclaration** declaration)
{
    if (!declaration)
        return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    if (!elements)
        return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> list;
    // The list ends at an element whose stream is 0xFF, so the caller must supply that terminator.
    // It is not copied.
    for (std::size_t i = 0; elements[i].Stream != 0xFF; ++i)
    {
        const D3DVERTEXELEMENT9& e = elements[i];
        // At most 64 elements are taken: a 65th that is not the terminator fails the call. Streams
        // stop at 15, matching m_Streams, and a type of size 0 is refused.
        if (i >= 64 || e.Stream >= 16 || DeclTypeSize(e.Type) == 0 || e.Method != D3DDECLMETHOD_DEFAULT)
            return D3DERR_INVALIDCALL;
        list.push_back(e);
    }
    return Hand(new VertexDeclaration(std::move(list)), declaration);
}

HRESULT Device::CreateVertexShader(const DWORD* function, VertexShader** shader)
{
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = VertexShader::Create(function);
    // Create reports bad code by returning null, which is passed on to the caller along with the
    // error.
    return *shader ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE, Surface** surface)
{
    if (!surface || swapChain != 0 || index != 0)
        return D3DERR_INVALIDCALL;
    // The caller receives its own reference and must release it.
    m_BackBuffer->AddRef();
    *surface = m_BackBuffer.Get();
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, Surface** surface)
{
    if (!surface || index != 0)
        return D3DERR_INVALIDCALL;
    m_RenderTarget->AddRef();
    *surface = m_RenderTarget.Get();
    return D3D_OK;
}

HRESULT Device::SetRenderTarget(DWORD index, Surface* surface)
{
    // A null target is refused, so m_RenderTarget is never null once the device is built;
    // GetRenderTarget and SetViewport dereference it without a check.
    if (index != 0 || !surface || (surface->Desc().Usage & D3DUSAGE_RENDERTARGET) == 0)
        return D3DERR_INVALIDCALL;
    m_RenderTarget.Reset(surface);
    // Replaces any viewport set before, so a caller wanting a smaller one must set it after the
    // target.
    ResetViewportTo(*surface);
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(Surface** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = m_DepthStencil.Get();
    // With no depth surface bound the caller gets null and a distinct error, not an invalid call.
    if (!*surface)
        return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(Surface* surface)
{
    // Null is allowed and unbinds the depth surface; other surfaces must hold depth.
    if (surface && !surface->IsDepth())
        return D3DERR_INVALIDCALL;
    m_DepthStencil.Reset(surface);
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    const Surface& t = *m_RenderTarget.Get();
    // X and Y are checked first so that the unsigned subtractions cannot wrap. On a target 640
    // wide, X = 600 allows a width of 40 but not 41. The depth test is written as a negated
    // condition so that a NaN bound is refused too.
    if (viewport->Width == 0 || viewport->Height == 0 || viewport->X > t.Width() ||
        viewport->Y > t.Height() || viewport->Width > t.Width() - viewport->X ||
        viewport->Height > t.Height() - viewport->Y ||
        !(viewport->MinZ >= 0.0f && viewport->MaxZ <= 1.0f && viewport->MinZ <= viewport->MaxZ))
        return D3DERR_INVALIDCALL;
    m_Viewport = *viewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) const
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_Viewport;
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // Guards the array index only; the value is stored as given, without a check that it makes
    // sense for the state.
    if (state >= D3DRS_COUNT)
        return D3DERR_INVALIDCALL;
    m_RenderStates[state] = value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const
{
    if (state >= D3DRS_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = m_RenderStates[state];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= kTextureStages || type >= D3DTSS_COUNT)
        return D3DERR_INVALIDCALL;
    m_StageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) const
{
    if (stage >= kTextureStages || type >= D3DTSS_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = m_StageStates[stage][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (sampler >= kTextureStages || type >= D3DSAMP_COUNT)
        return D3DERR_INVALIDCALL;
    m_SamplerStates[sampler][type] = value;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) const
{
    if (sampler >= kTextureStages || type >= D3DSAMP_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = m_SamplerStates[sampler][type];
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, Texture* texture)
{
    if (stage >= kTextureStages)
        return D3DERR_INVALIDCALL;
    // Null unbinds the stage's texture.
    m_Textures[stage].Reset(texture);
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, Texture** texture)
{
    if (stage >= kTextureStages || !texture)
        return D3DERR_INVALIDCALL;
    *texture = m_Textures[stage].Get();
    // An empty stage is not an error: the caller gets null and success.
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    // Keeps one world, one view and one projection matrix; other transform states are refused and
    // change nothing.
    switch (state)
    {
    case D3DTS_WORLD:
        m_World = *matrix;
        return D3D_OK;
    case D3DTS_VIEW:
        m_View = *matrix;
        return D3D_OK;
    case D3DTS_PROJECTION:
        m_Projection = *matrix;
        return D3D_OK;
    default:
        return D3DERR_INVALIDCALL;
    }
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) const
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    switch (state)
    {
    case D3DTS_WORLD:
        *matrix = m_World;
        return D3D_OK;
    case D3DTS_VIEW:
        *matrix = m_View;
        return D3D_OK;
    case D3DTS_PROJECTION:
        *matrix = m_Projection;
        return D3D_OK;
    default:
        return D3DERR_INVALIDCALL;
    }
}

HRESULT Device::SetStreamSource(UINT stream, VertexBuffer* buffer, UINT offset, UINT stride)
{
    if (stream >= 16)
        return D3DERR_INVALIDCALL;
    m_Streams[stream].buffer.Reset(buffer);
    // Unbinding a stream also zeroes its offset and stride, so no stale layout is left behind.
    m_Streams[stream].offset = buffer ? offset : 0;
    m_Streams[stream].stride = buffer ? stride : 0;
    return D3D_OK;
}

HRESULT Device::SetIndices(IndexBuffer* buffer)
{
    m_Indices.Reset(buffer);
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf)
{
    m_Fvf = fvf;
    // A vertex format code and a declaration exclude each other: setting the code drops the
    // declaration.
    m_Declaration.Reset();
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) const
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = m_Declaration ? 0 : m_Fvf;
    return D3D_OK;
}

HRESULT Device::SetVertexDeclaration(VertexDeclaration* declaration)
{
    // m_Fvf is left alone, so setting a null declaration later brings the earlier format code back
    // in GetFVF, which reports 0 while a declaration is bound.
    m_Declaration.Reset(declaration);
    return D3D_OK;
}

HRESULT Device::SetVertexShader(VertexShader* shader)
{
    m_VertexShader.Reset(shader);
    return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantF(UINT start, const float* data, UINT count)
{
    // Checking start first keeps the subtraction from wrapping, which would let a huge count
    // through. Starting two registers before the end allows a count of 2 but not 3; a start at the
    // very end is valid only with count 0 and copies nothing.
    if (!data || start > kConstRegisters || count > kConstRegisters - start)
        return D3DERR_INVALIDCALL;
    // start and count are in registers of four floats, so data must hold count * 4 floats.
    std::memcpy(m_Constants.data() + start, data, std::size_t(count) * sizeof(Float4));
    return D3D_OK;
}

HRESULT Device::GetVertexShaderConstantF(UINT start, float* data, UINT count) const
{
    if (!data || start > kConstRegisters || count > kConstRegisters - start)
        return D3DERR_INVALIDCALL;
    std::memcpy(data, m_Constants.data() + start, std::size_t(count) * sizeof(Float4));
    return D3D_OK;
}

HRESULT Device::SetPixelShader(void* shader)
{
    // Null succeeds because it asks for the fixed-function stages, the only ones there are.
    return shader ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT Device::BeginScene()
{
    // Scenes do not nest: a second begin fails and leaves the first one open.
    if (m_InScene)
        return D3DERR_INVALIDCALL;
    m_InScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (!m_InScene)
        return D3DERR_INVALIDCALL;
    // Only the flag changes; queued draws are not shaded here.
    m_InScene = false;
    return D3D_OK;
}

} // namespace platform::d3d9
