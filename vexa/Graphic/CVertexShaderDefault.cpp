#include "vexa/Graphic/CVertexShaderDefault.h"

#include "vexa/Graphic/CGraphic.h"

namespace Vexa
{

void CVertexShaderDefault::Family::PostRegist(const mstring& name)
{
    if (CGraphic* graphic = GlobalPointer<CGraphic>::GetGlobalPointer())
        graphic->RegistVertexShader(name);
}

void CVertexShaderDefault::Family::PostDelete(const mstring& name)
{
    if (CGraphic* graphic = GlobalPointer<CGraphic>::GetGlobalPointer())
        graphic->DeleteVertexShader(name);
}

} // namespace Vexa
