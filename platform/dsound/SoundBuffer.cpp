/*
 * Wraps one mixer voice in byte-based buffer calls. The voice counts in frames, so positions and
 * totals are converted with the block size at this boundary. State that the mixer reads or moves
 * is changed under the mixer's lock, and Play and Stop also put the voice on its list or take it
 * off. The samples are held by shared pointer, so duplicates play the same data with separate
 * positions.
 */
#include "platform/dsound/SoundBuffer.h"

#include "platform/dsound/Mixer.h"

#include <cmath>
#include <mutex>

namespace platform::dsound
{

std::int32_t GainOfAttenuation(int attenuation)
{
    if (attenuation <= VOLUME_MIN)
        return 0;
    if (attenuation >= VOLUME_MAX)
        return 65536;
    // The formula turns -2000 into 0.1 * 65536, rounded to 6554.
    return static_cast<std::int32_t>(std::lround(std::pow(10.0, attenuation / 2000.0) * 65536.0));
}

SoundBuffer::SoundBuffer(std::shared_ptr<Mixer> mixer, const WaveFormat& format, std::uint32_t bytes)
    : m_Mixer(std::move(mixer)), m_Format(format)
{
    const std::uint32_t block = static_cast<std::uint32_t>(format.BlockAlign());
    // With 4-byte frames, 1001 bytes become 1000, which is 250 frames. A block size of 0 leaves an
    // empty buffer instead of dividing by zero.
    m_Size = block ? bytes / block * block : 0;
    // Filled with silence, which is 0x80 for unsigned 8-bit samples and 0 for signed 16-bit ones.
    m_Voice.samples = std::make_shared<std::vector<std::uint8_t>>(
        m_Size, std::uint8_t(format.bitsPerSample == 8 ? 0x80 : 0));
    m_Voice.format = format;
    m_Voice.frames = block ? m_Size / block : 0;
}

SoundBuffer::SoundBuffer(std::shared_ptr<Mixer> mixer, const SoundBuffer& source)
    : m_Mixer(std::move(mixer)), m_Format(source.m_Format), m_Size(source.m_Size)
{
    std::lock_guard<std::mutex> lock(m_Mixer->GetLock());
    // Shares the data rather than copying it: what is written through one buffer is heard from the
    // other as well.
    m_Voice.samples = source.m_Voice.samples;
    m_Voice.format = source.m_Voice.format;
    m_Voice.frames = source.m_Voice.frames;
}

SoundBuffer::~SoundBuffer()
{
    // The mixer may be reading this voice on another thread; the lock waits for that mix, and the
    // removal leaves no dangling pointer in the list.
    std::lock_guard<std::mutex> lock(m_Mixer->GetLock());
    m_Mixer->RemoveLocked(m_Voice);
}

bool SoundBuffer::Lock(std::uint32_t offset, std::uint32_t bytes, void** part1, std::uint32_t* bytes1,
                       void** part2, std::uint32_t* bytes2)
{
    if (!part1 || !bytes1 || offset > m_Size || bytes > m_Size || (m_Size == 0 && bytes != 0))
        return false;
    // The end of the ring is the same place as its start.
    if (offset == m_Size)
        offset = 0;
    std::uint8_t* base = m_Voice.samples->data();
    // With 1000 bytes, a request for 300 at offset 800 gives 200 there and 100 at the start of the
    // data.
    const std::uint32_t first = std::min(bytes, m_Size - offset);
    *part1 = base + offset;
    *bytes1 = first;
    if (part2)
        *part2 = first < bytes ? base : nullptr;
    if (bytes2)
        *bytes2 = bytes - first;
    // A caller that takes no second part gets false when the region wraps, though the first part
    // has been filled in.
    return part2 || first == bytes;
}

bool SoundBuffer::Unlock(void* part1, std::uint32_t bytes1, void* part2, std::uint32_t bytes2)
{
    // Writes go straight into the samples, so there is nothing to copy back; only the ranges are
    // checked. An empty part passes with any pointer, such as the null second part from Lock.
    const std::uint8_t* base = m_Voice.samples->data();
    const auto inside = [&](void* p, std::uint32_t n)
    {
        const std::uint8_t* b = static_cast<const std::uint8_t*>(p);
        return n == 0 || (b >= base && b + n <= base + m_Size);
    };
    return inside(part1, bytes1) && inside(part2, bytes2);
}

void SoundBuffer::Play(bool looping)
{
    std::lock_guard<std::mutex> lock(m_Mixer->GetLock());
    m_Voice.looping = looping;
    // Never listed, since there would be nothing to mix.
    if (m_Voice.frames == 0)
    {
        m_Voice.playing = false;
        return;
    }
    m_Voice.playing = true;
    m_Mixer->AddLocked(m_Voice);
}

void SoundBuffer::Stop()
{
    std::lock_guard<std::mutex> lock(m_Mixer->GetLock());
    // The position is left alone, so Play resumes here. A voice that runs out by itself is put
    // back to 0 by the mixer instead.
    m_Voice.playing = false;
    m_Mixer->RemoveLocked(m_Voice);
}

bool SoundBuffer::IsPlaying() const
{
    std::lock_guard<std::mutex> lock(m_Mixer->GetLock());
    return m_Voice.playing;
}

bool SoundBuffer::IsLooping() const
{
    std::lock_guard<std::mutex> lock(m_Mixer->GetLock());
    return m_Voice.looping;
}

void SoundBuffer::GetCurrentPosition(std::uint32_t* play, std::uint32_t* write) const
{
    std::uint32_t cursor;
    {
        std::lock_guard<std::mutex> lock(m_Mixer->GetLock());
        // The fraction is dropped: at frame 250.5 with 4-byte frames the cursor is 1000.
        cursor = static_cast<std::uint32_t>(m_Voice.position >> 32) *
                 static_cast<std::uint32_t>(m_Format.BlockAlign());
    }
    if (play)
        *play = cursor;
    if (write)
        *write = cursor;
}

void SoundBuffer::SetCurrentPosition(std::uint32_t bytes)
{
    const std::uint32_t block = static_cast<std::uint32_t>(m_Format.BlockAlign());
    std::lock_guard<std::mutex> lock(m_Mixer->GetLock());
    std::uint32_t frame = block ? bytes / block : 0;
    // A position past the end goes to the last frame, not round to the start.
    if (frame >= m_Voice.frames)
        frame = m_Voice.frames ? m_Voice.frames - 1 : 0;
    m_Voice.position = static_cast<std::uint64_t>(frame) << 32;
}

std::uint64_t SoundBuffer::GetConsumedBytes() const
{
    std::lock_guard<std::mutex> lock(m_Mixer->GetLock());
    return m_Voice.consumed * static_cast<std::uint64_t>(m_Format.BlockAlign());
}

bool SoundBuffer::SetVolume(int attenuation)
{
    if (attenuation < VOLUME_MIN || attenuation > VOLUME_MAX)
        return false;
    // Worked out before the lock is taken, so the power function does not hold up the mixer.
    const std::int32_t gain = GainOfAttenuation(attenuation);
    std::lock_guard<std::mutex> lock(m_Mixer->GetLock());
    m_Voice.attenuation = attenuation;
    m_Voice.gain = gain;
    return true;
}

int SoundBuffer::GetVolume() const
{
    std::lock_guard<std::mutex> lock(m_Mixer->GetLock());
    return m_Voice.attenuation;
}

bool SoundBuffer::SetFrequency(int frequency)
{
    if (frequency != 0 && (frequency < MIN_FREQUENCY || frequency > MAX_FREQUENCY))
        return false;
    std::lock_guard<std::mutex> lock(m_Mixer->GetLock());
    // Takes effect from the next chunk mixed; the position is in source frames and needs no
    // rescaling.
    m_Voice.frequency = frequency;
    return true;
}

int SoundBuffer::GetFrequency() const
{
    std::lock_guard<std::mutex> lock(m_Mixer->GetLock());
    // The stored 0 is reported as the format's rate, the same rate MixVoice falls back to.
    return m_Voice.frequency ? m_Voice.frequency : m_Format.samplesPerSecond;
}

} // namespace platform::dsound
