#pragma once
// A handle naming a device pixel shader of the window thread.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Template/GlobalPointer.h"

namespace Vexa
{

class CGraphic;

class CPixelShader : public GlobalPointer<CGraphic>
{
public:
    virtual ~CPixelShader() = default;
    virtual mstring GetName() const = 0;
};

} // namespace Vexa
