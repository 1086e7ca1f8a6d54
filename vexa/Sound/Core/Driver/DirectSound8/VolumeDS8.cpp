/*
 * Converts between linear volume and attenuation by the decibel formula, with silence handled
 * apart from it in both directions.
 */
#include "vexa/Sound/Core/Driver/DirectSound8/VolumeDS8.h"

#include <cmath>

namespace Vexa
{

namespace
{
constexpr int VOLUME_MIN = -10000;
}

int VolumeToAttenuationDS8(int volume)
{
    // The logarithm of 0 is minus infinity, which no int can hold, so silence is answered first.
    if (volume == 0)
        return VOLUME_MIN;
    const float quotient = static_cast<float>(volume) / 10000.0f;
    const int attenuation = static_cast<int>(std::log10(quotient) * 20.0f * 100.0f);
    return attenuation < VOLUME_MIN ? VOLUME_MIN : attenuation;
}

int AttenuationToVolumeDS8(int attenuation)
{
    if (attenuation <= VOLUME_MIN)
        return 0;
    return static_cast<int>(std::pow(10.0f, static_cast<float>(attenuation) / 100.0f / 20.0f) * 10000.0f);
}

} // namespace Vexa
