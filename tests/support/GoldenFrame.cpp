/*
 * Brings pictures of several pixel layouts into one RGBA form, judges them by hash or by direct
 * comparison, and reports a mismatch as a non-fatal test failure. The checks first keep the
 * picture on request and return silently on a match. Only a mismatch reaches Describe, which
 * writes the pictures and uses Compare to find the differing pixels.
 */
#include "support/GoldenFrame.h"

#include "fixtures/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

namespace vexatest
{

namespace
{
// The folder the program started in: tests move into temporary working folders that do not outlive
// them.
const std::filesystem::path g_StartFolder = std::filesystem::current_path();

std::string Colour(const std::uint8_t* p)
{
    std::ostringstream s;
    // The casts to int matter: a stream prints a std::uint8_t as a character, so 65 would come out
    // as A.
    s << "(" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ", " << int(p[3]) << ")";
    return s.str();
}

std::string Hex(std::uint64_t v)
{
    std::ostringstream s;
    s << "0x" << std::hex << v;
    return s.str();
}

// Writes the picture as <folder>/<file>; the path written, or a note that it could not be.
std::string Keep(const std::filesystem::path& folder, const std::string& file, const Image& image)
{
    const std::filesystem::path path = folder / file;
    // An empty picture is not handed to the encoder; it ends in the same note as a failed write,
    // so the failure text can still be built.
    if (image.width > 0 && image.height > 0 &&
        imagewriter::WriteBytes(path, imagewriter::EncodePNG(image, true)))
        return path.string();
    return "(could not write " + path.string() + ")";
}

// The differences of two pictures of one size: where the first one is and how many there are, and the
// difference picture.
struct Difference
{
    std::size_t count = 0;
    std::size_t first = 0;
    Image picture;
};

// Both pictures must have the same size, since the index runs over the actual bytes and is used
// unchecked on the expected ones; Describe tests this first.
Difference Compare(const Image& actual, const Image& expected)
{
    Difference d;
    d.picture = actual;
    for (std::size_t i = 0; i + 4 <= actual.rgba.size(); i += 4)
    {
        std::uint8_t* out = &d.picture.rgba[i];
        if (std::equal(&actual.rgba[i], &actual.rgba[i] + 4, &expected.rgba[i]))
        {
            // Equal pixels keep a quarter of their brightness, 200 becoming 50, and are made
            // opaque, so that the magenta ones stand out.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>(out[c] / 4);
            out[3] = 255;
            continue;
        }
        // The count is tested before it grows, so only the first difference sets the index, which
        // counts pixels, not bytes.
        if (d.count++ == 0)
            d.first = i / 4;
        out[0] = 255, out[1] = 0, out[2] = 255, out[3] = 255;
    }
    return d;
}

void KeepOnRequest(const Image& actual, const std::string& name)
{
    // A failed write is ignored here, so keeping pictures does not decide a test's result.
    if (const char* keep = std::getenv("VEXA_KEEP_CAPTURE"))
        Keep(keep, name + ".png", actual);
}

// The failure text of a mismatch, with the pictures it leaves behind.
std::string Describe(const Image& actual, const std::optional<Image>& reference, const std::string& name)
{
    const std::filesystem::path folder = ArtifactFolder();
    std::ostringstream s;
    s << "actual picture: " << Keep(folder, name + ".actual.png", actual);
    if (!reference)
        return s.str();
    if (reference->width != actual.width || reference->height != actual.height)
    {
        s << "\nthe picture is " << actual.width << " x " << actual.height << ", the expected one "
          << reference->width << " x " << reference->height;
        return s.str();
    }
    const Difference d = Compare(actual, *reference);
    // Reached from a hash check when the reference matches the picture: then it is the expected
    // hash that disagrees with the reference.
    if (d.count == 0)
    {
        s << "\nits pixels equal the expected picture's";
        return s.str();
    }
    // Turns the pixel index into a position: at width 800, index 1605 gives x = 5 and y = 2.
    const int x = static_cast<int>(d.first % static_cast<std::size_t>(actual.width));
    const int y = static_cast<int>(d.first / static_cast<std::size_t>(actual.width));
    s << "\n"
      << d.count << " pixels differ; the first at (" << x << ", " << y << "): actual RGBA "
      << Colour(&actual.rgba[d.first * 4]) << ", expected " << Colour(&reference->rgba[d.first * 4])
      << "\ndifference picture: " << Keep(folder, name + ".diff.png", d.picture);
    return s.str();
}
} // namespace

std::uint64_t PixelHash(const Image& image)
{
    std::uint64_t h = 14695981039346656037ull;
    // Hashing the size first keeps apart pictures with the same bytes but another shape, such as 2
    // x 8 and 4 x 4 of one colour. The product wraps at 64 bits, as FNV-1a intends.
    for (const int size : {image.width, image.height})
        for (int i = 0; i < 4; ++i)
            h = (h ^ ((static_cast<std::uint32_t>(size) >> (8 * i)) & 0xFF)) * 1099511628211ull;
    for (const std::uint8_t b : image.rgba)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

Image ImageFromXrgb(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.reserve(pixels.size() * 4);
    // The top byte of each word is dropped: 0x00112233 becomes 0x11, 0x22, 0x33, 255.
    for (const std::uint32_t p : pixels)
        image.rgba.insert(image.rgba.end(),
                          {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), 255});
    return image;
}

Image ImageFromBgr(const std::uint8_t* bytes, int width, int height, int bytesPerPixel)
{
    Image image;
    image.width = width;
    image.height = height;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    image.rgba.reserve(n * 4);
    for (std::size_t i = 0; i < n; ++i)
    {
        // Rows are taken to follow each other without padding, so the caller must supply width *
        // height * bytesPerPixel bytes.
        const std::uint8_t* p = bytes + i * static_cast<std::size_t>(bytesPerPixel);
        image.rgba.insert(image.rgba.end(), {p[2], p[1], p[0], 255});
    }
    return image;
}

Image ImageFromRgb(const std::vector<std::uint8_t>& rgb, int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.reserve(rgb.size() / 3 * 4);
    // One or two bytes left over at the end are dropped.
    for (std::size_t i = 0; i + 3 <= rgb.size(); i += 3)
        image.rgba.insert(image.rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
    return image;
}

std::optional<Image> ReadPng(const std::filesystem::path& path)
{
    // With an error code the file lookup reports trouble as false instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    return imagewriter::DecodePNG(ReadFile(path));
}

std::filesystem::path ArtifactFolder()
{
    const char* folder = std::getenv("VEXA_TEST_ARTIFACTS");
    // A variable that is set but empty counts as unset.
    return folder && *folder ? std::filesystem::path(folder) : g_StartFolder;
}

void ExpectFrame(const Image& actual, std::uint64_t expectedHash, const std::string& name,
                 const std::optional<Image>& reference)
{
    KeepOnRequest(actual, name);
    const std::uint64_t hash = PixelHash(actual);
    // The hash alone decides; a reference only adds detail to the failure text.
    if (hash == expectedHash)
        return;
    ADD_FAILURE() << "frame \"" << name << "\": pixel hash " << Hex(hash) << ", expected "
                  << Hex(expectedHash) << "\n"
                  << Describe(actual, reference, name);
}

void ExpectFrame(const std::filesystem::path& png, std::uint64_t expectedHash, const std::string& name,
                 const std::filesystem::path& referencePng)
{
    const std::optional<Image> actual = ReadPng(png);
    if (!actual)
    {
        ADD_FAILURE() << "frame \"" << name << "\": cannot read " << png.string();
        return;
    }
    // A reference path that is no regular file gives nullopt, which costs only the detail, not the
    // check.
    ExpectFrame(*actual, expectedHash, name, referencePng.empty() ? std::nullopt : ReadPng(referencePng));
}

void ExpectFrameEquals(const Image& actual, const Image& expected, const std::string& name)
{
    KeepOnRequest(actual, name);
    if (actual.width == expected.width && actual.height == expected.height && actual.rgba == expected.rgba)
        return;
    ADD_FAILURE() << "frame \"" << name << "\" differs from the expected picture\n"
                  << Describe(actual, expected, name);
}

} // namespace vexatest
