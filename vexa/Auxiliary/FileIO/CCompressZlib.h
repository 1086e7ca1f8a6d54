#pragma once
// zlib format (header and checksum), level 6, 15-bit window. No state: any thread may use one.

#include "vexa/Auxiliary/FileIO/ICompress.h"

namespace Vexa
{

class CCompressZlib : public ICompress
{
public:
    int Encode(const void* source, int sourceSize, void* destination, int capacity) override;
    int Decode(const void* source, int sourceSize, void* destination, int capacity) override;
};

} // namespace Vexa
