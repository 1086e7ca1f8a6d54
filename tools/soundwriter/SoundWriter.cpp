/*
 * Encodes 16-bit samples into complete sound files held in memory. The WAVE side is layered:
 * EncodeWAVE checks the layout and converts samples, EncodePCMWAVE adds the format chunk, and
 * EncodeWAVEChunks does the framing for both and for hand-made chunk lists. The Ogg side feeds
 * blocks of samples to libvorbis, passes the resulting packets to libogg and collects the finished
 * pages.
 */
#include "tools/soundwriter/SoundWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace soundwriter
{

namespace
{
// Low byte first, as RIFF requires: 44100 (0xAC44) becomes 44 AC 00 00.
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

// The page only points into the libogg stream's own memory, which later calls on the stream reuse,
// so its bytes are copied out at once.
void AppendPage(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}
} // namespace

std::string EncodeWAVEChunks(const std::vector<WaveChunk>& chunks)
{
    std::string body = "WAVE";
    for (const WaveChunk& c : chunks)
    {
        body += c.id;
        // An explicit sizeField changes only the number written; the body and its padding still
        // follow the real length.
        Put32(body, static_cast<std::uint32_t>(c.sizeField >= 0 ? c.sizeField
                                                                : static_cast<long long>(c.body.size())));
        body += c.body;
        // The pad byte is not counted in the chunk's own size: a 3-byte body is stored with size 3
        // but takes up 4 bytes.
        if (c.pad && (c.body.size() & 1))
            body.push_back('\0');
    }
    std::string file = "RIFF";
    // Counts "WAVE", the chunk headers, bodies and pad bytes as really written, even where a chunk
    // states a different size.
    Put32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

std::string WaveFormatBody(int channels, int rate, int bits, int tag)
{
    std::string f;
    // Bytes for one sample of every channel: 16-bit stereo gives 4, and 44100 Hz then makes 176400
    // bytes a second.
    const int block = channels * bits / 8;
    Put16(f, static_cast<std::uint16_t>(tag));
    Put16(f, static_cast<std::uint16_t>(channels));
    Put32(f, static_cast<std::uint32_t>(rate));
    Put32(f, static_cast<std::uint32_t>(rate * block));
    Put16(f, static_cast<std::uint16_t>(block));
    Put16(f, static_cast<std::uint16_t>(bits));
    return f;
}

std::string EncodePCMWAVE(int channels, int rate, int bits, const std::string& pcm)
{
    return EncodeWAVEChunks({{"fmt ", WaveFormatBody(channels, rate, bits)}, {"data", pcm}});
}

std::string EncodeWAVE(const Sound& sound, int bitsPerSample)
{
    // The last condition rejects a final frame that lacks a channel. An empty sample list passes
    // and gives an empty data chunk.
    if ((sound.channels != 1 && sound.channels != 2) || (bitsPerSample != 8 && bitsPerSample != 16) ||
        sound.rate <= 0 || sound.samples.size() % static_cast<std::size_t>(sound.channels) != 0)
        throw std::runtime_error("WAVE layout not supported");
    std::string pcm;
    pcm.reserve(sound.samples.size() * static_cast<std::size_t>(bitsPerSample / 8));
    for (std::int16_t s : sound.samples)
    {
        // 8-bit WAVE is unsigned with silence at 128: -32768 becomes 0, 0 becomes 128 and 32767
        // becomes 255.
        if (bitsPerSample == 8)
            pcm.push_back(static_cast<char>((s >> 8) + 128));
        else
            Put16(pcm, static_cast<std::uint16_t>(s));
    }
    return EncodePCMWAVE(sound.channels, sound.rate, bitsPerSample, pcm);
}

std::string EncodeOgg(const Sound& sound, const OggOptions& options)
{
    const int channels = sound.channels;
    // Thrown before any library state exists, so there is nothing to release yet.
    if (channels < 1 || channels > 2 || sound.rate <= 0)
        throw std::runtime_error("Ogg layout not supported");
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, sound.rate, options.quality) != 0)
    {
        // The info struct has to be cleared even when the encoder setup fails.
        vorbis_info_clear(&vi);
        throw std::runtime_error("Ogg Vorbis encoder refuses the layout");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const auto& [tag, value] : options.comments)
        vorbis_comment_add_tag(&vc, tag.c_str(), value.c_str());
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, options.serial);

    std::string out;
    ogg_page page;
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    // Flushing forces the three header packets out now, because Vorbis audio in Ogg must begin on
    // a fresh page.
    while (ogg_stream_flush(&os, &page) != 0)
        AppendPage(out, page);

    const std::vector<std::int16_t>& samples = sound.samples;
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    std::size_t done = 0;
    bool eos = false;
    while (!eos)
    {
        // 10000 frames are fed as 4096, 4096 and 1808; the next round gets 0, which tells the
        // encoder that the input has ended.
        const std::size_t n = std::min<std::size_t>(4096, frames - done);
        if (n == 0)
            vorbis_analysis_wrote(&vd, 0);
        else
        {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // Splits the interleaved samples into one buffer per channel and scales them to the
            // range from -1 to just below 1.
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * static_cast<std::size_t>(channels) +
                                           static_cast<std::size_t>(c)] /
                                   32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        // One submission can yield no block or several, so blocks, packets and pages are each
        // drained before more samples go in.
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
                    AppendPage(out, page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
        // After the end of input, pageout may still hold back a page that is not full. Flushing
        // writes it, and setting eos makes sure the loop ends.
        if (n == 0 && !eos)
        {
            while (ogg_stream_flush(&os, &page) != 0)
                AppendPage(out, page);
            eos = true;
        }
    }
    // Released in reverse order of setup; the info goes last because the encoder state refers to
    // it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace soundwriter
