#pragma once
// The vertex-declaration handle of the device's own programs, chosen by number. Handles of one number share
// one device object under the name "DECLARATION_%08x".

#include "vexa/Graphic/CVertexDeclaration.h"
#include "vexa/Graphic/SharedDeviceName.h"

namespace Vexa
{

struct VertexDeclarationNames
{
    static const char* Prefix() { return "DECLARATION_"; }
    static void PostRegist(const mstring& name);
    static void PostDelete(const mstring& name);
};

class CVertexDeclarationDefault : public CDefaultDeviceHandle<CVertexDeclaration, VertexDeclarationNames>
{
public:
    using Family = VertexDeclarationNames;
};

} // namespace Vexa
