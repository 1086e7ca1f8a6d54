#pragma once
// A handle naming a device vertex buffer of the window thread.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Template/GlobalPointer.h"

namespace Vexa
{

class CGraphic;

class CVertex : public GlobalPointer<CGraphic>
{
public:
    virtual ~CVertex() = default;
    virtual mstring GetName() = 0;
};

} // namespace Vexa
