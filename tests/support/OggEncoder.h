/*
 * Turns 16-bit samples into a complete Ogg Vorbis file held in a string. Samples pass through
 * three layers: the analysis state cuts them into blocks, the bitrate layer turns blocks into
 * packets, and the Ogg stream gathers packets into pages, which are appended to the result. The
 * header packets must go in before any audio, and the encoder must be told of the end so that its
 * last blocks come out.
 */
#pragma once
// Ogg Vorbis encoding with libvorbisenc, header-only so that the benchmarks can write their files too
// (they link the Vorbis libraries but not the test support library).

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include <vorbis/vorbisenc.h>

namespace vexatest
{

// An Ogg Vorbis file of the samples (interleaved, channels 1 or 2), variable bit rate of quality q.
inline std::string EncodeOgg(int channels, int rate, const std::vector<std::int16_t>& samples,
                             float quality = 0.4f)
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
    // A serial number only has to tell apart the streams within one file, and this file holds just
    // one.
    ogg_stream_init(&os, 12345);

    std::string out;
    ogg_page page;
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    // Flushing forces out pages that are not full yet, because Vorbis audio has to begin on a
    // fresh page after the headers.
    while (ogg_stream_flush(&os, &page) != 0)
    {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    }

    // A frame is one sample per channel; 5 samples in stereo make 2 frames, and the odd one is
    // dropped.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    std::size_t done = 0;
    bool eos = false;
    while (!eos)
    {
        // 10000 frames go in as 4096, 4096 and 1808; the fourth round has n = 0, which tells the
        // encoder that the input has ended. Empty input starts with that round.
        const std::size_t n = std::min<std::size_t>(4096, frames - done);
        if (n == 0)
            vorbis_analysis_wrote(&vd, 0);
        else
        {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // The library wants one float array per channel, so the samples are separated here and
            // scaled: -32768 becomes -1.0.
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * static_cast<std::size_t>(channels) +
                                           static_cast<std::size_t>(c)] /
                                   32768.0f;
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
                // Unlike a flush, this gives out a page only when enough data has gathered or the
                // stream ends, so packets may wait here for later rounds.
                while (ogg_stream_pageout(&os, &page) != 0)
                {
                    out.append(reinterpret_cast<const char*>(page.header),
                               static_cast<std::size_t>(page.header_len));
                    out.append(reinterpret_cast<const char*>(page.body),
                               static_cast<std::size_t>(page.body_len));
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
        // The input is used up but no page carried the end mark: whatever is left is written out,
        // and eos is set by hand, since the loop would otherwise not end.
        if (n == 0 && !eos)
        {
            while (ogg_stream_flush(&os, &page) != 0)
            {
                out.append(reinterpret_cast<const char*>(page.header),
                           static_cast<std::size_t>(page.header_len));
                out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
            }
            eos = true;
        }
    }
    // Released in reverse order of setup; the info goes last because the analysis state refers to
    // it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace vexatest
