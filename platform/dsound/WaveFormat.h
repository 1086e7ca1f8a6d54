#pragma once
// The PCM layout of a sound buffer or of the mixer's output, as a WAVEFORMATEX describes it.

#include <cstdint>

namespace platform::dsound
{

struct WaveFormat
{
    int channels = 2;
    int samplesPerSecond = 44100;
    int bitsPerSample = 16;

    int BlockAlign() const { return channels * (bitsPerSample / 8); }
    int AvgBytesPerSecond() const { return samplesPerSecond * BlockAlign(); }
};

// The mixer takes 1 or 2 channels of 8-bit unsigned or 16-bit signed PCM at any of these rates.
inline constexpr int MIN_FREQUENCY = 100;
inline constexpr int MAX_FREQUENCY = 200000;

inline bool IsSupported(const WaveFormat& format)
{
    return (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
           format.samplesPerSecond >= MIN_FREQUENCY && format.samplesPerSecond <= MAX_FREQUENCY;
}

// Attenuation in hundredths of a decibel: 0 is full volume, -10000 silence.
inline constexpr int VOLUME_MAX = 0;
inline constexpr int VOLUME_MIN = -10000;

} // namespace platform::dsound
