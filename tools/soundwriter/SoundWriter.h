#pragma once
// Sound files made in code: RIFF WAVE (whole PCM files, or chunk by chunk for reader tests) and Ogg Vorbis
// with libvorbisenc. Every test, benchmark, the demo and the content tools write their sounds with these.
// Loop points of background music live in the engine's BGM list (a data file), not in the sound file;
// Ogg comments are written as given.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace soundwriter
{

struct Sound // interleaved signed 16-bit samples
{
    int channels = 1;
    int rate = 44100;
    std::vector<std::int16_t> samples;
};

// PCM, 8 (unsigned, the sample's high byte + 128) or 16 bits, 1 or 2 channels; throws std::runtime_error
// for other layouts.
std::string EncodeWAVE(const Sound& sound, int bitsPerSample = 16);

struct OggOptions
{
    float quality = 0.4f;                                      // libvorbisenc VBR quality
    int serial = 12345;                                        // fixed, so output is deterministic
    std::vector<std::pair<std::string, std::string>> comments; // tag, value
};
// Throws std::runtime_error when libvorbisenc refuses the layout.
std::string EncodeOgg(const Sound& sound, const OggOptions& options = {});

// A WAVE file chunk by chunk, for files a whole-file writer would never make.
struct WaveChunk
{
    std::string id; // four bytes
    std::string body;
    bool pad = true; // the pad byte after an odd body
    // Written as the chunk's size instead of the body's length when not negative.
    long long sizeField = -1;
};
// "RIFF" size "WAVE" followed by the chunks.
std::string EncodeWAVEChunks(const std::vector<WaveChunk>& chunks);
// The 16 bytes of a "fmt " body of the given tag (1 = PCM).
std::string WaveFormatBody(int channels, int rate, int bits, int tag = 1);
// A plain PCM file around sample bytes already in the file's layout.
std::string EncodePCMWAVE(int channels, int rate, int bits, const std::string& pcm);

} // namespace soundwriter
