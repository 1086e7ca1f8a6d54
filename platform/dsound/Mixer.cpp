/*
 * Adds the playing voices together into interleaved 16-bit output. Mix works in chunks under the
 * lock: it clears a stereo accumulator, has MixVoice pick the MixFrames instance for each voice's
 * format, drops ended voices, then clips and writes. MixFrames steps through the samples with a
 * 32.32 fixed-point position, whole frame above and fraction below, and stores it back so the next
 * chunk continues seamlessly. The list holds bare pointers to voices owned elsewhere, so a voice
 * must be removed under the lock before it is destroyed.
 */
#include "platform/dsound/Mixer.h"

#include <algorithm>
#include <cstring>

namespace platform::dsound
{

namespace
{
constexpr std::uint64_t ONE = std::uint64_t(1) << 32;
constexpr std::size_t CHUNK = 1024;

template <int Bits> inline std::int32_t Sample(const std::uint8_t* p)
{
    // 8-bit samples are unsigned around 128 and are widened to the 16-bit range: 0 becomes -32768,
    // 128 becomes 0, 255 becomes 32512.
    if constexpr (Bits == 8)
        return (static_cast<std::int32_t>(*p) - 128) * 256;
    else
    {
        std::int16_t s;
        // Copied rather than read through a cast pointer, since byte data carries no alignment
        // guarantee for 16-bit access.
        std::memcpy(&s, p, 2);
        return s;
    }
}

// Reads frame idx as a stereo pair.
template <int Channels, int Bits>
inline void Frame(const std::uint8_t* data, std::uint32_t idx, std::int32_t& l, std::int32_t& r)
{
    constexpr int block = Channels * Bits / 8;
    const std::uint8_t* p = data + static_cast<std::size_t>(idx) * block;
    l = Sample<Bits>(p);
    r = Channels == 2 ? Sample<Bits>(p + Bits / 8) : l;
}

// Mixes up to frames output frames of one voice into a stereo accumulator; returns the frames mixed
// before a non-looping voice ran out (then the voice is stopped at position 0).
template <int Channels, int Bits>
std::size_t MixFrames(Voice& v, std::int32_t* acc, std::size_t frames, std::uint64_t step)
{
    const std::uint8_t* data = v.samples->data();
    const std::uint32_t n = v.frames;
    const std::uint64_t end = static_cast<std::uint64_t>(n) << 32;
    const std::int32_t gain = v.gain;
    // Taken afresh on each call, so a seek between two mixes does not count as consumed data.
    const std::uint64_t startFrame = v.position >> 32;
    std::uint64_t pos = v.position;
    std::uint64_t wrapped = 0;
    std::size_t i = 0;
    while (i < frames)
    {
        if (pos >= end)
        {
            if (!v.looping)
            {
                v.consumed += wrapped + n - startFrame;
                v.playing = false;
                v.position = 0;
                return i;
            }
            // Subtracting rather than resetting to 0 keeps the overshoot, so the loop stays in
            // pitch. It repeats because a step can be longer than a very short buffer.
            do
            {
                pos -= end;
                wrapped += n;
            } while (pos >= end);
        }
        const std::uint32_t idx = static_cast<std::uint32_t>(pos >> 32);
        const std::uint32_t frac = static_cast<std::uint32_t>(pos);
        if (step == ONE && frac == 0)
        {
            // Same rate, on a frame: a plain run up to the end of the data or of the request.
            const std::size_t run = std::min<std::size_t>(frames - i, n - idx);
            // The run never crosses the end of the data; the outer loop then wraps or stops the
            // voice before the next read.
            for (std::size_t k = 0; k < run; ++k)
            {
                std::int32_t l, r;
                Frame<Channels, Bits>(data, idx + static_cast<std::uint32_t>(k), l, r);
                // Full gain is 65536, so even -32768 * 65536 is exactly -2^31 and still fits 32
                // bits. A larger gain would overflow.
                acc[2 * (i + k)] += (l * gain) >> 16;
                acc[2 * (i + k) + 1] += (r * gain) >> 16;
            }
            i += run;
            pos += static_cast<std::uint64_t>(run) << 32;
            continue;
        }
        std::int32_t l, r;
        Frame<Channels, Bits>(data, idx, l, r);
        if (frac != 0)
        {
            // Linear interpolation towards the next frame (the first one again when looping).
            const std::uint32_t next = idx + 1 < n ? idx + 1 : (v.looping ? 0 : idx);
            std::int32_t l2, r2;
            Frame<Channels, Bits>(data, next, l2, r2);
            // The difference of two samples needs 17 bits and frac 32, hence the 64-bit product.
            // From 0 to 1000 with frac 2^31 (half a frame) this adds 500.
            l += static_cast<std::int32_t>((static_cast<std::int64_t>(l2 - l) * frac) >> 32);
            r += static_cast<std::int32_t>((static_cast<std::int64_t>(r2 - r) * frac) >> 32);
        }
        acc[2 * i] += (l * gain) >> 16;
        acc[2 * i + 1] += (r * gain) >> 16;
        pos += step;
        ++i;
    }
    // Wraps at once when the request ends on the loop point, so the stored position, and the play
    // cursor read from it, stays inside the data.
    while (v.looping && pos >= end)
    {
        pos -= end;
        wrapped += n;
    }
    // Frames fully passed: the wraps plus the advance within the data.
    v.consumed += wrapped + std::min<std::uint64_t>(pos >> 32, n) - startFrame;
    // Example for the count above: a loop of 100 frames that goes from frame 90 past the end to
    // frame 10 has consumed 100 + 10 - 90 = 20.
    v.position = pos;
    if (pos >= end && !v.looping)
    {
        v.playing = false;
        v.position = 0;
    }
    return frames;
}
} // namespace

// A rate of zero or less becomes 44100 and any channel count but 1 becomes 2. The accumulator is
// stereo even for mono output.
Mixer::Mixer(int outputRate, int outputChannels)
    : m_OutputRate(outputRate > 0 ? outputRate : 44100), m_OutputChannels(outputChannels == 1 ? 1 : 2),
      m_Accumulator(CHUNK * 2)
{
}

void Mixer::AddLocked(Voice& voice)
{
    // The flag keeps a voice from being listed twice, which would mix it twice and advance it at
    // double speed.
    if (!voice.listed)
    {
        m_Voices.push_back(&voice);
        voice.listed = true;
    }
}

void Mixer::RemoveLocked(Voice& voice)
{
    if (voice.listed)
    {
        m_Voices.erase(std::remove(m_Voices.begin(), m_Voices.end(), &voice), m_Voices.end());
        voice.listed = false;
    }
}

void Mixer::MixVoice(Voice& v, std::int32_t* acc, std::size_t frames)
{
    // Without data there is nothing to step through; clearing playing lets Mix drop the voice in
    // the same chunk.
    if (v.frames == 0 || !v.samples)
    {
        v.playing = false;
        v.position = 0;
        return;
    }
    const int frequency = v.frequency > 0 ? v.frequency : v.format.samplesPerSecond;
    // Source frames per output frame in 32.32: 22050 Hz into 44100 Hz gives 2^31, so each source
    // frame spans two output frames.
    const std::uint64_t step =
        (static_cast<std::uint64_t>(frequency) << 32) / static_cast<unsigned>(m_OutputRate);
    const bool stereo = v.format.channels == 2;
    if (v.format.bitsPerSample == 16)
        stereo ? MixFrames<2, 16>(v, acc, frames, step) : MixFrames<1, 16>(v, acc, frames, step);
    else
        stereo ? MixFrames<2, 8>(v, acc, frames, step) : MixFrames<1, 8>(v, acc, frames, step);
}

void Mixer::Mix(std::int16_t* out, std::size_t frames)
{
    // Held for the whole request, so no voice can change or vanish between chunks.
    std::lock_guard<std::mutex> lock(m_Lock);
    std::size_t done = 0;
    while (done < frames)
    {
        const std::size_t count = std::min(CHUNK, frames - done);
        std::int32_t* acc = m_Accumulator.data();
        std::fill(acc, acc + count * 2, 0);
        for (Voice* v : m_Voices)
            if (v->playing)
                MixVoice(*v, acc, count);
        // Ended voices leave the list.
        for (auto it = m_Voices.begin(); it != m_Voices.end();)
        {
            if (!(*it)->playing)
            {
                (*it)->listed = false;
                it = m_Voices.erase(it);
            }
            else
                ++it;
        }
        std::int16_t* dst = out + done * m_OutputChannels;
        for (std::size_t k = 0; k < count; ++k)
        {
            // Clipped only after the voices are summed, so loud voices of opposite sign can still
            // cancel out.
            const std::int32_t l = std::clamp(acc[2 * k], -32768, 32767);
            const std::int32_t r = std::clamp(acc[2 * k + 1], -32768, 32767);
            if (m_OutputChannels == 2)
            {
                dst[2 * k] = static_cast<std::int16_t>(l);
                dst[2 * k + 1] = static_cast<std::int16_t>(r);
            }
            else
                dst[k] = static_cast<std::int16_t>((l + r) / 2);
        }
        done += count;
    }
    m_Rendered.fetch_add(frames, std::memory_order_acq_rel);
}

} // namespace platform::dsound
