#pragma once
// A handle naming a device texture of the window thread.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Graphic/CalcTextureSize.h"
#include "vexa/Graphic/Geometry.h"
#include "vexa/Graphic/PixelFormat.h"
#include "vexa/Template/GlobalPointer.h"

namespace Vexa
{

class CGraphic;

class CTexture : public GlobalPointer<CGraphic>
{
public:
    virtual ~CTexture() = default;
    // The picture's width and height.
    virtual SIZE2DI GetSize() = 0;
    virtual PIXELFORMAT GetFormat() = 0;
    // The name of the device texture.
    virtual mstring GetName() = 0;

    // The device texture's size, which drawing calls use to turn texels into texture coordinates.
    // An edge above the largest device texture gives 0.
    SIZE2DI GetTextureSize()
    {
        const SIZE2DI size = GetSize();
        return SIZE2DI{CalcTextureSize(size.w), CalcTextureSize(size.h)};
    }
};

} // namespace Vexa
