#pragma once
// Golden frames: a drawn or captured picture compared with the one that was looked at once, by a hash
// of its decoded pixels (never the PNG file's bytes, which depend on the libpng and zlib versions).
// On a mismatch the actual picture is written to the artifact folder ("<name>.actual.png"); when the
// expected picture is known too, a difference picture ("<name>.diff.png": differing pixels magenta,
// equal ones dimmed) beside it, and the failure names the first differing pixel with both colours.
// The artifact folder is VEXA_TEST_ARTIFACTS, else the folder the test program started in. With
// VEXA_KEEP_CAPTURE=<folder> every compared picture is also written there as "<name>.png", to look at.

#include "tools/imagewriter/ImageWriter.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vexatest
{

using imagewriter::Image;

// 64-bit FNV-1a over the width and height (4 bytes each, little-endian), then the R, G, B, A bytes of
// every pixel, rows top-down.
std::uint64_t PixelHash(const Image& image);

// Pictures from the forms the tests hold: 0x..RRGGBB words (alpha taken as opaque), rows of B, G, R
// bytes with bytesPerPixel 3 (or 4, the fourth byte ignored), or rows of R, G, B bytes.
Image ImageFromXrgb(const std::vector<std::uint32_t>& pixels, int width, int height);
Image ImageFromBgr(const std::uint8_t* bytes, int width, int height, int bytesPerPixel);
Image ImageFromRgb(const std::vector<std::uint8_t>& rgb, int width, int height);
// The decoded pixels of a PNG file; nothing when it cannot be read.
std::optional<Image> ReadPng(const std::filesystem::path& path);

std::filesystem::path ArtifactFolder();

// The picture's pixel hash must be expectedHash. With a readable reference picture, a mismatch is
// described pixel by pixel against it.
void ExpectFrame(const Image& actual, std::uint64_t expectedHash, const std::string& name,
                 const std::optional<Image>& reference = std::nullopt);
// The same for a PNG file (a failure when it cannot be read); referencePng may be empty.
void ExpectFrame(const std::filesystem::path& png, std::uint64_t expectedHash, const std::string& name,
                 const std::filesystem::path& referencePng = {});
// The picture must equal the expected one pixel for pixel.
void ExpectFrameEquals(const Image& actual, const Image& expected, const std::string& name);

} // namespace vexatest
