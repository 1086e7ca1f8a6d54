#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderOggVorbis.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Storage/DefaultFunction/SoundFileLoader/OggVorbisCheck.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <climits>
#include <cstdio>
#include <cstring>
#include <vorbis/vorbisfile.h>

namespace Vexa
{

struct CSoundDecoderOggVorbis::State
{
    OggVorbis_File file;
};

namespace
{
const char* const SOURCE = ".\\Storage\\DefaultFunction\\SoundFileLoader\\CSoundDecoderOggVorbis";

size_t ReadCallback(void* destination, size_t size, size_t count, void* source)
{
    const size_t bytes = size * count;
    const int n = static_cast<CSoundDecoderOggVorbis*>(source)->GetFile().Read(
        destination, static_cast<int>(bytes > INT_MAX ? INT_MAX : bytes));
    return n > 0 ? static_cast<size_t>(n) : 0;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    if (!source)
        return -1;
    int origin;
    switch (whence)
    {
    case SEEK_SET:
        origin = 0;
        break;
    case SEEK_CUR:
        origin = 2;
        break;
    case SEEK_END:
        origin = 1;
        break;
    default:
        return -1;
    }
    static_cast<CSoundDecoderOggVorbis*>(source)->GetFile().Seek(static_cast<int>(offset), origin);
    return 0;
}

int CloseCallback(void* source)
{
    static_cast<CSoundDecoderOggVorbis*>(source)->GetFile().Close();
    return 0;
}

long TellCallback(void* source)
{
    return static_cast<CSoundDecoderOggVorbis*>(source)->GetFile().GetPosition();
}
} // namespace

CSoundDecoderOggVorbis::CSoundDecoderOggVorbis() : m_State(std::make_unique<State>())
{
    std::memset(&m_State->file, 0, sizeof m_State->file);
}

CSoundDecoderOggVorbis::~CSoundDecoderOggVorbis()
{
    Close();
}

void CSoundDecoderOggVorbis::Open(const mstring& fileName)
{
    Close();
    m_File.Open(fileName);
    // The libraries crash on some damaged streams instead of failing; only files that pass the check
    // reach them.
    {
        const int size = std::max(0, m_File.GetSize());
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        bytes.resize(static_cast<std::size_t>(std::max(0, m_File.Read(bytes.data(), size))));
        const std::string fault = OggVorbisCheck::Check(bytes.data(), bytes.size());
        if (!fault.empty())
        {
            m_File.Close();
            throw CException(SOURCE,
                             Mstr("Ogg Vorbisファイルが壊れています: ") + fileName + Mstr(" (") +
                                 String::FromASCII(fault.c_str()) + Mstr(")"),
                             __LINE__);
        }
        m_File.Seek(0, 0);
    }
    const ov_callbacks callbacks = {&ReadCallback, &SeekCallback, &CloseCallback, &TellCallback};
    if (ov_test_callbacks(this, &m_State->file, nullptr, 0, callbacks) != 0)
    {
        // vorbisfile has cleared its state; the file is still ours to close.
        m_File.Close();
        throw CException(SOURCE, String::FromASCII("ov_test_callbacks()"), __LINE__);
    }
    if (ov_test_open(&m_State->file) != 0)
    {
        ov_clear(&m_State->file);
        m_File.Close();
        throw CException(SOURCE, String::FromASCII("ov_test_open()"), __LINE__);
    }
    m_Open = true;
}

int CSoundDecoderOggVorbis::Read(void* destination, int bytes)
{
    if (!m_Open || bytes <= 0)
        return 0;
    char* out = static_cast<char*>(destination);
    int delivered = 0;
    while (delivered < bytes)
    {
        int stream = 0;
        const long n = ov_read(&m_State->file, out + delivered, bytes - delivered, 0, 2, 1, &stream);
        // 0 is the end; a negative result (a hole or an unusable stream) ends the read too.
        if (n <= 0)
            break;
        delivered += static_cast<int>(n);
    }
    return delivered;
}

void CSoundDecoderOggVorbis::Seek(int offset, int origin)
{
    if (!m_Open)
        return;
    const int block = BlockAlign();
    if (block == 0)
        return;
    ogg_int64_t sample;
    if (origin == 0)
        sample = offset / block;
    else if (origin == 1)
    {
        // The total comes from the last page and can be near the top of the range: add without
        // overflowing.
        const ogg_int64_t total = std::max<ogg_int64_t>(0, ov_pcm_total(&m_State->file, -1));
        const ogg_int64_t step = offset / block;
        sample = step > 0 && total > INT64_MAX - step ? INT64_MAX : total + step;
    }
    else
        sample = (static_cast<ogg_int64_t>(GetPosition()) + offset) / block;
    ov_pcm_seek(&m_State->file, sample);
}

void CSoundDecoderOggVorbis::Close()
{
    if (m_Open)
    {
        ov_clear(&m_State->file);
        std::memset(&m_State->file, 0, sizeof m_State->file);
        m_File.Close();
        m_Open = false;
    }
}

int CSoundDecoderOggVorbis::BlockAlign()
{
    return GetBitsPerSample() / 8 * GetChannels();
}

namespace
{
// Samples to bytes within 0..INT_MAX. The sample count is clamped before the multiplication: a damaged
// last page can claim a granule position of 2^61 or more, whose product would overflow 64 bits.
int SampleBytes(ogg_int64_t samples, int block)
{
    if (samples <= 0 || block <= 0)
        return 0;
    if (samples >= INT_MAX / block)
        return INT_MAX;
    return static_cast<int>(samples * block);
}
} // namespace

int CSoundDecoderOggVorbis::GetPosition()
{
    if (!m_Open)
        return 0;
    return SampleBytes(ov_pcm_tell(&m_State->file), BlockAlign());
}

int CSoundDecoderOggVorbis::GetLength()
{
    if (!m_Open)
        return 0;
    // Loaders never trust the length for an allocation beyond what decodes.
    return SampleBytes(ov_pcm_total(&m_State->file, -1), BlockAlign());
}

int CSoundDecoderOggVorbis::GetSamplesPerSecond()
{
    if (!m_Open)
        return 0;
    const vorbis_info* info = ov_info(&m_State->file, -1);
    return info ? static_cast<int>(info->rate) : 0;
}

int CSoundDecoderOggVorbis::GetChannels()
{
    if (!m_Open)
        return 0;
    const vorbis_info* info = ov_info(&m_State->file, -1);
    return info ? info->channels : 0;
}

} // namespace Vexa
