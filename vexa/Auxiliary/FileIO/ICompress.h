#pragma once
// Packs and unpacks whole buffers (pack archives and data files).

namespace Vexa
{

class ICompress
{
public:
    virtual ~ICompress() = default;
    // The packed length; the source length when packing did not finish within the capacity.
    virtual int Encode(const void* source, int sourceSize, void* destination, int capacity) = 0;
    // The unpacked length: the bytes produced, also when the data ended early or was damaged.
    virtual int Decode(const void* source, int sourceSize, void* destination, int capacity) = 0;
};

} // namespace Vexa
