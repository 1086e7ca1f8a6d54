/*
 * Builds sample data in memory: Sine computes interleaved samples, and Pcm16 turns such a vector
 * into bytes.
 */
#include "support/SoundFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace vexatest
{

std::string Pcm16(const std::vector<std::int16_t>& samples)
{
    std::string s(samples.size() * 2, '\0');
    // Two bytes a sample, copied in the host's byte order.
    std::memcpy(s.data(), samples.data(), s.size());
    return s;
}

std::vector<std::int16_t> Sine(int channels, int rate, int frames, double frequency, double amplitude)
{
    std::vector<std::int16_t> s;
    s.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    const double pi = std::acos(-1.0);
    for (int i = 0; i < frames; ++i)
    {
        // At rate 8000, frequency 2000 and amplitude 1, frames 0 to 3 give 0, 32767, 0, -32767. An
        // amplitude above 1 would leave the 16-bit range.
        const auto v = static_cast<std::int16_t>(
            std::lround(amplitude * 32767.0 * std::sin(2 * pi * frequency * i / rate)));
        for (int c = 0; c < channels; ++c)
            s.push_back(v);
    }
    return s;
}

} // namespace vexatest
