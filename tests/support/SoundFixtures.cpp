#include "support/SoundFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vorbis/vorbisenc.h>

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
        Put32(body, static_cast<std::uint32_t>(c.sizeField >= 0 ? c.sizeField : static_cast<long long>(c.body.size())));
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
        const auto v = static_cast<std::int16_t>(std::lround(amplitude * 32767.0 * std::sin(2 * pi * frequency * i / rate)));
        for (int c = 0; c < channels; ++c)
            s.push_back(v);
    }
    return s;
}

std::string EncodeOgg(int channels, int rate, const std::vector<std::int16_t>& samples, float quality)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, channels, rate, quality);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 12345);

    std::string out;
    ogg_page page;
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    while (ogg_stream_flush(&os, &page) != 0)
    {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    }

    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    std::size_t done = 0;
    bool eos = false;
    while (!eos)
    {
        const std::size_t n = std::min<std::size_t>(4096, frames - done);
        if (n == 0)
            vorbis_analysis_wrote(&vd, 0);
        else
        {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1)
        {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet))
            {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0)
                {
                    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
                    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
        if (n == 0 && !eos)
        {
            while (ogg_stream_flush(&os, &page) != 0)
            {
                out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
                out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
            }
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace vexatest
