#pragma once
// A check of a whole Ogg Vorbis file before vorbisfile sees it. libogg and libvorbis trust parts of a
// stream that a damaged or crafted file can get wrong, and then divide by zero, loop for ever or move
// memory by a negative size, which takes the whole process down. The check accepts only the layout
// the engine's files have and the decoder handles safely: one logical stream of pages back to back,
// every page whole with a valid checksum, sequence numbers counting up from 0, granule positions that
// never go back, and identification, comment and setup headers that are complete and self-consistent
// (every codebook, floor, residue, mapping and mode read as the decoder will read them).

#include <cstddef>
#include <cstdint>
#include <string>

namespace Vexa::OggVorbisCheck
{

// The checksum of a whole page whose checksum field holds zeros.
std::uint32_t PageChecksum(const std::uint8_t* page, std::size_t size);

// Empty when the file is fit for decoding, else a short description of the first fault (ASCII).
std::string Check(const std::uint8_t* data, std::size_t size);

} // namespace Vexa::OggVorbisCheck
