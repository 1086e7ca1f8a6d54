#pragma once
// A buffer of PCM bytes. The millisecond positions of ISoundBuffer are worked out here once, from
// the byte positions: GetPosition in floating point, SetPosition and SetLoopPosition in whole
// seconds (the unsigned division by 1000 comes first, so a position always falls on a frame).

#include "vexa/Sound/Core/Driver/ISoundBuffer.h"

namespace Vexa
{

class ISoundBufferPCM : public ISoundBuffer
{
public:
    int GetPosition() override;
    void SetPosition(int milliseconds) override;
    void SetLoopPosition(int milliseconds) override;

    virtual int GetSamplesPerSecond() = 0;
    virtual int GetBitsPerSample() = 0;
    virtual int GetChannels() = 0;
    // The 16-bit sample under the play cursor.
    virtual int GetCurrentSample() = 0;
    virtual unsigned int GetPositionByte() = 0;
    virtual void SetPositionByte(unsigned int position) = 0;
    virtual void SetLoopPositionByte(unsigned int position) = 0;

private:
    unsigned int GetBytesPerSecond();
};

class ISoundBufferPCMStatic : public ISoundBufferPCM
{
};

class ISoundBufferPCMStream : public ISoundBufferPCM
{
};

} // namespace Vexa
