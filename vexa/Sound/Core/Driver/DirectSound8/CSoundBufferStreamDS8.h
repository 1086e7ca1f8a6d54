#pragma once
// A sound streamed from a decoder through a two-second ring that the mixer plays in a loop. Every
// pass refills what was played, so the written data stays half a second ahead of the play cursor.
// Played and written bytes are 64-bit totals from the mixer's consumed count, so a stall of the sound
// thread longer than the ring neither repeats nor shifts the audio.

#include "platform/dsound/SoundBuffer.h"
#include "vexa/Sound/Core/Driver/ISoundBufferPCM.h"
#include "vexa/Sound/Core/ISoundDecoder.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vexa
{

class CSoundBufferStreamDS8 : public ISoundBufferPCMStream
{
public:
    // The ring must be a whole number of frames; makes the first fill of half a second.
    CSoundBufferStreamDS8(std::shared_ptr<platform::dsound::SoundBuffer> ring,
                          boost::shared_ptr<ISoundDecoder> decoder);

    // The ring always loops; the end of the sound is decided by Update.
    void Play() override;
    void Stop() override;
    void SetVolume(int volume) override;
    int GetVolume() override;
    bool IsPlay() override;
    void SetLoop(bool loop) override { m_Loop = loop; }
    void Update(int elapsedMilliseconds) override;

    int GetSamplesPerSecond() override { return m_Format.samplesPerSecond; }
    int GetBitsPerSample() override { return m_Format.bitsPerSample; }
    int GetChannels() override { return m_Format.channels; }
    int GetCurrentSample() override;
    unsigned int GetPositionByte() override;
    // Seeks the decoder and pre-fills half a second; plays on when it was playing.
    void SetPositionByte(unsigned int position) override;
    void SetLoopPositionByte(unsigned int position) override { m_LoopPosition = position; }

private:
    // n bytes from the decoder, continued from the loop position at its end, else zeros.
    void ReadBlock(std::uint8_t* destination, std::uint32_t n);
    void Refill(std::uint32_t n);
    std::uint32_t HalfSecond() const;

    std::shared_ptr<platform::dsound::SoundBuffer> m_Buffer;
    boost::shared_ptr<ISoundDecoder> m_Decoder;
    bool m_Loop = false;
    std::uint32_t m_WriteCursor = 0;
    // Bytes written and played since the last seek, counted from the decoder's start position.
    std::int64_t m_Written = 0;
    std::int64_t m_Played = 0;
    // The mixer's consumed total seen on the previous pass.
    std::uint64_t m_LastConsumed = 0;
    std::vector<std::uint8_t> m_Mirror;
    std::vector<std::uint8_t> m_Block;
    unsigned int m_LoopPosition = 0;
    platform::dsound::WaveFormat m_Format;
    std::uint32_t m_RingSize;
};

} // namespace Vexa
