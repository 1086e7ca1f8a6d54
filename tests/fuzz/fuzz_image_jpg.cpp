// Pictures read by the texture loader through the file's extension.
#include "FuzzSupport.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/ImageFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vexafuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Vexa::mstring name = vexafuzz::WriteInput("in.jpg", data, size);
    try
    {
        Vexa::CTextureBufferMemory texture;
        Vexa::LoadImageFile(name, texture);
    }
    catch (const Vexa::CException&)
    {
    }
    return 0;
}
