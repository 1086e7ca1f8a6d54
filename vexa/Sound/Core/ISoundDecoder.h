#pragma once
// A source of decoded PCM read piece by piece. Sizes and positions are bytes of decoded PCM.

#include "vexa/Auxiliary/mstring.h"

namespace Vexa
{

class ISoundDecoder
{
public:
    virtual ~ISoundDecoder() = default;
    // Closes first.
    virtual void Open(const mstring& fileName) = 0;
    // Bytes delivered: fewer at the end, 0 after it, never negative.
    virtual int Read(void* destination, int bytes) = 0;
    // origin 0 from the start of the PCM data, 1 from its end, 2 from the current position.
    virtual void Seek(int offset, int origin) = 0;
    virtual void Close() = 0;
    virtual int GetPosition() = 0;
    virtual int GetLength() = 0;
    virtual int GetSamplesPerSecond() = 0;
    virtual int GetChannels() = 0;
    virtual int GetBitsPerSample() = 0;
};

} // namespace Vexa
