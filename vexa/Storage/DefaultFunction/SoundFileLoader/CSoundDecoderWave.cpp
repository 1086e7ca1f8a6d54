/*
 * Reads PCM sound out of a RIFF WAVE file without converting it. Open walks the chunks in the
 * first 2048 bytes until it has both the format and the data chunk, checks the format, and leaves
 * the file at the first sample byte. After that m_DataOffset and m_DataSize fix the window that
 * Read, Seek and GetPosition work in, so callers see positions counted from the start of the
 * samples. Close clears the format and the window, and Open calls it first so that nothing of an
 * earlier file remains.
 */
#include "vexa/Storage/DefaultFunction/SoundFileLoader/CSoundDecoderWave.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Storage\\DefaultFunction\\SoundFileLoader\\CSoundDecoderWave";
constexpr int HEADER_BYTES = 2048;
constexpr std::uint16_t WAVE_FORMAT_PCM = 1;
constexpr std::uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

std::uint32_t U32(const unsigned char* p)
{
    // The top byte is widened to unsigned before its shift, since a value of 128 or more shifted
    // by 24 does not fit an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t U16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

[[noreturn]] void NotWave(int line)
{
    throw CException(SOURCE, Mstr("waveファイルでありません"), line);
}
} // namespace

CSoundDecoderWave::~CSoundDecoderWave()
{
    Close();
}

void CSoundDecoderWave::Open(const mstring& fileName)
{
    Close();
    m_File.Open(fileName);

    unsigned char header[HEADER_BYTES] = {};
    const int got = std::max(0, m_File.Read(header, HEADER_BYTES));
    if (got < 12 || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        NotWave(46);

    bool haveFormat = false;
    bool haveData = false;
    // Stays 0 when the format chunk is too short to hold a sub-format, and an extensible file is
    // then refused below.
    std::uint16_t subFormat = 0;
    std::uint32_t dataSize = 0;
    std::int64_t dataOffset = 0;
    // Kept in 64 bits, so a chunk size near 2^32 moves it past the end and stops the walk instead
    // of wrapping round. With a 16-byte format chunk first, the next chunk starts at 12 + 8 + 16 =
    // 36 and its body at 44.
    std::int64_t pos = 12;
    // The two chunks may come in either order, but both chunk headers must begin within the bytes
    // read; a chunk needs its 8 header bytes there to be looked at.
    while (!(haveFormat && haveData) && pos + 8 <= got)
    {
        const unsigned char* chunk = header + pos;
        const std::uint32_t size = U32(chunk + 4);
        const std::int64_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            // Limited by both the chunk's stated size and the bytes read, so no field is taken
            // from the next chunk or from the unread part of the buffer.
            const std::int64_t available = std::min<std::int64_t>(size, got - body);
            if (available < 16)
                NotWave(__LINE__);
            const unsigned char* f = header + body;
            m_Format.formatTag = U16(f);
            m_Format.channels = U16(f + 2);
            m_Format.samplesPerSecond = U32(f + 4);
            m_Format.avgBytesPerSecond = U32(f + 8);
            m_Format.blockAlign = U16(f + 12);
            m_Format.bitsPerSample = U16(f + 14);
            // A 16-byte format chunk ends before this field, and 0 stands for no extra data.
            m_Format.extraSize = available >= 18 ? U16(f + 16) : 0;
            // WAVE_FORMAT_EXTENSIBLE names its sample format in the first word of its sub-format GUID.
            if (available >= 26)
                subFormat = U16(f + 24);
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            dataSize = size;
            dataOffset = body;
            haveData = true;
        }
        // The next chunk starts after the body and the pad byte of an odd size.
        pos = body + size + (size & 1u);
    }
    if (!haveFormat || !haveData)
        NotWave(__LINE__);

    const bool pcm = m_Format.formatTag == WAVE_FORMAT_PCM ||
                     (m_Format.formatTag == WAVE_FORMAT_EXTENSIBLE && subFormat == WAVE_FORMAT_PCM);
    const bool channelsOk = m_Format.channels == 1 || m_Format.channels == 2;
    const bool bitsOk = m_Format.bitsPerSample == 8 || m_Format.bitsPerSample == 16;
    const bool rateOk = m_Format.samplesPerSecond >= 100 && m_Format.samplesPerSecond <= 200000;
    if (!pcm || !channelsOk || !bitsOk || !rateOk)
        NotWave(__LINE__);

    // A data size beyond the end of the file is cut to what the file holds.
    const std::int64_t fileSize = m_File.GetSize();
    const std::int64_t available = std::max<std::int64_t>(0, fileSize - dataOffset);
    // A stated size of 0xFFFFFFFF with 1000 bytes left in the file gives 1000, which also keeps
    // the result within an int.
    m_DataSize = static_cast<int>(std::min<std::int64_t>(dataSize, available));
    m_DataOffset = static_cast<int>(dataOffset);
    m_File.Seek(m_DataOffset, 0);
}

int CSoundDecoderWave::Read(void* destination, int bytes)
{
    // Reading stops at the end of the data chunk, so chunks stored after it are not delivered as
    // sound.
    const int left = m_DataSize - GetPosition();
    const int n = std::min(bytes, left);
    if (n <= 0)
        return 0;
    return std::max(0, m_File.Read(destination, n));
}

void CSoundDecoderWave::Seek(int offset, int origin)
{
    // Origin 1 counts from the end of the samples, 2 from the current position, and other values
    // from the start. With 1000 bytes of data, offset -100 and origin 1 give 900.
    std::int64_t target = offset;
    if (origin == 1)
        target += m_DataSize;
    else if (origin == 2)
        target += GetPosition();
    // Clamping keeps the file position inside the data window, so GetPosition after a seek is
    // neither negative nor beyond the data size.
    target = std::clamp<std::int64_t>(target, 0, m_DataSize);
    m_File.Seek(m_DataOffset + static_cast<int>(target), 0);
}

void CSoundDecoderWave::Close()
{
    m_File.Close();
    m_Format = FORMAT{};
    m_DataSize = 0;
    m_DataOffset = 0;
}

int CSoundDecoderWave::GetPosition()
{
    return m_File.GetPosition() - m_DataOffset;
}

} // namespace Vexa
