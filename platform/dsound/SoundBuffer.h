#pragma once
// One secondary buffer of the software mixer, with the buffer semantics of DirectSound 8: Lock and
// Unlock (two regions when the write wraps), Play with or without looping, Stop keeping the position,
// a play cursor, volume in hundredths of a decibel, frequency, and duplicates sharing the samples.

#include "platform/dsound/Voice.h"
#include "platform/dsound/WaveFormat.h"

#include <cstdint>
#include <memory>

namespace platform::dsound
{

class Mixer;

class SoundBuffer
{
public:
    // Made by SoundDevice; bytes is rounded down to whole frames.
    SoundBuffer(std::shared_ptr<Mixer> mixer, const WaveFormat& format, std::uint32_t bytes);
    // A duplicate: the same samples, its own position, stopped, full volume.
    SoundBuffer(std::shared_ptr<Mixer> mixer, const SoundBuffer& source);
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    const WaveFormat& GetFormat() const { return m_Format; }
    std::uint32_t GetSize() const { return m_Size; }

    // Gives the region [offset, offset + bytes) of the ring as up to two parts; the second part is
    // null unless the region wraps. False when offset or bytes lie outside the buffer.
    bool Lock(std::uint32_t offset, std::uint32_t bytes, void** part1, std::uint32_t* bytes1, void** part2,
              std::uint32_t* bytes2);
    bool Unlock(void* part1, std::uint32_t bytes1, void* part2, std::uint32_t bytes2);

    // Starts playing from the current position; on a playing buffer only the loop flag changes.
    // A buffer without data ends at once.
    void Play(bool looping);
    // Stops; the position stays.
    void Stop();
    bool IsPlaying() const;
    bool IsLooping() const;

    // The play cursor: the byte of the next frame to be heard. The write cursor equals it: the
    // mixer reads nothing beyond the play cursor before it moves.
    void GetCurrentPosition(std::uint32_t* play, std::uint32_t* write) const;
    // Clamps to the buffer and aligns down to a frame.
    void SetCurrentPosition(std::uint32_t bytes);
    // Bytes consumed by the mixer since the buffer was made, as a 64-bit total that never wraps.
    std::uint64_t GetConsumedBytes() const;

    // VOLUME_MIN..VOLUME_MAX; false outside.
    bool SetVolume(int attenuation);
    int GetVolume() const;
    // MIN_FREQUENCY..MAX_FREQUENCY, or 0 for the format's own rate; false outside.
    bool SetFrequency(int frequency);
    int GetFrequency() const;

private:
    std::shared_ptr<Mixer> m_Mixer;
    WaveFormat m_Format;
    std::uint32_t m_Size;
    Voice m_Voice;
};

// The linear gain of an attenuation, in 1/65536 steps: 10^(attenuation / 2000), 0 at VOLUME_MIN.
std::int32_t GainOfAttenuation(int attenuation);

} // namespace platform::dsound
