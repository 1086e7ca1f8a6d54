#pragma once
// A handle naming a device vertex declaration of the window thread.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Template/GlobalPointer.h"

namespace Vexa
{

class CGraphic;

class CVertexDeclaration : public GlobalPointer<CGraphic>
{
public:
    virtual ~CVertexDeclaration() = default;
    virtual mstring GetName() const = 0;
};

} // namespace Vexa
