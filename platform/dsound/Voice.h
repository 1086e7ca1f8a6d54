#pragma once
// The mixer's view of one secondary buffer. Every field is guarded by the mixer lock.

#include "platform/dsound/WaveFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::dsound
{

struct Voice
{
    // Shared by a buffer and its duplicates.
    std::shared_ptr<std::vector<std::uint8_t>> samples;
    WaveFormat format;
    std::uint32_t frames = 0;
    // Read position in frames, 32.32 fixed point, always below frames << 32.
    std::uint64_t position = 0;
    // Source frames consumed since creation, across loops and seeks.
    std::uint64_t consumed = 0;
    int frequency = 0;
    // Linear gain in 1/65536 steps; 65536 passes samples unchanged.
    std::int32_t gain = 65536;
    int attenuation = VOLUME_MAX;
    bool playing = false;
    bool looping = false;
    // Set while the voice is in the mixer's list of playing voices.
    bool listed = false;
};

} // namespace platform::dsound
