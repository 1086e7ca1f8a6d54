#pragma once
// The pixel-shader handle of the device's own programs, chosen by number. Handles of one number share one
// device object under the name "PIXELSHADER_%08x".

#include "vexa/Graphic/CPixelShader.h"
#include "vexa/Graphic/SharedDeviceName.h"

namespace Vexa
{

struct PixelShaderNames
{
    static const char* Prefix() { return "PIXELSHADER_"; }
    static void PostRegist(const mstring& name);
    static void PostDelete(const mstring& name);
};

class CPixelShaderDefault : public CDefaultDeviceHandle<CPixelShader, PixelShaderNames>
{
public:
    using Family = PixelShaderNames;
};

} // namespace Vexa
