#include "support/SoundFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace vexatest
{

namespace
{
void Put32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Put16(std::string& s, std::uint16_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
} // namespace

std::string MakeWave(const std::vector<WaveChunk>& chunks)
{
    std::string body = "WAVE";
    for (const WaveChunk& c : chunks)
    {
        body += c.id;
        Put32(body, static_cast<std::uint32_t>(c.sizeField >= 0 ? c.sizeField
                                                                : static_cast<long long>(c.body.size())));
        body += c.body;
        if (c.pad && (c.body.size() & 1))
            body.push_back('\0');
    }
    std::string file = "RIFF";
    Put32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

std::string WaveFormatBody(int channels, int rate, int bits, int tag)
{
    std::string f;
    const int block = channels * bits / 8;
    Put16(f, static_cast<std::uint16_t>(tag));
    Put16(f, static_cast<std::uint16_t>(channels));
    Put32(f, static_cast<std::uint32_t>(rate));
    Put32(f, static_cast<std::uint32_t>(rate * block));
    Put16(f, static_cast<std::uint16_t>(block));
    Put16(f, static_cast<std::uint16_t>(bits));
    return f;
}

std::string MakePcmWave(int channels, int rate, int bits, const std::string& pcm)
{
    return MakeWave({{"fmt ", WaveFormatBody(channels, rate, bits)}, {"data", pcm}});
}

std::string Pcm16(const std::vector<std::int16_t>& samples)
{
    std::string s(samples.size() * 2, '\0');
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
        const auto v = static_cast<std::int16_t>(
            std::lround(amplitude * 32767.0 * std::sin(2 * pi * frequency * i / rate)));
        for (int c = 0; c < channels; ++c)
            s.push_back(v);
    }
    return s;
}

} // namespace vexatest
