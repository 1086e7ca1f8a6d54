#pragma once
// Samples for the sound tests. The files around them are written with tools/soundwriter.

#include <cstdint>
#include <string>
#include <vector>

namespace vexatest
{

// 16-bit little-endian interleaved samples as bytes.
std::string Pcm16(const std::vector<std::int16_t>& samples);
// frames of a sine of frequency Hz at amplitude (of 32767) on every channel.
std::vector<std::int16_t> Sine(int channels, int rate, int frames, double frequency, double amplitude);

} // namespace vexatest
