#pragma once
// A device surface seen as an engine surface buffer. It holds one reference to the surface.

#include "platform/d3d9/RefCounted.h"
#include "platform/d3d9/Surface.h"
#include "vexa/Graphic/ISurfaceBuffer.h"

namespace Vexa
{

class CSurfaceBufferD3D9 : public ISurfaceBuffer
{
public:
    // Takes over the reference it is given.
    explicit CSurfaceBufferD3D9(platform::d3d9::Surface* surface);
    // A copy takes one more reference.
    CSurfaceBufferD3D9(const CSurfaceBufferD3D9& other) = default;
    CSurfaceBufferD3D9& operator=(const CSurfaceBufferD3D9&) = delete;

    SIZE2DI GetSize() override;
    PIXELFORMAT GetFormat() override;
    // Render targets are not lockable: their pixels are read only through the driver's CopySurface.
    void Lock(boost::shared_ptr<ISurfaceBufferInfo>& info) override;
    void Unlock() override;

    platform::d3d9::Surface* GetD3DSurface() const { return m_Surface.Get(); }

private:
    platform::d3d9::RefPtr<platform::d3d9::Surface> m_Surface;
    platform::d3d9::D3DSURFACE_DESC m_Desc{};
};

} // namespace Vexa
