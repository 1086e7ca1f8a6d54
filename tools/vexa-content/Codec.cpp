/*
 * Turns pictures and sounds held in memory into the bytes of PNG, JPEG, BMP, WAVE and Ogg Vorbis
 * files, and writes bytes to disk. Each encoder checks its input first, throws std::runtime_error
 * on a bad one and otherwise returns the finished file as a string. BMP and WAVE are laid out by
 * hand through the little-endian Put16 and Put32; the others drive libpng, libjpeg and libvorbis.
 * Pictures come in as RGBA rows from the top, sounds as interleaved 16-bit samples, and no state
 * is kept between calls.
 */
#include "tools/vexa-content/Codec.h"

#include <cstdio>
#include <fstream>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>
#include <vorbis/vorbisenc.h>

namespace content
{
namespace
{

// The encoders index rgba by width and height without further checks, so its size must be exactly
// width * height * 4: a 2 x 3 picture needs 24 bytes.
void CheckImage(const Image& image)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        throw std::runtime_error("picture of inconsistent size");
}

// Low byte first whatever the machine's byte order: 0x1234 becomes 34 12. Higher bits are dropped.
void Put16(std::string& out, unsigned v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void AppendPage(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

} // namespace

std::string EncodePNG(const Image& image, bool withAlpha)
{
    CheckImage(image);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb;
    const void* pixels = image.rgba.data();
    if (!withAlpha)
    {
        rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
        for (std::size_t i = 0, j = 0; i < image.rgba.size(); i += 4, j += 3)
        {
            rgb[j] = image.rgba[i];
            rgb[j + 1] = image.rgba[i + 1];
            rgb[j + 2] = image.rgba[i + 2];
        }
        pixels = rgb.data();
    }
    // With a null buffer libpng only reports the bytes needed in size; the second call fills a
    // string of that length and sets size to what it wrote, to which out is then cut. The row
    // stride of 0 means rows packed without gaps.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels, 0, nullptr))
        throw std::runtime_error("PNG encoding failed");
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels, 0, nullptr))
        throw std::runtime_error("PNG encoding failed");
    out.resize(size);
    return out;
}

std::string EncodeJPEG(const Image& image, int quality)
{
    CheckImage(image);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates the output with malloc and grows it as needed; buffer and size are
    // final only after jpeg_finish_compress. jpeg_destroy_compress does not release the buffer,
    // hence the separate free at the end.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    // Four bytes a pixel are read and the fourth is ignored, so the alpha channel is lost.
    // jpeg_set_defaults derives its settings from the colour space and must come after these
    // fields.
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row =
            const_cast<JSAMPROW>(image.rgba.data() + static_cast<std::size_t>(cinfo.next_scanline) *
                                                         static_cast<std::size_t>(image.width) * 4);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

std::string EncodeBMP(const Image& image, int bitCount)
{
    CheckImage(image);
    if (bitCount != 24 && bitCount != 32)
        throw std::runtime_error("BMP pictures are written with 24 or 32 bits a pixel");
    const std::size_t bytesPerPixel = static_cast<std::size_t>(bitCount / 8);
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes and a stride of
    // 16. At 32 bits nothing is added.
    const std::size_t stride = (static_cast<std::size_t>(image.width) * bytesPerPixel + 3) & ~std::size_t{3};
    const std::size_t dataSize = stride * static_cast<std::size_t>(image.height);
    std::string out;
    out.reserve(54 + dataSize);
    out += "BM";
    Put32(out, static_cast<std::uint32_t>(54 + dataSize));
    Put32(out, 0);
    // The file header of 14 bytes and the info header of 40 make the 54 bytes before the pixels.
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(image.width));
    Put32(out, static_cast<std::uint32_t>(image.height));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bitCount));
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(dataSize));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    std::string row(stride, '\0');
    // A positive height in the header means the bottom row comes first, so the rows are walked
    // upwards. row starts as zeros and the pixel loop does not reach the padding, which therefore
    // stays zero.
    for (int y = image.height - 1; y >= 0; --y)
    {
        const std::uint8_t* p =
            image.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4;
        for (int x = 0; x < image.width; ++x, p += 4)
        {
            char* q = row.data() + static_cast<std::size_t>(x) * bytesPerPixel;
            q[0] = static_cast<char>(p[2]);
            q[1] = static_cast<char>(p[1]);
            q[2] = static_cast<char>(p[0]);
            if (bytesPerPixel == 4)
                q[3] = static_cast<char>(p[3]);
        }
        out += row;
    }
    return out;
}

std::string EncodeWAVE(const Sound& sound)
{
    if (sound.channels < 1 || sound.channels > 2 || sound.rate <= 0)
        throw std::runtime_error("WAVE files hold one or two channels");
    const std::uint32_t dataSize = static_cast<std::uint32_t>(sound.samples.size() * 2);
    std::string out;
    out += "RIFF";
    // The RIFF size leaves out the first 8 bytes of the 44-byte header, hence 36 plus the data.
    Put32(out, 36 + dataSize);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(sound.channels));
    Put32(out, static_cast<std::uint32_t>(sound.rate));
    Put32(out, static_cast<std::uint32_t>(sound.rate * sound.channels * 2));
    Put16(out, static_cast<unsigned>(sound.channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataSize);
    for (const std::int16_t s : sound.samples)
        Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::string EncodeOgg(const Sound& sound, const OggOptions& options)
{
    if (sound.channels < 1 || sound.channels > 2 || sound.rate <= 0)
        throw std::runtime_error("Ogg Vorbis files are written with one or two channels");
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, sound.channels, sound.rate, options.quality) != 0)
    {
        vorbis_info_clear(&vi);
        throw std::runtime_error("the Vorbis encoder refused its settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, options.serial);

    std::string out;
    ogg_page page;
    ogg_packet header, comment, code;
    // The three Vorbis header packets come first, and flushing them ends their page, so the sound
    // starts on a fresh page as the Ogg mapping requires.
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    while (ogg_stream_flush(&os, &page) != 0)
        AppendPage(out, page);

    const std::size_t channels = static_cast<std::size_t>(sound.channels);
    const std::size_t frames = sound.samples.size() / channels;
    std::size_t done = 0;
    bool eos = false;
    while (!eos)
    {
        // Feeds at most 4096 frames a round. Once no frames are left, writing 0 tells the encoder
        // that the sound has ended; the last page then carries the end mark that stops the outer
        // loop.
        const std::size_t n = std::min<std::size_t>(4096, frames - done);
        if (n == 0)
            vorbis_analysis_wrote(&vd, 0);
        else
        {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t c = 0; c < channels; ++c)
                    buffer[c][i] = static_cast<float>(sound.samples[(done + i) * channels + c]) / 32768.0f;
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
                    AppendPage(out, page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // An error from creating folders is not examined: if the folder is missing, the open below
    // fails and the result is false.
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace content
