#include "game/app/CStorageEx.h"

#include "vexa/Graphic/LoadSSAFile.h"
#include "vexa/Storage/StorageFunction.h"

namespace Vexa
{

void CStorageEx::RegisterUserFunction()
{
    GetCore().RegisterFunction(STORAGEFUNCTION_LOADSSA, &LoadSSA);
}

} // namespace Vexa
