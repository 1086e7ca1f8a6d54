#pragma once
// A PCM format: channels, samples per second, bits per sample.

namespace Vexa
{

struct PCMFORMAT
{
    int channels;
    int samplesPerSecond;
    int bitsPerSample;
};

} // namespace Vexa
