/*
 * Forwards the registration and deletion of a shared vertex-declaration name to the global
 * CGraphic; while there is none, both calls do nothing.
 */
#include "vexa/Graphic/CVertexDeclarationDefault.h"

#include "vexa/Graphic/CGraphic.h"

namespace Vexa
{

void VertexDeclarationNames::PostRegist(const mstring& name)
{
    if (CGraphic* graphic = GlobalPointer<CGraphic>::GetGlobalPointer())
        graphic->RegistVertexDeclaration(name);
}

void VertexDeclarationNames::PostDelete(const mstring& name)
{
    if (CGraphic* graphic = GlobalPointer<CGraphic>::GetGlobalPointer())
        graphic->DeleteVertexDeclaration(name);
}

} // namespace Vexa
