/*
 * Passes the registering and deleting of a pixel-shader name on to the global CGraphic, and does
 * nothing while there is none.
 */
#include "vexa/Graphic/CPixelShaderDefault.h"

#include "vexa/Graphic/CGraphic.h"

namespace Vexa
{

void PixelShaderNames::PostRegist(const mstring& name)
{
    if (CGraphic* graphic = GlobalPointer<CGraphic>::GetGlobalPointer())
        graphic->RegistPixelShader(name);
}

void PixelShaderNames::PostDelete(const mstring& name)
{
    if (CGraphic* graphic = GlobalPointer<CGraphic>::GetGlobalPointer())
        graphic->DeletePixelShader(name);
}

} // namespace Vexa
