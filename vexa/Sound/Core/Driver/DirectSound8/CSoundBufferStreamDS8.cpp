/*
 * Plays a decoder's PCM through a ring that the mixer loops over. Update drives it: the growth of
 * the mixer's consumed count goes into m_Played, and Refill then writes what m_Written lacks to
 * lie half a second ahead. ReadBlock feeds Refill and does the looping, so the running totals go
 * on growing past the end of a looping sound. SetPositionByte puts decoder, ring and totals back
 * in step, and Update uses it to rewind a finished sound.
 */
#include "vexa/Sound/Core/Driver/DirectSound8/CSoundBufferStreamDS8.h"

#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Sound/Core/Driver/DirectSound8/VolumeDS8.h"

#include <algorithm>
#include <cstring>

namespace Vexa
{

namespace
{
const char* const SOURCE = ".\\Sound\\Core\\Driver\\DirectSound8\\CSoundBufferStreamDS8";
}

// m_Format and m_RingSize are read through m_Buffer because ring has been moved from by then. The
// mirror gets its size before Refill, which writes into it.
CSoundBufferStreamDS8::CSoundBufferStreamDS8(std::shared_ptr<platform::dsound::SoundBuffer> ring,
                                             boost::shared_ptr<ISoundDecoder> decoder)
    : m_Buffer(std::move(ring)), m_Decoder(std::move(decoder)), m_Format(m_Buffer->GetFormat()),
      m_RingSize(m_Buffer->GetSize())
{
    m_Mirror.assign(m_RingSize, 0);
    m_LastConsumed = m_Buffer->GetConsumedBytes();
    m_Buffer->SetFrequency(m_Decoder->GetSamplesPerSecond());
    Refill(HalfSecond());
}

// At 44100 Hz 16-bit stereo this is 176400 * 500 / 1000 = 88200 bytes.
std::uint32_t CSoundBufferStreamDS8::HalfSecond() const
{
    return static_cast<std::uint32_t>(m_Format.AvgBytesPerSecond()) * 500u / 1000u;
}

void CSoundBufferStreamDS8::Play()
{
    m_Buffer->Play(true);
}

void CSoundBufferStreamDS8::Stop()
{
    m_Buffer->Stop();
}

void CSoundBufferStreamDS8::SetVolume(int volume)
{
    const int attenuation = VolumeToAttenuationDS8(volume);
    if (!m_Buffer->SetVolume(attenuation))
    {
        if (volume == 0)
            throw CException(SOURCE, String::FromASCII("IDirectSoundBuffer8::SetVolume(DSBVOLUME_MIN)"), 132);
        throw CException(SOURCE, String::FromASCII("IDirectSoundBuffer8::SetVolume()"), 139);
    }
}

int CSoundBufferStreamDS8::GetVolume()
{
    return AttenuationToVolumeDS8(m_Buffer->GetVolume());
}

bool CSoundBufferStreamDS8::IsPlay()
{
    return m_Buffer->IsPlaying();
}

void CSoundBufferStreamDS8::Update(int)
{
    const std::uint64_t consumed = m_Buffer->GetConsumedBytes();
    const std::int64_t delta = static_cast<std::int64_t>(consumed - m_LastConsumed);
    m_LastConsumed = consumed;
    m_Played += delta;

    const std::int64_t length = m_Decoder->GetLength();
    if (length > m_Played || m_Loop)
    {
        if (m_Written < m_Played)
        {
            // The play cursor overtook everything written (the thread stalled): skip the decoder to
            // where the cursor is and write from there.
            std::int64_t skip = m_Played - m_Written;
            std::vector<std::uint8_t> scratch(std::min<std::int64_t>(skip, m_RingSize));
            while (skip > 0)
            {
                const std::uint32_t n =
                    static_cast<std::uint32_t>(std::min<std::int64_t>(skip, scratch.size()));
                // Read rather than sought, so that ReadBlock takes the jump to the loop position
                // on the way.
                ReadBlock(scratch.data(), n);
                skip -= n;
            }
            m_Written = m_Played;
            std::uint32_t play = 0;
            m_Buffer->GetCurrentPosition(&play, nullptr);
            m_WriteCursor = play;
        }
        // With 88200 bytes as half a second, 100000 played and 150000 written, 38200 bytes are
        // missing.
        const std::int64_t deficit = m_Played + HalfSecond() - m_Written;
        Refill(static_cast<std::uint32_t>(std::clamp<std::int64_t>(deficit, 0, m_RingSize)));
    }
    else
    {
        // Everything of a non-looping sound has been played.
        m_Buffer->Stop();
        // The ring is already stopped, so SetPositionByte, reached through SetPosition, refills
        // from the start without playing on.
        SetPosition(0);
    }
}

void CSoundBufferStreamDS8::ReadBlock(std::uint8_t* destination, std::uint32_t n)
{
    // What the decoder does not deliver stays silent: 0x80 is silence for unsigned 8-bit PCM, 0 for
    // signed 16-bit PCM (a zero byte in 8-bit PCM is the most negative value, a loud click).
    std::memset(destination, m_Format.bitsPerSample == 8 ? 0x80 : 0, n);
    // A negative count would put the second read in front of destination, so it is taken as 0.
    const int got = std::max(0, m_Decoder->Read(destination, static_cast<int>(n)));
    if (static_cast<std::uint32_t>(got) < n && m_Loop)
    {
        m_Decoder->Seek(static_cast<int>(m_LoopPosition), 0);
        m_Decoder->Read(destination + got, static_cast<int>(n) - got);
    }
}

void CSoundBufferStreamDS8::Refill(std::uint32_t n)
{
    if (n == 0 || m_RingSize == 0)
        return;
    n = std::min(n, m_RingSize);
    m_Block.resize(n);
    // Read before the lock, so an exception from the decoder cannot leave the ring locked.
    ReadBlock(m_Block.data(), n);

    void* part1 = nullptr;
    void* part2 = nullptr;
    std::uint32_t bytes1 = 0, bytes2 = 0;
    // In a ring of 352800 bytes, 88200 bytes written at 308700 come as two parts of 44100, and the
    // cursor ends at 44100.
    if (!m_Buffer->Lock(m_WriteCursor, n, &part1, &bytes1, &part2, &bytes2))
        throw CException(SOURCE, String::FromASCII("IDirectSoundBuffer::Lock"), 280);
    std::memcpy(part1, m_Block.data(), bytes1);
    std::memcpy(m_Mirror.data() + m_WriteCursor, m_Block.data(), bytes1);
    if (part2 && bytes2)
    {
        std::memcpy(part2, m_Block.data() + bytes1, bytes2);
        std::memcpy(m_Mirror.data(), m_Block.data() + bytes1, bytes2);
    }
    if (!m_Buffer->Unlock(part1, bytes1, part2, bytes2))
        throw CException(SOURCE, String::FromASCII("IDirectSoundBuffer8::Unlock()"), 292);
    m_Written += n;
    m_WriteCursor = (m_WriteCursor + n) % m_RingSize;
}

// Reads from the mirror, which holds the bytes written to the ring at the same offsets, so no lock
// is needed.
int CSoundBufferStreamDS8::GetCurrentSample()
{
    if (!m_Buffer->IsPlaying())
        return 0;
    std::uint32_t play = 0;
    m_Buffer->GetCurrentPosition(&play, nullptr);
    if (play + 2 > m_RingSize)
        return 0;
    std::int16_t sample;
    std::memcpy(&sample, m_Mirror.data() + play, 2);
    return sample;
}

unsigned int CSoundBufferStreamDS8::GetPositionByte()
{
    // Adds what the mixer has consumed since the last Update, so the position moves between
    // passes.
    const std::int64_t x =
        m_Played + static_cast<std::int64_t>(m_Buffer->GetConsumedBytes() - m_LastConsumed);
    const std::int64_t length = m_Decoder->GetLength();
    if (x <= length)
        return static_cast<unsigned int>(x);
    if (!m_Loop)
        return 0;
    // Past the end the sound repeats from the loop position, once per lap.
    const std::int64_t loop = std::min<std::int64_t>(m_LoopPosition, length);
    const std::int64_t lap = length - loop;
    // With length 1000 and loop 400, x = 1001 gives 401, 1600 gives 1000 and 1601 gives 401 again.
    // A loop position at or past the end leaves no lap and gives the length.
    return static_cast<unsigned int>(lap > 0 ? loop + (x - length - 1) % lap + 1 : loop);
}

void CSoundBufferStreamDS8::SetPositionByte(unsigned int position)
{
    const bool wasPlaying = m_Buffer->IsPlaying();
    m_Buffer->Stop();
    m_Buffer->SetCurrentPosition(0);
    m_Decoder->Seek(static_cast<int>(position), 0);
    // A new baseline, so that nothing consumed before the seek is added to m_Played by the next
    // Update.
    m_LastConsumed = m_Buffer->GetConsumedBytes();
    m_Played = position;
    m_WriteCursor = 0;
    m_Written = position;
    Refill(HalfSecond());
    if (wasPlaying)
        m_Buffer->Play(true);
}

} // namespace Vexa
