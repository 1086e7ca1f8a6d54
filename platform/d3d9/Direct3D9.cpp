/*
 * Describes a single software adapter, number 0, and creates devices on it. The constructor builds
 * the mode list that the count and enumeration calls then filter by format. CreateDevice completes
 * the caller's present parameters from the desktop mode and checks them before it constructs a
 * Device.
 */
#include "platform/d3d9/Direct3D9.h"

#include "platform/d3d9/Device.h"
#include "platform/d3d9/PixelFormat.h"

#include <cstdio>
#include <cstring>

namespace platform::d3d9
{

Direct3D9* Direct3DCreate9(UINT sdkVersion)
{
    // A version mismatch yields null, so callers must test the result.
    return sdkVersion == D3D_SDK_VERSION ? new Direct3D9() : nullptr;
}

Direct3D9::Direct3D9()
{
    static const UINT kSizes[][2] = {{640, 480},  {800, 600},   {1024, 768},
                                     {1280, 720}, {1280, 1024}, {1920, 1080}};
    // Modes are stored grouped by format, six sizes each, twelve in all. This order determines the
    // indices EnumAdapterModes hands out.
    for (const D3DFORMAT f : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8})
    {
        for (const auto& s : kSizes)
            m_Modes.push_back({s[0], s[1], 60, f});
    }
}

HRESULT Direct3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) const
{
    if (adapter != 0 || !identifier)
        return D3DERR_INVALIDCALL;
    // Clearing first leaves every field not written below at zero.
    std::memset(identifier, 0, sizeof(*identifier));
    std::snprintf(identifier->Driver, sizeof(identifier->Driver), "vexa-software-d3d9");
    std::snprintf(identifier->Description, sizeof(identifier->Description),
                  "Vexa software Direct3D 9 device");
    std::snprintf(identifier->DeviceName, sizeof(identifier->DeviceName), "software");
    return D3D_OK;
}

UINT Direct3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format) const
{
    if (adapter != 0)
        return 0;
    UINT n = 0;
    for (const D3DDISPLAYMODE& m : m_Modes)
        n += m.Format == format ? 1 : 0;
    return n;
}

HRESULT Direct3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) const
{
    if (adapter != 0 || !out)
        return D3DERR_INVALIDCALL;
    for (const D3DDISPLAYMODE& m : m_Modes)
    {
        // The index is decremented only on a format match, so it counts within one format. For
        // D3DFMT_X8R8G8B8 and mode 2, the six R5G6B5 entries are skipped, 640x480 and 800x600
        // count it down to 0, and 1024x768 is returned. An index past the last match ends in
        // D3DERR_INVALIDCALL.
        if (m.Format == format && mode-- == 0)
        {
            *out = m;
            return D3D_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

HRESULT Direct3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const
{
    if (adapter != 0 || !mode)
        return D3DERR_INVALIDCALL;
    *mode = m_Desktop;
    return D3D_OK;
}

HRESULT Direct3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage,
                                     D3DRESOURCETYPE resourceType, D3DFORMAT format) const
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    bool ok;
    // Usage outranks resource type, and depth-stencil outranks render target when both bits are
    // set. Only a request with neither bit reaches the texture test.
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        ok = IsDepthFormat(format);
    else if (usage & D3DUSAGE_RENDERTARGET)
        ok = IsRenderTargetFormat(format);
    else if (resourceType == D3DRTYPE_TEXTURE)
        ok = IsTextureFormat(format);
    else
        ok = IsTextureFormat(format) || IsDepthFormat(format);
    return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) const
{
    if (adapter != 0 || !caps)
        return D3DERR_INVALIDCALL;
    *caps = D3DCAPS9{};
    caps->DeviceType = type;
    caps->AdapterOrdinal = 0;
    const DWORD blends = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR |
                         D3DPBLENDCAPS_INVSRCCOLOR | D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA |
                         D3DPBLENDCAPS_DESTALPHA | D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR |
                         D3DPBLENDCAPS_INVDESTCOLOR;
    caps->SrcBlendCaps = blends;
    caps->DestBlendCaps = blends;
    caps->TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                          D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_SUBTRACT;
    caps->MaxTextureWidth = 4096;
    caps->MaxTextureHeight = 4096;
    caps->MaxSimultaneousTextures = 2;
    caps->MaxTextureBlendStages = 2;
    caps->MaxPrimitiveCount = 0xFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->MaxStreams = 16;
    caps->VertexShaderVersion = D3DVS_VERSION(1, 1);
    caps->MaxVertexShaderConst = 256;
    // Version 0.0 tells callers there are no pixel shaders, so pixel work has to go through the
    // two texture stages reported above.
    caps->PixelShaderVersion = D3DPS_VERSION(0, 0);
    return D3D_OK;
}

// Fills gaps in place, then validates the result. Width and height are filled independently, so
// 0x600 becomes the desktop width by 600. An unknown format is replaced only in windowed mode; a
// fullscreen request keeps it and is judged as it stands.
bool Direct3D9::CompletePresentParameters(D3DPRESENT_PARAMETERS& p) const
{
    if (p.BackBufferFormat == D3DFMT_UNKNOWN && p.Windowed)
        p.BackBufferFormat = m_Desktop.Format;
    if (p.BackBufferWidth == 0)
        p.BackBufferWidth = m_Desktop.Width;
    if (p.BackBufferHeight == 0)
        p.BackBufferHeight = m_Desktop.Height;
    return IsRenderTargetFormat(p.BackBufferFormat) && p.BackBufferWidth <= 8192 &&
           p.BackBufferHeight <= 8192 &&
           (!p.EnableAutoDepthStencil || IsDepthFormat(p.AutoDepthStencilFormat));
}

HRESULT Direct3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                D3DPRESENT_PARAMETERS* params, Device** device)
{
    if (adapter != 0 || !params || !device || type != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    // Completion works on a copy, so a rejected call leaves the caller's parameters untouched.
    // They are written back only after every check has passed, while the device pointer is already
    // null on these later failures.
    D3DPRESENT_PARAMETERS p = *params;
    if (!CompletePresentParameters(p))
        return D3DERR_NOTAVAILABLE;
    // At least one vertex processing flag is required; combinations of them are accepted.
    if ((behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                          D3DCREATE_MIXED_VERTEXPROCESSING)) == 0)
        return D3DERR_INVALIDCALL;
    *params = p;
    const D3DDEVICE_CREATION_PARAMETERS creation{adapter, type, focusWindow, behaviorFlags};
    *device = new Device(this, creation, p);
    return D3D_OK;
}

} // namespace platform::d3d9
