#pragma once
// The video driver over our software Direct3D 9 device. There is no library to load, no adapter list
// and no exclusive display mode: the driver makes the device directly. Mode 2 is a window; modes 0
// and 1 are desktop full screen (no mode switch), mode 0 with an R5G6B5 back buffer and mode 1 with
// X8R8G8B8. In scaled full screen every frame is drawn at the virtual screen size into a scaling
// surface and stretched onto the desktop-sized back buffer inside black bars. The device is never
// lost, and a screen change keeps every resource, its pixels and the device's states.

#include "platform/capture/FrameCapture.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Direct3D9.h"
#include "platform/d3d9/RefCounted.h"
#include "vexa/FrameWork/Windows/WindowsTypes.h"
#include "vexa/Graphic/Core/Driver/IVideoCardDriver.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/IShaderCompiler.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vexa
{

class CVideoCardDriverD3D9 : public IVideoCardDriver
{
public:
    // The window the frames are shown in (0: none, frames stay in the device's memory).
    explicit CVideoCardDriverD3D9(HWND window);
    ~CVideoCardDriverD3D9() override;
    CVideoCardDriverD3D9(const CVideoCardDriverD3D9&) = delete;
    CVideoCardDriverD3D9& operator=(const CVideoCardDriverD3D9&) = delete;

    HRESULT Initialize(const SCREENMODE& mode) override;
    HRESULT ChangeScreenMode(const SCREENMODE& mode) override;
    HRESULT Restore() override;
    void Finalize() override;
    int GetDeviceState() override;
    HRESULT Present() override;

    boost::shared_ptr<ISurfaceBuffer> CreateSurface(const SIZE2DI& size, PIXELFORMAT format) override;
    boost::shared_ptr<ITextureBuffer> CreateTexture(ITextureBuffer& image) override;
    boost::shared_ptr<ITextureBuffer> CreateRenderTargetTexture(const SIZE2DI& size,
                                                                PIXELFORMAT format) override;
    boost::shared_ptr<IIndexBuffer> CreateIndexBuffer(const ByteArray& data, int indexSize) override;
    boost::shared_ptr<IVertexBuffer> CreateVertexBuffer(const ByteArray& data, VERTEXFORMAT format) override;
    boost::shared_ptr<IVertexShaderBuffer>
    CreateVertexShader(const boost::shared_ptr<ByteArray>& program) override;
    boost::shared_ptr<IVertexShaderBuffer> CreateVertexShaderByName(const mstring& name) override;
    boost::shared_ptr<IPixelShaderBuffer>
    CreatePixelShader(const boost::shared_ptr<ByteArray>& program) override;
    boost::shared_ptr<IPixelShaderBuffer> CreatePixelShaderByName(const mstring& name) override;
    boost::shared_ptr<IVertexDeclarationBuffer> CreateVertexDeclaration(const mstring& name) override;

    HRESULT SetRenderTarget(ISurfaceBuffer& surface) override;
    HRESULT ResetRenderTarget() override;
    HRESULT SetDepthStencil(ISurfaceBuffer& surface) override;
    HRESULT ResetDepthStencil() override;
    HRESULT UnsetTexture(int stage) override;
    HRESULT SetTexture(ITextureBuffer& texture, int stage) override;
    HRESULT SetIndex(IIndexBuffer& buffer) override;
    HRESULT SetVertex(IVertexBuffer& buffer, int stream) override;
    HRESULT SetVertexShader(IVertexShaderBuffer& shader) override;
    HRESULT SetPixelShader(IPixelShaderBuffer& shader) override;
    HRESULT SetVertexDeclaration(IVertexDeclarationBuffer& declaration) override;
    HRESULT SetVertexShaderConstF(int reg, const float value[4]) override;
    HRESULT SetViewPort(const RECT2DI& rect, float minZ, float maxZ) override;
    void CopySurface(ISurfaceBuffer& surface, boost::shared_ptr<CSurfaceBufferMemory>& pixels) override;
    mstring GetVideoInfo() override;
    HRESULT SetRenderState(RENDERSTATE state, int value) override;
    HRESULT SetSamplerState(int stage, SAMPLERSTATE state, int value) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT ClearColor(const COLOR_R8G8B8& color) override;
    HRESULT ClearZ(float depth) override;
    HRESULT ClearColorAndZ(const COLOR_R8G8B8& color, float depth) override;
    HRESULT DrawPrimitive(PRIMITIVE primitive, int startVertex, int primitiveCount) override;
    HRESULT DrawPrimitiveUP(PRIMITIVE primitive, const ByteArray& vertices, int stride,
                            int primitiveCount) override;
    HRESULT DrawIndexedPrimitive(PRIMITIVE primitive, int baseVertex, int minIndex, int vertexCount,
                                 int startIndex, int primitiveCount) override;
    HRESULT DrawIndexedPrimitiveUP(PRIMITIVE primitive, int minIndex, int vertexCount,
                                   const ByteArray& vertices, int stride, int primitiveCount,
                                   const ByteArray& indices, int indexSize) override;

    // The device (null before Initialize), for tests and the frame capture.
    platform::d3d9::Device* GetDevice() const { return m_Device.Get(); }
    const SCREENMODE& GetScreenMode() const { return m_Mode; }
    const platform::d3d9::D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_Params; }
    // The desktop the full-screen modes cover; read from the display at Initialize.
    void SetDesktopSize(int width, int height);

    // Where the virtual screen lands on the desktop in scaled full screen, keeping its aspect ratio
    // (integer arithmetic, bars split evenly).
    static RECT2DI CalcLetterboxRect(int width, int height, int desktopWidth, int desktopHeight);

private:
    bool IsScaledFullScreen() const { return m_Mode.mode != 2 && m_Mode.scaled; }
    void CreateDirect3D();
    void CreateDevice(const SCREENMODE& mode);
    void BuildPresentParameters(const SCREENMODE& mode);
    void AfterReset();
    void UnbindAll();
    void ApplyWindowMode();
    HRESULT ResetKeepingStates();
    platform::d3d9::D3DFORMAT BackBufferFormat(int mode) const;
    HRESULT TextureFallbacks(const SIZE2DI& size, PIXELFORMAT format, platform::d3d9::DWORD usage,
                             platform::d3d9::D3DPOOL pool, platform::d3d9::Texture** texture);

    HWND m_Window;
    platform::d3d9::RefPtr<platform::d3d9::Direct3D9> m_Direct3D;
    platform::d3d9::RefPtr<platform::d3d9::Device> m_Device;
    platform::d3d9::D3DADAPTER_IDENTIFIER9 m_Identifier{};
    platform::d3d9::D3DPRESENT_PARAMETERS m_Params{};
    std::vector<platform::d3d9::D3DDISPLAYMODE> m_DisplayModes;
    platform::d3d9::D3DFORMAT m_Format16 = platform::d3d9::D3DFMT_UNKNOWN;
    platform::d3d9::D3DFORMAT m_Format32 = platform::d3d9::D3DFMT_UNKNOWN;
    platform::d3d9::D3DFORMAT m_FormatWindow = platform::d3d9::D3DFMT_UNKNOWN;
    platform::d3d9::D3DCAPS9 m_Caps{};
    boost::shared_ptr<IVertexShaderCompiler> m_VertexShaderCompiler;
    boost::shared_ptr<IPixelShaderCompiler> m_PixelShaderCompiler;
    platform::d3d9::RefPtr<platform::d3d9::Surface> m_ScalingSurface;
    platform::d3d9::RefPtr<platform::d3d9::Surface> m_DepthStencil;
    SCREENMODE m_Mode{};
    int m_DesktopWidth = 0;
    int m_DesktopHeight = 0;
    std::unique_ptr<platform::d3d9::IPresentTarget> m_Presenter;
    platform::capture::FrameCapture m_Capture;
};

} // namespace Vexa
