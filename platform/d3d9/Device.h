#pragma once
// The software Direct3D 9 device: resources, states, clearing, the four draw calls, read-back and
// presentation into a memory front buffer that tests can read and a presenter can show.

#include "platform/d3d9/Buffers.h"
#include "platform/d3d9/ChunkedList.h"
#include "platform/d3d9/PipelineTypes.h"
#include "platform/d3d9/PixelPipeline.h"
#include "platform/d3d9/Rasterizer.h"
#include "platform/d3d9/RefCounted.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/Texture.h"
#include "platform/d3d9/Types.h"
#include "platform/d3d9/VertexShader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::d3d9
{

class Direct3D9;
class VertexProcessor;
class ShadeWorkers;
struct ShadingStream;

// Receives each presented frame (for example a window presenter).
class IPresentTarget
{
public:
    virtual ~IPresentTarget() = default;
    virtual void Show(Surface& frontBuffer) = 0;
};

constexpr unsigned kTextureStages = 8;

// Draws are taken in order and shaded later, several at a time: consecutive draws into one render
// target wait in a queue (each with its states as they were at its call) and are shaded in one
// hand-over to the shading threads. The queue is finished before anything could see or change what it
// uses: a draw into another target, a point or line draw, Clear, Present, the copies, Reset, and every
// use of the pixels of its target and depth surfaces, or a change of the textures it samples, through
// the surfaces themselves (Lock, rows, read-back; see PendingWork).
class Device : public RefCounted, private PendingWork
{
public:
    // Use Direct3D9::CreateDevice.
    Device(Direct3D9* owner, const D3DDEVICE_CREATION_PARAMETERS& creation,
           const D3DPRESENT_PARAMETERS& params);

    // Device state.
    HRESULT TestCooperativeLevel() const;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params);
    HRESULT GetDeviceCaps(D3DCAPS9* caps) const;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) const;
    HRESULT GetDirect3D(Direct3D9** d3d) const;
    UINT GetAvailableTextureMem() const;
    HRESULT SetSoftwareVertexProcessing(BOOL software);
    // Makes the device lost until Reset, as when the system takes it away (used by tests).
    void LoseDevice();

    // Resources.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          Texture** texture, void* sharedHandle = nullptr);
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD quality, BOOL lockable, Surface** surface, void* sharedHandle = nullptr);
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                      Surface** surface, void* sharedHandle = nullptr);
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        Surface** surface, void* sharedHandle = nullptr);
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, VertexBuffer** buffer,
                               void* sharedHandle = nullptr);
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IndexBuffer** buffer,
                              void* sharedHandle = nullptr);
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, VertexDeclaration** declaration);
    HRESULT CreateVertexShader(const DWORD* function, VertexShader** shader);

    // Targets.
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, Surface** surface);
    HRESULT GetRenderTarget(DWORD index, Surface** surface);
    HRESULT SetRenderTarget(DWORD index, Surface* surface);
    HRESULT GetDepthStencilSurface(Surface** surface);
    HRESULT SetDepthStencilSurface(Surface* surface);
    HRESULT SetViewport(const D3DVIEWPORT9* viewport);
    HRESULT GetViewport(D3DVIEWPORT9* viewport) const;

    // States.
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) const;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) const;
    HRESULT SetTexture(DWORD stage, Texture* texture);
    HRESULT GetTexture(DWORD stage, Texture** texture);
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) const;

    // Vertex input and processing.
    HRESULT SetStreamSource(UINT stream, VertexBuffer* buffer, UINT offset, UINT stride);
    HRESULT SetIndices(IndexBuffer* buffer);
    HRESULT SetFVF(DWORD fvf);
    HRESULT GetFVF(DWORD* fvf) const;
    HRESULT SetVertexDeclaration(VertexDeclaration* declaration);
    HRESULT SetVertexShader(VertexShader* shader);
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count);
    HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT count) const;
    // The engine's pixel stages are fixed-function setups; only "no pixel shader" exists here.
    HRESULT SetPixelShader(void* shader);

    // Frame.
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirtyRegion);

    // Drawing.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minVertex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount);
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride);
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertex, UINT numVertices,
                                   UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                   const void* vertices, UINT stride);

    // Copies.
    HRESULT GetRenderTargetData(Surface* renderTarget, Surface* destination);
    HRESULT StretchRect(Surface* source, const RECT* sourceRect, Surface* dest, const RECT* destRect,
                        D3DTEXTUREFILTERTYPE filter);
    HRESULT GetFrontBufferData(UINT swapChain, Surface* destination);

    // How many threads shade a large draw, each a set of bands of rows (1 to 8; the pixels are the
    // same for any count). The default is up to 4 and never more than the processor's cores less
    // two, and 1 in the test mode.
    void SetShadingWorkers(unsigned count);
    unsigned ShadingWorkers() const { return m_ShadingWorkers; }

    // The presented picture, always readable; and where presented frames go besides (may be null).
    Surface& FrontBuffer() { return *m_FrontBuffer.Get(); }
    void SetPresentTarget(IPresentTarget* target) { m_PresentTarget = target; }

