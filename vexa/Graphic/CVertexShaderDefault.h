#pragma once
// The vertex-shader handle of the device's own programs, chosen by number. Handles of one number share one
// device object under the name "VERTEXSHADER_%08x".

#include "vexa/Graphic/CVertexShader.h"
#include "vexa/Graphic/SharedDeviceName.h"

namespace Vexa
{

struct VertexShaderNames
{
    static const char* Prefix() { return "VERTEXSHADER_"; }
    static void PostRegist(const mstring& name);
    static void PostDelete(const mstring& name);
};

class CVertexShaderDefault : public CDefaultDeviceHandle<CVertexShader, VertexShaderNames>
{
public:
    using Family = VertexShaderNames;
};

} // namespace Vexa
