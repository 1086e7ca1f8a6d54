#pragma once
// The Direct3D object: adapter 0 (this software device), its display modes, format checks,
// capabilities and device creation.

#include "platform/d3d9/RefCounted.h"
#include "platform/d3d9/Types.h"

#include <vector>

namespace platform::d3d9
{

class Device;

class Direct3D9 : public RefCounted
{
public:
    Direct3D9();

    UINT GetAdapterCount() const { return 1; }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) const;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) const;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) const;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT format) const;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) const;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* params, Device** device);

    // Fills in what a windowed back buffer takes from the desktop (format 0, size 0); false when the
    // parameters ask for a back buffer or depth buffer this device cannot make.
    bool CompletePresentParameters(D3DPRESENT_PARAMETERS& params) const;

    // The desktop mode the adapter reports (800 x 600, X8R8G8B8, 60 Hz unless changed).
    void SetDisplayMode(const D3DDISPLAYMODE& mode) { m_Desktop = mode; }

private:
    ~Direct3D9() override = default;
    std::vector<D3DDISPLAYMODE> m_Modes;
    D3DDISPLAYMODE m_Desktop{800, 600, 60, D3DFMT_X8R8G8B8};
};

using IDirect3D9 = Direct3D9;

// Creates the Direct3D object; null for an SDK version other than D3D_SDK_VERSION.
Direct3D9* Direct3DCreate9(UINT sdkVersion);

} // namespace platform::d3d9