private:
    ~Device() override;

    struct Stream
    {
        RefPtr<VertexBuffer> buffer;
        UINT offset = 0;
        UINT stride = 0;
    };
    struct IndexSource
    {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        unsigned indexSize = 2;
    };

    void CreateSwapChain(const D3DPRESENT_PARAMETERS& params);
    void ResetStates();
    void ResetViewportTo(const Surface& target);
    // The common body of the four draw calls.
    HRESULT Draw(const char* call, D3DPRIMITIVETYPE type, UINT primitiveCount, const IndexSource* indices,
                 std::int64_t baseVertex, UINT firstIndexOrVertex, const std::uint8_t* upData,
                 std::size_t upSize, UINT upStride);
    void BuildPixelState(PixelState& state);
    // The short path of a pre-transformed two-triangle strip that is an axis-aligned rectangle of one
    // colour with textures mapped 1:1; false when the strip is not one (it is then drawn as triangles).
    bool DrawRectangle(VertexProcessor& vp, const std::vector<std::int64_t>& verts, const PixelState& ps);
    // The primitives of a triangle list, strip or fan over the vertex indices verts.
    void DrawTriangles(VertexProcessor& vp, D3DPRIMITIVETYPE type, UINT primitives,
                       const std::vector<std::int64_t>& verts, const PixelState& ps);
    void DrawPointsAndLines(VertexProcessor& vp, D3DPRIMITIVETYPE type,
                            const std::vector<std::int64_t>& verts, const PixelState& ps);
    // Triangles of one draw wait in a list, covering about area pixels, so that a large draw is
    // shaded by several threads at once. A triangle is set up in place: NextTriangle gives its slot,
    // QueueTriangle adds what the slot holds; its pixels lie in columns x0 .. x1 - 1.
    Triangle& NextTriangle() { return m_Queued.Prepare().tri; }
    void QueueTriangle(bool perspective, double area, int x0, int x1);
    // A draw into target begins: the queue is finished first when it draws into another target.
    void BeginQueuedDraw(Surface& target);
    // The triangles queued since the last call are one draw with the states ps.
    void QueueDraw(const PixelState& ps, Surface& target, Surface* depth);
    // A draw's states are kept before its triangles are queued, so that the threads may shade some
    // of them while the rest are set up; ShareQueued begins or feeds the threads' stream.
    void OpenDraw(const PixelState& ps, Surface& target, Surface* depth);
    void MarkQueued(Surface& s, bool written);
    void ShareQueued(Surface& target, Surface* depth);
    // Shades every queued draw, in order; the threads share each row band of them all.
    void Finish() override;
    // Once the queue holds enough pixels, the other shading threads begin on it while the caller
    // queues further draws: each draw's triangles are handed over when the draw is queued, and each
    // band of rows is shaded by one thread at a time, in the draws' order. Finish then joins them.
    void BeginShadingStream(Surface& target);
    void HandOverQueued();
    // Hands the triangles queued since the last hand-over to the bands they reach.
    void HandOverRun();
    void ShadeStreamPart(int part);
    // Clears the rectangle rt of target to color (none when null) and rd of depth to value (none when
    // null), sharing the rows out as EachRowRange does.
    void ClearRows(Surface& target, const PixelRect* rt, D3DCOLOR color, Surface* depth, const PixelRect& rd,
                   std::uint32_t value);
    // Calls rows(y0, y1) over ranges that together make up the rows top .. bottom - 1, on the shading
    // threads when they hold many pixels.
    void EachRowRange(int top, int bottom, double pixels, const std::function<void(int, int)>& rows);

    Direct3D9* m_Owner;
    D3DDEVICE_CREATION_PARAMETERS m_Creation;
    D3DPRESENT_PARAMETERS m_Params{};
    bool m_Lost = false;
    bool m_InScene = false;
    IPresentTarget* m_PresentTarget = nullptr;

    RefPtr<Surface> m_BackBuffer;
    RefPtr<Surface> m_FrontBuffer;
    RefPtr<Surface> m_AutoDepth;
    RefPtr<Surface> m_RenderTarget;
    RefPtr<Surface> m_DepthStencil;
    D3DVIEWPORT9 m_Viewport{};

    DWORD m_RenderStates[D3DRS_COUNT]{};
    DWORD m_StageStates[kTextureStages][D3DTSS_COUNT]{};
    DWORD m_SamplerStates[kTextureStages][D3DSAMP_COUNT]{};
    RefPtr<Texture> m_Textures[kTextureStages];
    D3DMATRIX m_World{}, m_View{}, m_Projection{};

    Stream m_Streams[16];
    RefPtr<IndexBuffer> m_Indices;
    DWORD m_Fvf = 0;
    RefPtr<VertexDeclaration> m_Declaration;
    RefPtr<VertexShader> m_VertexShader;
    std::vector<Float4> m_Constants;

    // Scratch of the draw calls, kept so that their buffers are reused from draw to draw.
    std::unique_ptr<VertexProcessor> m_VertexProcessor;
    std::vector<std::int64_t> m_DrawVertices;
    struct QueuedTriangle
    {
        Triangle tri;
        bool perspective;
        std::uint32_t draw;
    };
    struct QueuedDraw
    {
        std::size_t end; // one past its last triangle in m_Queued
    };
    // A queue is shaded once it holds this many triangles (their memory, and threads waiting for it);
    // its lists hold a little more, since the draw that reaches it may clip a triangle into several.
    static constexpr std::size_t kMaxQueued = 16384;
    ChunkedList<QueuedTriangle, 512, kMaxQueued / 512 + 1> m_Queued;
    // The rows of each queued triangle, apart, for the threads that look through them for their bands.
    struct QueuedRows
    {
        int minY, maxY;
    };
    ChunkedList<QueuedRows, 4096, kMaxQueued / 4096 + 1> m_QueuedRows;
    std::vector<QueuedDraw> m_QueuedDraws;
    ChunkedList<PixelState, 64, kMaxQueued / 64 + 1> m_QueuedStates;
    ChunkedList<DrawShading, 64, kMaxQueued / 64 + 1> m_QueuedShading;
    // The target of the queued draws, and every surface they mark.
    Surface* m_QueuedTarget = nullptr;
    std::vector<Surface*> m_QueuedSurfaces;
    // The threads' state while they shade the queue being filled (see BeginShadingStream).
    std::unique_ptr<ShadingStream> m_Stream;
    bool m_Streaming = false;
    double m_QueuedArea = 0;
    // A rectangle holding every pixel the queued triangles cover.
    PixelRect m_QueuedBox{0, 0, 0, 0};
    unsigned m_ShadingWorkers = 1;
    std::unique_ptr<ShadeWorkers> m_Workers;
};

using IDirect3DDevice9 = Device;
using IDirect3DSurface9 = Surface;
using IDirect3DTexture9 = Texture;
using IDirect3DVertexBuffer9 = VertexBuffer;
using IDirect3DIndexBuffer9 = IndexBuffer;
using IDirect3DVertexDeclaration9 = VertexDeclaration;
using IDirect3DVertexShader9 = VertexShader;

} // namespace platform::d3d9
