// The driver's device: creation, present parameters of the three modes, screen changes, scene begin
// and end, presenting (with the scaled full-screen path) and the capability report.

#include "platform/d3d9/Diagnostics.h"
#include "platform/geometry/Letterbox.h"
#include "platform/window/FramePresenter.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/CWarning.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CVideoCardDriverD3D9.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/D3D9Format.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/ShaderModel0000/CPixelShaderCompiler0000.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/ShaderModel0000/CVertexShaderCompiler0000.h"

#include <boost/make_shared.hpp>
#include <cstdio>
#include <string>

namespace Vexa
{

namespace d3d = platform::d3d9;

namespace
{
const char* const SOURCE = ".\\Graphic\\Core\\Driver\\Windows\\Direct3D09\\CVideoCardDriverD3D9_1";

// Throws and never returns, so callers can go on to use what they have just tested.
[[noreturn]] void Fail(const mstring& message, int line)
{
    throw CException(SOURCE, message, line);
}

// Device warnings (skipped draws and the like) go to the engine's warning log.
void WriteDeviceWarning(const std::string& line)
{
    CWarning(".\\Graphic\\Core\\Driver\\Windows\\Direct3D09\\CVideoCardDriverD3D9_3", __LINE__) << line;
}
} // namespace

CVideoCardDriverD3D9::CVideoCardDriverD3D9(HWND window) : m_Window(window) {}

// Lets go of what came from the device before the device itself, and of the device before the
// Direct3D object that made it. A driver that was never initialised, or is already finalised,
// passes through with empty members.
CVideoCardDriverD3D9::~CVideoCardDriverD3D9()
{
    m_DepthStencil.Reset();
    m_ScalingSurface.Reset();
    m_VertexShaderCompiler.reset();
    m_PixelShaderCompiler.reset();
    m_DisplayModes.clear();
    // The device was given a plain pointer to the presenter, which is destroyed with this object,
    // so the link is cut first in case something else still holds the device.
    if (m_Device)
        m_Device->SetPresentTarget(nullptr);
    m_Device.Reset();
    m_Direct3D.Reset();
}

// Only stores the size: CreateDirect3D passes it on as the display mode, and
// BuildPresentParameters uses it for the scaled back buffer. A size set before Initialize keeps
// the display from being asked.
void CVideoCardDriverD3D9::SetDesktopSize(int width, int height)
{
    m_DesktopWidth = width;
    m_DesktopHeight = height;
}

// A 640 x 480 screen on a 1920 x 1080 desktop becomes 1440 x 1080 at x = 240, y = 0: the height
// limits the scale to 2.25, and the 480 spare columns are split in two.
RECT2DI CVideoCardDriverD3D9::CalcLetterboxRect(int width, int height, int desktopWidth, int desktopHeight)
{
    const platform::geometry::LetterboxRect r =
        platform::geometry::Letterbox(width, height, desktopWidth, desktopHeight);
    return RECT2DI{r.x, r.y, r.width, r.height};
}

// Can be called again, since Finalize drops the earlier device first. The desktop size has to be
// settled before CreateDirect3D and CreateDevice, which both use it. Failing to make the Direct3D
// object or the device throws; the returned code is only that of the capability query.
IVideoCardDriver::HRESULT CVideoCardDriverD3D9::Initialize(const SCREENMODE& mode)
{
    // Set before anything is created, so that warnings raised while the device is being made reach
    // the log too.
    d3d::SetWarningHandler(WriteDeviceWarning);
    // A size that is already set is kept. Otherwise the display is asked, and if that fails the
    // desktop is taken to be as large as the asked mode.
    if (m_DesktopWidth <= 0 || m_DesktopHeight <= 0)
    {
        int w = 0;
        int h = 0;
        if (platform::window::GetDesktopSize(w, h))
            SetDesktopSize(w, h);
        else
            SetDesktopSize(mode.width, mode.height);
    }
    Finalize();
    CreateDirect3D();
    CreateDevice(mode);
    return m_Device->GetDeviceCaps(&m_Caps);
}

// Makes the Direct3D object, then lists its display modes and settles the three formats that
// BackBufferFormat chooses from.
void CVideoCardDriverD3D9::CreateDirect3D()
{
    if (m_Direct3D)
        return;
    m_Direct3D.Reset();
    d3d::Direct3D9* direct3D = d3d::Direct3DCreate9(d3d::D3D_SDK_VERSION);
    if (!direct3D)
        Fail(Mstr("Direct3DCreate9 の失敗"), 306);
    // The new object already carries one reference for the caller; false keeps RefPtr from
    // counting a second.
    m_Direct3D = d3d::RefPtr<d3d::Direct3D9>(direct3D, false);
    // Given before the modes are listed and the desktop's mode is asked for, so that both can
    // follow the desktop size.
    m_Direct3D->SetDisplayMode(d3d::D3DDISPLAYMODE{static_cast<d3d::UINT>(m_DesktopWidth),
                                                   static_cast<d3d::UINT>(m_DesktopHeight), 60,
                                                   d3d::D3DFMT_X8R8G8B8});
    m_Direct3D->GetAdapterIdentifier(0, 0, &m_Identifier);

    m_Format16 = m_Format32 = m_FormatWindow = d3d::D3DFMT_UNKNOWN;
    m_DisplayModes.clear();
    // The order matters, because the last match wins: when both are listed, R5G6B5 replaces
    // X1R5G5B5 in m_Format16 and A8R8G8B8 replaces X8R8G8B8 in m_Format32. Modes in A1R5G5B5 and
    // A2R10G10B10 are listed but settle neither format.
    for (const d3d::D3DFORMAT format : {d3d::D3DFMT_X1R5G5B5, d3d::D3DFMT_A1R5G5B5, d3d::D3DFMT_R5G6B5,
                                        d3d::D3DFMT_X8R8G8B8, d3d::D3DFMT_A8R8G8B8, d3d::D3DFMT_A2R10G10B10})
    {
        const d3d::UINT count = m_Direct3D->GetAdapterModeCount(0, format);
        for (d3d::UINT i = 0; i < count; ++i)
        {
            d3d::D3DDISPLAYMODE mode{};
            if (d3d::FAILED(m_Direct3D->EnumAdapterModes(0, format, i, &mode)))
                continue;
            m_DisplayModes.push_back(mode);
            if (mode.Format == d3d::D3DFMT_X1R5G5B5 || mode.Format == d3d::D3DFMT_R5G6B5)
                m_Format16 = mode.Format;
            if (mode.Format == d3d::D3DFMT_X8R8G8B8 || mode.Format == d3d::D3DFMT_A8R8G8B8)
                m_Format32 = mode.Format;
        }
    }
    d3d::D3DDISPLAYMODE desktop{};
    m_Direct3D->GetAdapterDisplayMode(0, &desktop);
    // A window takes the desktop's format if it is one of these five. Otherwise it gets
    // D3DFMT_UNKNOWN, which for a windowed device in Direct3D 9 means the current display format.
    switch (desktop.Format)
    {
    case d3d::D3DFMT_X1R5G5B5:
    case d3d::D3DFMT_A1R5G5B5:
    case d3d::D3DFMT_R5G6B5:
    case d3d::D3DFMT_X8R8G8B8:
    case d3d::D3DFMT_A8R8G8B8:
        m_FormatWindow = desktop.Format;
        break;
    default:
        m_FormatWindow = d3d::D3DFMT_UNKNOWN;
        break;
    }
}

// Any mode other than 0 and 1 gets the window's format. The formats are D3DFMT_UNKNOWN until
// CreateDirect3D has run.
d3d::D3DFORMAT CVideoCardDriverD3D9::BackBufferFormat(int mode) const
{
    return mode == 0 ? m_Format16 : mode == 1 ? m_Format32 : m_FormatWindow;
}

// Fills m_Params from scratch and remembers the mode, without touching the device. CreateDevice
// and ResetKeepingStates then work from m_Params, while IsScaledFullScreen and AfterReset go by
// m_Mode, so both must describe the same mode.
void CVideoCardDriverD3D9::BuildPresentParameters(const SCREENMODE& mode)
{
    m_Mode = mode;
    m_Params = d3d::D3DPRESENT_PARAMETERS{};
    m_Params.BackBufferWidth = static_cast<d3d::UINT>(mode.width);
    m_Params.BackBufferHeight = static_cast<d3d::UINT>(mode.height);
    m_Params.hDeviceWindow = reinterpret_cast<d3d::HWND>(m_Window);
    m_Params.EnableAutoDepthStencil = d3d::TRUE;
    m_Params.AutoDepthStencilFormat = d3d::D3DFMT_D16;
    m_Params.Flags = d3d::D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    m_Params.BackBufferFormat = BackBufferFormat(mode.mode);
    m_Params.BackBufferCount = 1;
    m_Params.MultiSampleType = d3d::D3DMULTISAMPLE_NONE;
    // A window returns early: its back buffer keeps the size of the virtual screen, and the scaled
    // and verticalSync settings have no effect on it.
    if (mode.mode == 2)
    {
        m_Params.Windowed = d3d::TRUE;
        m_Params.SwapEffect = d3d::D3DSWAPEFFECT_COPY;
        m_Params.PresentationInterval = d3d::D3DPRESENT_INTERVAL_DEFAULT;
        m_Params.FullScreen_RefreshRateInHz = 0;
        return;
    }
    m_Params.Windowed = d3d::FALSE;
    // The back buffer takes the desktop's size here, say 1920 x 1080 for a 640 x 480 mode;
    // AfterReset makes the smaller surface that is drawn on.
    if (mode.scaled)
    {
        m_Params.BackBufferWidth = static_cast<d3d::UINT>(m_DesktopWidth);
        m_Params.BackBufferHeight = static_cast<d3d::UINT>(m_DesktopHeight);
    }
    m_Params.SwapEffect = mode.verticalSync ? d3d::D3DSWAPEFFECT_FLIP : d3d::D3DSWAPEFFECT_COPY;
    m_Params.PresentationInterval =
        mode.verticalSync ? d3d::D3DPRESENT_INTERVAL_DEFAULT : d3d::D3DPRESENT_INTERVAL_IMMEDIATE;
    // Zero is the default rate in Direct3D 9, and it stays when no listed mode matches.
    m_Params.FullScreen_RefreshRateInHz = 0;
    for (const d3d::D3DDISPLAYMODE& listed : m_DisplayModes)
    {
        auto matches = [](int asked, d3d::UINT value)
        { return asked < 0 || static_cast<d3d::UINT>(asked) == value; };
        if (matches(mode.width, listed.Width) && matches(mode.height, listed.Height) &&
            matches(mode.refreshRate, listed.RefreshRate) &&
            (m_Params.BackBufferFormat == d3d::D3DFMT_UNKNOWN || listed.Format == m_Params.BackBufferFormat))
        {
            m_Params.FullScreen_RefreshRateInHz = static_cast<d3d::UINT>(mode.refreshRate);
            break;
        }
    }
}

// Makes up to four attempts and stops at the first success: the first two with the vertex
// processing the mode asks for, the last two with software processing. A mode that asks for
// software uses the same flags in all four. If none succeeds it throws before m_Device is
// assigned.
void CVideoCardDriverD3D9::CreateDevice(const SCREENMODE& mode)
{
    BuildPresentParameters(mode);
    const d3d::DWORD software = d3d::D3DCREATE_SOFTWARE_VERTEXPROCESSING | d3d::D3DCREATE_MULTITHREADED;
    const d3d::DWORD first = mode.softwareVertexProcessing
                                 ? software
                                 : d3d::D3DCREATE_MIXED_VERTEXPROCESSING | d3d::D3DCREATE_MULTITHREADED;
    d3d::Device* device = nullptr;
    for (int attempt = 0; attempt < 4 && !device; ++attempt)
    {
        // Each attempt gets a fresh copy, as CreateDevice may write into the parameters; only the
        // values of a successful attempt reach m_Params.
        d3d::D3DPRESENT_PARAMETERS params = m_Params;
        if (d3d::SUCCEEDED(m_Direct3D->CreateDevice(0, d3d::D3DDEVTYPE_HAL,
                                                    reinterpret_cast<d3d::HWND>(m_Window),
                                                    attempt < 2 ? first : software, &params, &device)))
            m_Params = params;
        else
            device = nullptr;
    }
    if (!device)
        Fail(Mstr("m_pDirect3D->CreateDevice()に失敗"), 421);
    m_Device = d3d::RefPtr<d3d::Device>(device, false);
    m_Device->GetDeviceCaps(&m_Caps);
    m_PixelShaderCompiler = boost::make_shared<CPixelShaderCompiler0000>();
    m_VertexShaderCompiler = boost::make_shared<CVertexShaderCompiler0000>();
    // Needs m_Device and the final m_Params, from which it takes the format of the scaling
    // surface.
    AfterReset();
    if (m_Window != 0)
    {
        // The driver owns the presenter and the device gets a plain pointer, so the presenter has
        // to live until the target is cleared or the device is gone.
        m_Presenter = std::make_unique<platform::window::FramePresenter>(m_Window);
        m_Device->SetPresentTarget(m_Presenter.get());
    }
    ApplyWindowMode();
}

// Renews the surfaces that depend on the mode, after creation and after each successful reset. The
// old references are dropped first, so m_ScalingSurface ends up null outside scaled full screen,
// and m_DepthStencil is null if the device has no depth surface to give.
void CVideoCardDriverD3D9::AfterReset()
{
    m_ScalingSurface.Reset();
    if (IsScaledFullScreen())
    {
        // The formats are tried in the order Fallbacks gives for the back buffer's format, and the
        // first the device accepts is kept. The surface has the size of the virtual screen, not of
        // the back buffer.
        for (const PIXELFORMAT format :
             D3D9Format::Fallbacks(D3D9Format::ToPixelFormat(m_Params.BackBufferFormat)))
        {
            d3d::Surface* surface = nullptr;
            if (d3d::SUCCEEDED(m_Device->CreateRenderTarget(
                    static_cast<d3d::UINT>(m_Mode.width), static_cast<d3d::UINT>(m_Mode.height),
                    D3D9Format::ToD3D(format), d3d::D3DMULTISAMPLE_NONE, 0, d3d::FALSE, &surface)))
            {
                m_ScalingSurface = d3d::RefPtr<d3d::Surface>(surface, false);
                break;
            }
        }
    }
    // The device adds a reference for the caller, and the RefPtr takes it over.
    d3d::Surface* depth = nullptr;
    m_DepthStencil.Reset();
    if (d3d::SUCCEEDED(m_Device->GetDepthStencilSurface(&depth)))
        m_DepthStencil = d3d::RefPtr<d3d::Surface>(depth, false);
}

void CVideoCardDriverD3D9::ApplyWindowMode()
{
    platform::window::SetDesktopFullScreen(m_Window, m_Mode.mode != 2, m_Mode.width, m_Mode.height);
}

// Takes textures, vertex streams, index buffer, shaders and declaration off the device before a
// reset. ResetKeepingStates does not bring them back, so they must be bound again before the next
// draw that uses them.
void CVideoCardDriverD3D9::UnbindAll()
{
    for (d3d::DWORD stage = 0; stage < 8; ++stage)
        m_Device->SetTexture(stage, nullptr);
    for (d3d::UINT stream = 0; stream < 8; ++stream)
        m_Device->SetStreamSource(stream, nullptr, 0, 0);
    m_Device->SetIndices(nullptr);
    m_Device->SetPixelShader(nullptr);
    m_Device->SetVertexShader(nullptr);
    m_Device->SetVertexDeclaration(nullptr);
}

// A reset puts the device's states back to their defaults; our device keeps its resources across it,
// so the states are carried over as well and a screen change loses nothing.
IVideoCardDriver::HRESULT CVideoCardDriverD3D9::ResetKeepingStates()
{
    std::vector<std::pair<d3d::DWORD, d3d::DWORD>> renderStates;
    for (d3d::DWORD state = 0; state < d3d::D3DRS_COUNT; ++state)
    {
        d3d::DWORD value = 0;
        // Not every number in the range has to be a render state; only those that could be read
        // are written back.
        if (d3d::SUCCEEDED(m_Device->GetRenderState(static_cast<d3d::D3DRENDERSTATETYPE>(state), &value)))
            renderStates.emplace_back(state, value);
    }
    // Direct3D 9 numbers both kinds of state from 1, so the loops start there and entry 0 of each
    // row goes unused.
    d3d::DWORD samplers[8][d3d::D3DSAMP_COUNT]{};
    d3d::DWORD stages[8][d3d::D3DTSS_COUNT]{};
    for (d3d::DWORD stage = 0; stage < 8; ++stage)
    {
        for (d3d::DWORD type = 1; type < d3d::D3DSAMP_COUNT; ++type)
            m_Device->GetSamplerState(stage, static_cast<d3d::D3DSAMPLERSTATETYPE>(type),
                                      &samplers[stage][type]);
        for (d3d::DWORD type = 1; type < d3d::D3DTSS_COUNT; ++type)
            m_Device->GetTextureStageState(stage, static_cast<d3d::D3DTEXTURESTAGESTATETYPE>(type),
                                           &stages[stage][type]);
    }
    d3d::D3DMATRIX world{}, view{}, projection{};
    m_Device->GetTransform(d3d::D3DTS_WORLD, &world);
    m_Device->GetTransform(d3d::D3DTS_VIEW, &view);
    m_Device->GetTransform(d3d::D3DTS_PROJECTION, &projection);
    // Room for 256 registers of four floats, 1024 values in all; register 5, for example, starts
    // at index 20.
    std::vector<float> constants(256 * 4);
    m_Device->GetVertexShaderConstantF(0, constants.data(), 256);

    // Everything above has to be read before this call and written back after it. If the reset
    // fails, the code is returned and nothing is written back.
    const d3d::HRESULT hr = m_Device->Reset(&m_Params);
    if (d3d::FAILED(hr))
        return hr;

    for (const auto& [state, value] : renderStates)
        m_Device->SetRenderState(static_cast<d3d::D3DRENDERSTATETYPE>(state), value);
    for (d3d::DWORD stage = 0; stage < 8; ++stage)
    {
        for (d3d::DWORD type = 1; type < d3d::D3DSAMP_COUNT; ++type)
            m_Device->SetSamplerState(stage, static_cast<d3d::D3DSAMPLERSTATETYPE>(type),
                                      samplers[stage][type]);
        for (d3d::DWORD type = 1; type < d3d::D3DTSS_COUNT; ++type)
            m_Device->SetTextureStageState(stage, static_cast<d3d::D3DTEXTURESTAGESTATETYPE>(type),
                                           stages[stage][type]);
    }
    m_Device->SetTransform(d3d::D3DTS_WORLD, &world);
    m_Device->SetTransform(d3d::D3DTS_VIEW, &view);
    m_Device->SetTransform(d3d::D3DTS_PROJECTION, &projection);
    m_Device->SetVertexShaderConstantF(0, constants.data(), 256);
    return hr;
}

// Bindings and the driver's own surfaces are let go first, then the device is reset with the new
// parameters. The window is changed and new surfaces are fetched only once the reset has
// succeeded. A failed reset is returned, not thrown, and the capabilities are read again at the
// end.
IVideoCardDriver::HRESULT CVideoCardDriverD3D9::ChangeScreenMode(const SCREENMODE& mode)
{
    UnbindAll();
    m_ScalingSurface.Reset();
    m_DepthStencil.Reset();
    BuildPresentParameters(mode);
    const d3d::HRESULT hr = ResetKeepingStates();
    if (d3d::FAILED(hr))
        return hr;
    ApplyWindowMode();
    AfterReset();
    return m_Device->GetDeviceCaps(&m_Caps);
}

// Our device is never lost, so a restore only resets it in the current mode.
IVideoCardDriver::HRESULT CVideoCardDriverD3D9::Restore()
{
    // The argument is m_Mode itself, by reference, so ChangeScreenMode must not alter m_Mode
    // before BuildPresentParameters has read the mode.
    return ChangeScreenMode(m_Mode);
}

// Works on a driver that holds nothing yet, as in the first Initialize. The mode, the desktop size
// and the shader compilers stay; CreateDevice replaces the compilers. Afterwards m_Device is null,
// and Initialize has to run before the device is used again.
void CVideoCardDriverD3D9::Finalize()
{
    m_ScalingSurface.Reset();
    m_DepthStencil.Reset();
    if (m_Device)
        m_Device->SetPresentTarget(nullptr);
    m_Device.Reset();
    m_Direct3D.Reset();
}

// Needs a device. D3DERR_DEVICENOTRESET means that a reset can bring the device back; any other
// code but D3D_OK counts as lost.
int CVideoCardDriverD3D9::GetDeviceState()
{
    const d3d::HRESULT hr = m_Device->TestCooperativeLevel();
    if (hr == d3d::D3D_OK)
        return DEVICESTATE_OK;
    return hr == d3d::D3DERR_DEVICENOTRESET ? DEVICESTATE_NOTRESET : DEVICESTATE_LOST;
}

// A failing BeginScene throws, but in scaled full screen the returned code is that of
// SetRenderTarget, which the caller has to check.
IVideoCardDriver::HRESULT CVideoCardDriverD3D9::BeginScene()
{
    const d3d::HRESULT hr = m_Device->BeginScene();
    if (d3d::FAILED(hr))
        Fail(String::FromASCII(("IDirect3DDevice::BeginScene()" + std::to_string(hr)).c_str()), 270);
    // Present leaves the back buffer as the render target, so each scene must be pointed at the
    // scaling surface again; otherwise it would be drawn where the next Present puts its stretched
    // picture.
    if (IsScaledFullScreen() && m_ScalingSurface)
        return m_Device->SetRenderTarget(0, m_ScalingSurface.Get());
    return hr;
}

IVideoCardDriver::HRESULT CVideoCardDriverD3D9::EndScene()
{
    const d3d::HRESULT hr = m_Device->EndScene();
    if (d3d::FAILED(hr))
        Fail(String::FromASCII("IDirect3DDevice::EndScene()"), 283);
    return hr;
}

// In scaled full screen the finished picture is first stretched onto the back buffer; in the other
// modes the back buffer is shown as it stands. A lost device is reported through the returned
// code, while other failures throw.
IVideoCardDriver::HRESULT CVideoCardDriverD3D9::Present()
{
    if (IsScaledFullScreen())
    {
        d3d::Surface* back = nullptr;
        m_Device->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &back);
        // Takes over the reference GetBackBuffer added, so it is released on every way out, a
        // throw included.
        d3d::RefPtr<d3d::Surface> backBuffer(back, false);
        const RECT2DI r =
            CalcLetterboxRect(m_Mode.width, m_Mode.height, static_cast<int>(m_Params.BackBufferWidth),
                              static_cast<int>(m_Params.BackBufferHeight));
        const d3d::RECT source{0, 0, m_Mode.width, m_Mode.height};
        // These are edges, not sizes: x = 240 with a width of 1440 gives left 240 and right 1680.
        const d3d::RECT dest{r.x, r.y, r.x + r.w, r.y + r.h};
        m_Device->SetRenderTarget(0, backBuffer.Get());
        // Only the bars around the picture are cleared; the picture covers the rest.
        const int screenW = static_cast<int>(m_Params.BackBufferWidth);
        const int screenH = static_cast<int>(m_Params.BackBufferHeight);
        // Top, bottom, left and right. The first two span the whole width and the side bars only
        // the picture's height, so no pixel lies in two bars. With 640 x 480 on 1920 x 1080 the
        // first two have no height and are dropped, leaving columns 0 to 240 and 1680 to 1920.
        const d3d::D3DRECT bars[4] = {{0, 0, screenW, r.y},
                                      {0, r.y + r.h, screenW, screenH},
                                      {0, r.y, r.x, r.y + r.h},
                                      {r.x + r.w, r.y, screenW, r.y + r.h}};
        d3d::D3DRECT used[4];
        d3d::DWORD count = 0;
        for (const d3d::D3DRECT& bar : bars)
            if (bar.x1 < bar.x2 && bar.y1 < bar.y2)
                used[count++] = bar;
        // Direct3D 9 does not accept a count of 0 together with a rectangle list, so a picture
        // that fills the screen skips the call.
        if (count > 0)
            m_Device->Clear(count, used, d3d::D3DCLEAR_TARGET, 0, 0.0f, 0);
        // The unfiltered stretch runs only if the linear one fails, and the throw comes only if
        // both do.
        if (d3d::FAILED(m_Device->StretchRect(m_ScalingSurface.Get(), &source, backBuffer.Get(), &dest,
                                              d3d::D3DTEXF_LINEAR)) &&
            d3d::FAILED(m_Device->StretchRect(m_ScalingSurface.Get(), &source, backBuffer.Get(), &dest,
                                              d3d::D3DTEXF_NONE)))
            Fail(String::FromASCII("IDirect3DDevice9::StretchRect"), 134);
    }
    const d3d::HRESULT hr = m_Device->Present(nullptr, nullptr, nullptr, nullptr);
    if (hr == d3d::D3DERR_DEVICELOST)
        return hr;
    if (d3d::FAILED(hr))
        Fail(String::FromASCII("IDirect3DDevice9::Present"), 142);
    // Reached only after a successful Present, so the capture gets no frame that was not shown.
    m_Capture.OnPresent(m_Device->FrontBuffer());
    return hr;
}

