#pragma once
// Ogg Vorbis files decoded by vorbisfile into 16-bit signed little-endian PCM, read through the
// engine's file reader (disk first, else a pack archive).

#include "vexa/Auxiliary/FileIO/CFileRead.h"
#include "vexa/Sound/Core/ISoundDecoder.h"

#include <memory>

namespace Vexa
{

class CSoundDecoderOggVorbis : public ISoundDecoder
{
public:
    CSoundDecoderOggVorbis();
    ~CSoundDecoderOggVorbis() override;

    // Throws when vorbisfile cannot open the stream (an empty or damaged file).
    void Open(const mstring& fileName) override;
    int Read(void* destination, int bytes) override;
    void Seek(int offset, int origin) override;
    void Close() override;
    int GetPosition() override;
    int GetLength() override;
    int GetSamplesPerSecond() override;
    int GetChannels() override;
    int GetBitsPerSample() override { return 16; }

    // The data source of the vorbisfile callbacks.
    CFileRead& GetFile() { return m_File; }

private:
    int BlockAlign();

    CFileRead m_File;
    // vorbisfile's OggVorbis_File, kept out of this header.
    struct State;
    std::unique_ptr<State> m_State;
    bool m_Open = false;
};

} // namespace Vexa
