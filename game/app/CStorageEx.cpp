#include "game/app/CStorageEx.h"

#include "vexa/Graphic/LoadSSAFile.h"
#include "vexa/Storage/StorageFunction.h"

namespace Vexa
{

void CStorageEx::RegisterUserFunction()
{
    GetCore().RegisterFunction(STORAGEFUNCTION_LOADSSA, &LoadSSA);
    // In place of the engine's plain texture load.
    GetCore().RegisterFunction(
        STORAGEFUNCTION_LOADTEXTURE,
        [cache = m_Pictures](const mstring& name, const boost::shared_ptr<StorageFunction::IFunctionParam>&)
        { return cache->Load(name); });
}

} // namespace Vexa
