#pragma once
// A two-dimensional block of pixels of one format, in memory, in a DIB or on the device.

#include "vexa/Graphic/Geometry.h"
#include "vexa/Graphic/ISurfaceBufferInfo.h"
#include "vexa/Graphic/PixelFormat.h"

#include <boost/shared_ptr.hpp>

namespace Vexa
{

class ISurfaceBuffer
{
public:
    virtual ~ISurfaceBuffer() = default;
    virtual SIZE2DI GetSize() = 0;
    virtual PIXELFORMAT GetFormat() = 0;
    // Fills info with a view of the pixels for direct access until Unlock.
    virtual void Lock(boost::shared_ptr<ISurfaceBufferInfo>& info) = 0;
    virtual void Unlock() = 0;
};

} // namespace Vexa
