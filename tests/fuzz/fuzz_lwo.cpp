// LWO2 models: read and turned into the drawable arrays by the storage function.
#include "FuzzSupport.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Graphic/LoadLWO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Vexa::mstring name = vexafuzz::WriteInput("in.lwo", data, size);
    try
    {
        Vexa::LoadLWO(name, {});
    }
    catch (const Vexa::CException&)
    {
    }
    return 0;
}
