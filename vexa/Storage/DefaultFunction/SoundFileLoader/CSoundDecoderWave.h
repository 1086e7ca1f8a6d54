#pragma once
// RIFF WAVE files of PCM, delivered exactly as stored (8 or 16 bits, mono or stereo). The header is
// parsed from the first 2048 bytes; the chunk walk stays within them, honours the pad byte after an
// odd-sized chunk, and the data size is clamped to the file.

#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Sound/Core/ISoundDecoder.h"

#include <cstdint>

namespace Vexa
{

class CSoundDecoderWave : public ISoundDecoder
{
public:
    // The leading fields of a WAVEFORMATEX.
    struct FORMAT
    {
        std::uint16_t formatTag;
        std::uint16_t channels;
        std::uint32_t samplesPerSecond;
        std::uint32_t avgBytesPerSecond;
        std::uint16_t blockAlign;
        std::uint16_t bitsPerSample;
        std::uint16_t extraSize;
    };

    CSoundDecoderWave() = default;
    ~CSoundDecoderWave() override;

    // Throws "waveファイルでありません" for anything but PCM with 1 or 2 channels of 8 or 16 bits.
    void Open(const mstring& fileName) override;
    int Read(void* destination, int bytes) override;
    void Seek(int offset, int origin) override;
    void Close() override;
    int GetPosition() override;
    int GetLength() override { return m_DataSize; }
    int GetSamplesPerSecond() override { return static_cast<int>(m_Format.samplesPerSecond); }
    int GetChannels() override { return m_Format.channels; }
    int GetBitsPerSample() override { return m_Format.bitsPerSample; }

private:
    CFileRead m_File;
    FORMAT m_Format{};
    int m_DataSize = 0;
    int m_DataOffset = 0;
};

} // namespace Vexa
