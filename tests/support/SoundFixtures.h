#pragma once
// Sound files for tests, made in code: RIFF WAVE files chunk by chunk, and Ogg Vorbis files encoded
// with libvorbisenc.

#include "support/OggEncoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vexatest
{

// A chunk: four-byte id and body; the pad byte of an odd body is added unless pad is false.
struct WaveChunk
{
    std::string id;
    std::string body;
    bool pad = true;
    // Written as the chunk's size instead of the body's length when not negative.
    long long sizeField = -1;
};

// "RIFF" size "WAVE" followed by the chunks.
std::string MakeWave(const std::vector<WaveChunk>& chunks);
// The 16 bytes of a "fmt " body of the given tag.
std::string WaveFormatBody(int channels, int rate, int bits, int tag = 1);
// A plain PCM file of the given samples.
std::string MakePcmWave(int channels, int rate, int bits, const std::string& pcm);

// 16-bit little-endian interleaved samples as bytes.
std::string Pcm16(const std::vector<std::int16_t>& samples);
// frames of a sine of frequency Hz at amplitude (of 32767) on every channel.
std::vector<std::int16_t> Sine(int channels, int rate, int frames, double frequency, double amplitude);

} // namespace vexatest
