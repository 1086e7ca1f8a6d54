#pragma once
// The file encoders the generator writes with: pictures (PNG, JPEG, BMP) and sounds (WAVE, Ogg Vorbis),
// with the same shape as the project's image and sound writer libraries.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace content
{

// 8-bit RGBA, rows top-down, width * height * 4 bytes.
struct Image
{
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

std::string EncodePNG(const Image& image, bool withAlpha);
std::string EncodeJPEG(const Image& image, int quality = 90);
// 24 or 32 bits a pixel, rows bottom-up as BMP files usually are.
std::string EncodeBMP(const Image& image, int bitCount);

// Interleaved signed 16-bit samples.
struct Sound
{
    int channels = 1;
    int rate = 44100;
    std::vector<std::int16_t> samples;
};

std::string EncodeWAVE(const Sound& sound);
struct OggOptions
{
    float quality = 0.4f;
    int serial = 12345;
};
std::string EncodeOgg(const Sound& sound, const OggOptions& options = {});

// Writes the bytes, creating the parent folders; false when that fails.
bool WriteBytes(const std::filesystem::path& path, const std::string& bytes);

} // namespace content
