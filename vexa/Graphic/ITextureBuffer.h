#pragma once
// A texture: a list of surfaces, one per level.

#include "vexa/Graphic/Geometry.h"
#include "vexa/Graphic/ISurfaceBuffer.h"
#include "vexa/Graphic/PixelFormat.h"

namespace Vexa
{

class ITextureBuffer
{
public:
    virtual ~ITextureBuffer() = default;
    // Size and format of level 0.
    virtual SIZE2DI GetSize() = 0;
    virtual PIXELFORMAT GetFormat() = 0;
    virtual int GetSurfaceCount() = 0;
    // The surface of level i; the texture keeps ownership.
    virtual ISurfaceBuffer* GetSurface(int i) = 0;
};

} // namespace Vexa
