/*
 * Turns millisecond positions into byte positions and back, using the byte rate that the derived
 * buffer's format gives.
 */
#include "vexa/Sound/Core/Driver/ISoundBufferPCM.h"

namespace Vexa
{

unsigned int ISoundBufferPCM::GetBytesPerSecond()
{
    // 44100 * 16 / 8 * 2 = 176400 for 16-bit stereo.
    return static_cast<unsigned int>(GetSamplesPerSecond() * GetBitsPerSample() / 8 * GetChannels());
}

int ISoundBufferPCM::GetPosition()
{
    const unsigned int bytesPerSecond = GetBytesPerSecond();
    if (bytesPerSecond == 0)
        return 0;
    return static_cast<int>(static_cast<double>(GetPositionByte()) * 1000.0 / bytesPerSecond);
}

void ISoundBufferPCM::SetPosition(int milliseconds)
{
    // At 176400 bytes per second, 2999 ms counts as 2 seconds and gives 352800.
    SetPositionByte(GetBytesPerSecond() * (static_cast<unsigned int>(milliseconds) / 1000u));
}

void ISoundBufferPCM::SetLoopPosition(int milliseconds)
{
    SetLoopPositionByte((static_cast<unsigned int>(milliseconds) / 1000u) * GetBytesPerSecond());
}

} // namespace Vexa
