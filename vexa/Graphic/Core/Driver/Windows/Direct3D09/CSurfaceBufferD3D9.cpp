/*
 * Gives engine code access to a device surface through the general surface interface. The
 * description is read once, at construction, and answers the size and format queries, while Lock
 * and Unlock go to the surface and turn a failure into a CException.
 */
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/CSurfaceBufferD3D9.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/Core/Driver/Windows/Direct3D09/D3D9Format.h"
#include "vexa/Graphic/ISurfaceBufferInfoNormal.h"

#include <boost/make_shared.hpp>

namespace Vexa
{

namespace d3d = platform::d3d9;

namespace
{
const char* const SOURCE = ".\\Graphic\\Core\\Driver\\Windows\\Direct3D09\\CSurfaceBufferD3D9";
}

// The false makes RefPtr take over the caller's reference instead of adding one. A null surface
// leaves m_Desc zeroed, so the size is 0 x 0 and Lock throws.
CSurfaceBufferD3D9::CSurfaceBufferD3D9(d3d::Surface* surface) : m_Surface(surface, false)
{
    if (m_Surface)
        m_Surface->GetDesc(&m_Desc);
}

SIZE2DI CSurfaceBufferD3D9::GetSize()
{
    return SIZE2DI{static_cast<int>(m_Desc.Width), static_cast<int>(m_Desc.Height)};
}

PIXELFORMAT CSurfaceBufferD3D9::GetFormat()
{
    return D3D9Format::ToPixelFormat(m_Desc.Format);
}

void CSurfaceBufferD3D9::Lock(boost::shared_ptr<ISurfaceBufferInfo>& info)
{
    d3d::D3DLOCKED_RECT locked{};
    if (!m_Surface || d3d::FAILED(m_Surface->LockRect(&locked, nullptr, 0)))
        throw CException(SOURCE, String::FromASCII("IDirect3DSurface9::LockRect()"), 42);
    // The view points into the locked memory, so it may be used only until Unlock.
    info = boost::make_shared<ISurfaceBufferInfoNormal>(
        static_cast<std::uint8_t*>(locked.pBits), nullptr, static_cast<int>(m_Desc.Width),
        static_cast<int>(m_Desc.Height), GetFormat(), locked.Pitch);
}

void CSurfaceBufferD3D9::Unlock()
{
    if (!m_Surface || d3d::FAILED(m_Surface->UnlockRect()))
        throw CException(SOURCE, String::FromASCII("IDirect3DSurface9::UnlockRect()"), 52);
}

} // namespace Vexa
