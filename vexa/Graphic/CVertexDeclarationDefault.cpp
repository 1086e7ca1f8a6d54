#include "vexa/Graphic/CVertexDeclarationDefault.h"

#include "vexa/Graphic/CGraphic.h"

namespace Vexa
{

void CVertexDeclarationDefault::Family::PostRegist(const mstring& name)
{
    if (CGraphic* graphic = GlobalPointer<CGraphic>::GetGlobalPointer())
        graphic->RegistVertexDeclaration(name);
}

void CVertexDeclarationDefault::Family::PostDelete(const mstring& name)
{
    if (CGraphic* graphic = GlobalPointer<CGraphic>::GetGlobalPointer())
        graphic->DeleteVertexDeclaration(name);
}

} // namespace Vexa
