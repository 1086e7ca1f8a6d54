#pragma once
// A handle naming a device index buffer of the window thread.

#include "vexa/Auxiliary/mstring.h"
#include "vexa/Template/GlobalPointer.h"

namespace Vexa
{

class CGraphic;

class CIndex : public GlobalPointer<CGraphic>
{
public:
    virtual ~CIndex() = default;
    virtual mstring GetName() = 0;
};

} // namespace Vexa
