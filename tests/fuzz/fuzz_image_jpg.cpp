// JPEG pictures, loaded as textures (the loader tells the format by the file's first bytes).
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vexafuzz::LoadPicture("in.jpg", data, size);
    return 0;
}
