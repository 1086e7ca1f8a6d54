#include "vexa/Storage/CStorage.h"

namespace Vexa
{

void CStorage::Initialize()
{
    // The engine's functions, in this order: 1 texture load, 4 static sound load, 5 stream sound load,
    // 3 LWO model load, 6 image save. Each subsystem registers its own here.

    RegisterUserFunction();
    m_Core.Initialize();
}

} // namespace Vexa
