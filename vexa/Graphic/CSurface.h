#pragma once
// A handle naming a device surface (a render target or a depth-stencil surface) of the window thread.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/Geometry.h"
#include "vexa/Graphic/PixelFormat.h"
#include "vexa/Template/GlobalPointer.h"

namespace Vexa
{

class CGraphic;

class CSurface : public GlobalPointer<CGraphic>
{
public:
    virtual ~CSurface() = default;
    virtual mstring GetName() = 0;
    virtual SIZE2DI GetSize() = 0;
    virtual PIXELFORMAT GetFormat() = 0;
};

} // namespace Vexa
