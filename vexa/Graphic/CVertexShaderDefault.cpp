/*
 * Forwards the registration and deletion of a shared vertex-shader name to the global CGraphic;
 * while there is none, both do nothing.
 */
#include "vexa/Graphic/CVertexShaderDefault.h"

#include "vexa/Graphic/CGraphic.h"

namespace Vexa
{

void VertexShaderNames::PostRegist(const mstring& name)
{
    if (CGraphic* graphic = GlobalPointer<CGraphic>::GetGlobalPointer())
        graphic->RegistVertexShader(name);
}

void VertexShaderNames::PostDelete(const mstring& name)
{
    if (CGraphic* graphic = GlobalPointer<CGraphic>::GetGlobalPointer())
        graphic->DeleteVertexShader(name);
}

} // namespace Vexa