// Builds the report from the identifier, capabilities and parameters saved at creation, plus a few
// direct queries. Those are skipped without a Direct3D object or device, giving 0 for the memory
// and NONE for the texture formats.
mstring CVideoCardDriverD3D9::GetVideoInfo()
{
    std::string text;
    char line[640];
    // A line longer than 639 characters is cut, not written past the buffer. The values reach
    // snprintf unconverted, so their types must fit the format; hence the casts at the calls.
    auto add = [&](const char* format, auto... values)
    {
        std::snprintf(line, sizeof(line), format, values...);
        text += line;
    };
    auto ok = [](bool set) { return set ? "OK" : "NONE"; };

    text += "Adapter Caps----------------------------------------------------------------\r\n";
    add("Driver %s\r\n", m_Identifier.Driver);
    add("Description %s\r\n", m_Identifier.Description);
    add("VendorId %x\r\n", m_Identifier.VendorId);
    add("DeviceId %x\r\n", m_Identifier.DeviceId);
    add("SubSysId %x\r\n", m_Identifier.SubSysId);
    add("Revision %x\r\n", m_Identifier.Revision);
    text += "\r\n";
    text += "Device Caps----------------------------------------------------------------\r\n";

    // Zeroed, so without a Direct3D object the size reads 0 and the format falls to the UNKNOWN
    // case.
    d3d::D3DDISPLAYMODE display{};
    if (m_Direct3D)
        m_Direct3D->GetAdapterDisplayMode(0, &display);
    text += "DisplayMode\r\n";
    add("\tWidth=%d Height=%d\r\n", static_cast<int>(display.Width), static_cast<int>(display.Height));
    add("\tRefreshRate=%d\r\n", static_cast<int>(display.RefreshRate));
    add("\tBackBufferNum=%d\r\n", static_cast<int>(m_Params.BackBufferCount));
    switch (display.Format)
    {
    case d3d::D3DFMT_A8R8G8B8:
        text += "\tPixelFormat=A8R8G8B8\r\n";
        break;
    case d3d::D3DFMT_X8R8G8B8:
        text += "\tPixelFormat=X8R8G8B8\r\n";
        break;
    case d3d::D3DFMT_R5G6B5:
        text += "\tPixelFormat=R5G6B5\r\n";
        break;
    case d3d::D3DFMT_X1R5G5B5:
        text += "\tPixelFormat=X1R5G5B5\r\n";
        break;
    default:
        text += "\tPixelFormat=UNKNOWN\r\n";
        break;
    }

    // The type's name is left empty if m_Caps was never filled in.
    text += "DeviceType\r\n\t";
    text += m_Caps.DeviceType == d3d::D3DDEVTYPE_HAL   ? "D3DDEVTYPE_HAL"
            : m_Caps.DeviceType == d3d::D3DDEVTYPE_REF ? "D3DDEVTYPE_REF"
            : m_Caps.DeviceType == d3d::D3DDEVTYPE_SW  ? "D3DDEVTYPE_SW"
                                                       : "";
    text += "\r\n\t";
    // Our device processes every vertex in software, whatever the creation asked for.
    text += "SoftwareT&L";
    text += "\r\n";

    for (const auto& [title, caps] :
         {std::pair<const char*, d3d::DWORD>{"SrcBlendCaps", m_Caps.SrcBlendCaps},
          std::pair<const char*, d3d::DWORD>{"DestBlendCaps", m_Caps.DestBlendCaps}})
    {
        add("%s\r\n", title);
        add("\tINVSRCALPHA\t%s\r\n", ok(caps & d3d::D3DPBLENDCAPS_INVSRCALPHA));
        add("\tONE\t\t%s\r\n", ok(caps & d3d::D3DPBLENDCAPS_ONE));
        add("\tSRCALPHA\t%s\r\n", ok(caps & d3d::D3DPBLENDCAPS_SRCALPHA));
    }

    const unsigned memory = m_Device ? m_Device->GetAvailableTextureMem() : 0;
    add("MaxTexture Width=%d Height=%d\r\n", static_cast<int>(m_Caps.MaxTextureWidth),
        static_cast<int>(m_Caps.MaxTextureHeight));
    // The shift by 20 turns bytes into megabytes: 268435456 is shown as 256M.
    add("GetAvailableTextureMem %u (%uM)\r\n", memory, memory >> 20);
    add("MaxSimultaneousTextures %d\r\n", static_cast<int>(m_Caps.MaxSimultaneousTextures));

    text += "TextureFormat\r\n";
    const std::pair<const char*, d3d::D3DFORMAT> formats[] = {
        {"D3DFMT_R8G8B8", d3d::D3DFMT_R8G8B8},
        {"D3DFMT_A8R8G8B8", d3d::D3DFMT_A8R8G8B8},
        {"D3DFMT_X8R8G8B8", d3d::D3DFMT_X8R8G8B8},
        {"D3DFMT_R5G6B5", d3d::D3DFMT_R5G6B5},
        {"D3DFMT_X1R5G5B5", d3d::D3DFMT_X1R5G5B5},
        {"D3DFMT_A1R5G5B5", d3d::D3DFMT_A1R5G5B5},
        {"D3DFMT_A4R4G4B4", d3d::D3DFMT_A4R4G4B4},
        {"D3DFMT_X4R4G4B4", d3d::D3DFMT_X4R4G4B4},
        {"D3DFMT_DXT1", d3d::D3DFMT_DXT1},
        {"D3DFMT_DXT2", d3d::D3DFMT_DXT2},
        {"D3DFMT_DXT3", d3d::D3DFMT_DXT3},
        {"D3DFMT_DXT4", d3d::D3DFMT_DXT4},
        {"D3DFMT_DXT5", d3d::D3DFMT_DXT5},
        {"D3DFMT_A8P8", d3d::D3DFMT_A8P8},
        {"D3DFMT_P8", d3d::D3DFMT_P8},
    };
    for (const auto& [name, format] : formats)
    {
        // Asks whether the format can serve as an ordinary texture, with no special usage, under
        // the current display format.
        const bool supported =
            m_Direct3D && m_Direct3D->CheckDeviceFormat(0, m_Caps.DeviceType, display.Format, 0,
                                                        d3d::D3DRTYPE_TEXTURE, format) == d3d::D3D_OK;
        add("\t%s\t%s\r\n", name, ok(supported));
    }

    text += "TextureOpCaps\r\n";
    add("\tADD\t\t%s\r\n", ok(m_Caps.TextureOpCaps & d3d::D3DTEXOPCAPS_ADD));
    add("\tSUB\t\t%s\r\n", ok(m_Caps.TextureOpCaps & d3d::D3DTEXOPCAPS_SUBTRACT));
    add("\tMODULATE\t%s\r\n", ok(m_Caps.TextureOpCaps & d3d::D3DTEXOPCAPS_MODULATE));
    add("\tSELECTARG1\t%s\r\n", ok(m_Caps.TextureOpCaps & d3d::D3DTEXOPCAPS_SELECTARG1));
    add("\tSELECTARG2\t%s\r\n", ok(m_Caps.TextureOpCaps & d3d::D3DTEXOPCAPS_SELECTARG2));

    text += "ShaderVersion\r\n";
    // Direct3D 9 keeps the major version in the second lowest byte and the minor in the lowest, so
    // vertex shader 3.0 prints as fffe0300.
    add("\tVertexShader %x\r\n", m_Caps.VertexShaderVersion);
    add("\tPixelShader %x\r\n", m_Caps.PixelShaderVersion);
    // The whole text, the adapter's own strings included, is read as Shift JIS.
    return String::FromSJIS(text);
}

} // namespace Vexa
