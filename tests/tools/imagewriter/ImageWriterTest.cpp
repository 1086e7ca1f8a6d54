/*
 * Encodes small pictures in memory and checks the bytes from three sides: the engine's own image
 * loader, fixed header offsets, and the writer's PNG decoder. Sample supplies an RGBA picture,
 * LoadWithEngine passes the encoded file through a temporary folder and copies the resulting
 * texture out, and Bgr puts the source pixels in the texture's byte order for comparison. The
 * remaining tests cover lossy JPEG, input the encoders must refuse, and writing a file into
 * folders that do not exist yet.
 */
#include "tools/imagewriter/ImageWriter.h"

#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/ImageFile.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{
using imagewriter::Image;

// 5 x 3 pixels of four colours, one of them half transparent, so palette order, row order and odd row
// padding all show.
Image Sample(bool translucent)
{
    const std::uint8_t colours[4][4] = {{255, 0, 0, 255},
                                        {0, 200, 10, 255},
                                        {1, 2, 250, 255},
                                        {90, 80, 70, std::uint8_t(translucent ? 128 : 255)}};
    // The rows are 0 1 2 3 0, then 1 1 2 2 3, then 3 3 0 0 2. The colours first appear in the
    // order 0, 1, 2, 3, so a palette built in first-seen order has indices equal to this table;
    // the 8-bit BMP test relies on that.
    const int order[15] = {0, 1, 2, 3, 0, 1, 1, 2, 2, 3, 3, 3, 0, 0, 2};
    Image image;
    image.width = 5;
    image.height = 3;
    for (int i : order)
        image.rgba.insert(image.rgba.end(), colours[i], colours[i] + 4);
    return image;
}

// The engine's texture of a file: format and packed rows, top-down.
struct Texture
{
    Vexa::PIXELFORMAT format = Vexa::PIXELFORMAT_NONE;
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels, palette;
};

Texture LoadWithEngine(const std::string& name, const std::string& bytes)
{
    // The loader gets a bare file name, so the folder holding the file has to be the current one
    // while it loads.
    vexatest::ScopedWorkingDir dir;
    vexatest::WriteFile(dir / name, bytes);
    Vexa::CTextureBufferMemory t;
    Vexa::LoadImageFile(Vexa::String::FromSJIS(name), t);
    Texture out;
    out.format = t.GetFormat();
    out.w = t.GetSize().w;
    out.h = t.GetSize().h;
    boost::shared_ptr<Vexa::ISurfaceBufferInfo> v;
    t.GetSurface(0)->Lock(v);
    // Copies whole rows by pitch. The comparisons with packed pixels therefore hold only if the
    // texture has no row padding: 5 pixels of 3 bytes must give a pitch of 15. The copy has to be
    // made before Unlock, while the surface is still locked.
    out.pixels.assign(v->GetPixels(),
                      v->GetPixels() + static_cast<std::size_t>(v->GetPitch()) * v->GetHeight());
    // 16 bytes are four entries of four bytes, one for each colour of Sample.
    if (v->GetPalette() != nullptr)
        out.palette.assign(v->GetPalette(), v->GetPalette() + 16);
    t.GetSurface(0)->Unlock();
    return out;
}

// B, G, R(, A) per pixel as the texture stores them.
std::vector<std::uint8_t> Bgr(const Image& image, bool alpha)
{
    // The pixel 90, 80, 70, 128 becomes 70, 80, 90, 128 with alpha and 70, 80, 90 without.
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
    {
        out.insert(out.end(), {image.rgba[i + 2], image.rgba[i + 1], image.rgba[i]});
        if (alpha)
            out.push_back(image.rgba[i + 3]);
    }
    return out;
}

// Reads four little-endian bytes, starting from the highest: 3E 00 00 00 gives 62. The cast to an
// unsigned byte matters where char is signed, since a byte such as FE would otherwise spread its
// sign over the upper bits.
std::uint32_t Le32(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
    return v;
}
} // namespace

TEST(ImageWriterTest, FilesLoadInTheEngineWithTheirPixels)
{
    struct Case
    {
        const char* name;
        bool translucent;
        std::function<std::string(const Image&)> encode;
        Vexa::PIXELFORMAT format;
        bool alpha;
    };
    // The formats without alpha get the translucent picture too, so they also show that the colour
    // bytes stay as they are when alpha is dropped. For the palette PNG the same encoder leads to
    // either format, depending on whether the picture has a transparent colour.
    const Case cases[] = {
        {"rgb.png", true, [](const Image& i) { return imagewriter::EncodePNG(i, false); },
         Vexa::PIXELFORMAT_R8G8B8, false},
        {"rgba.png", true, [](const Image& i) { return imagewriter::EncodePNG(i, true); },
         Vexa::PIXELFORMAT_A8R8G8B8, true},
        {"palette.png", false, imagewriter::EncodePalettePNG, Vexa::PIXELFORMAT_R8G8B8, false},
        {"palette_alpha.png", true, imagewriter::EncodePalettePNG, Vexa::PIXELFORMAT_A8R8G8B8, true},
        {"b24.bmp", true, [](const Image& i) { return imagewriter::EncodeBMP(i, 24); },
         Vexa::PIXELFORMAT_R8G8B8, false},
        {"b24_top.bmp", true, [](const Image& i) { return imagewriter::EncodeBMP(i, 24, true); },
         Vexa::PIXELFORMAT_R8G8B8, false},
        {"b32.bmp", true, [](const Image& i) { return imagewriter::EncodeBMP(i, 32); },
         Vexa::PIXELFORMAT_A8R8G8B8, true},
        {"b32_top.bmp", true, [](const Image& i) { return imagewriter::EncodeBMP(i, 32, true); },
         Vexa::PIXELFORMAT_A8R8G8B8, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Image image = Sample(c.translucent);
        const Texture t = LoadWithEngine(c.name, c.encode(image));
        EXPECT_EQ(t.format, c.format);
        EXPECT_EQ(t.w, 5);
        EXPECT_EQ(t.h, 3);
        EXPECT_EQ(t.pixels, Bgr(image, c.alpha));
    }
}

TEST(ImageWriterTest, EightBitBmpHoldsThePaletteInFirstSeenOrder)
{
    for (bool topDown : {false, true})
    {
        SCOPED_TRACE(topDown);
        const std::string file = imagewriter::EncodeBMP(Sample(false), 8, topDown);
        EXPECT_EQ(Le32(file, 46), 4u); // biClrUsed
        // The pixels start behind the file header of 14 bytes, the info header of 40 and four
        // palette entries of 4 bytes, at offset 70.
        EXPECT_EQ(Le32(file, 10), 14u + 40u + 16u);
        const Texture t = LoadWithEngine("p8.bmp", file);
        EXPECT_EQ(t.format, Vexa::PIXELFORMAT_P8X8R8G8B8);
        // A BMP row of 5 one-byte pixels is padded to 8 bytes in the file; the texture must hold
        // the 15 indices without that padding and top-down in both cases.
        EXPECT_EQ(t.pixels, (std::vector<std::uint8_t>{0, 1, 2, 3, 0, 1, 1, 2, 2, 3, 3, 3, 0, 0, 2}));
        // B, G, R, 0 of red, green, blue, grey.
        EXPECT_EQ(t.palette,
                  (std::vector<std::uint8_t>{0, 0, 255, 0, 10, 200, 0, 0, 250, 2, 1, 0, 70, 80, 90, 0}));
    }
}

TEST(ImageWriterTest, BmpHeaderAndRowLayout)
{
    Image image;
    image.width = 1;
    image.height = 2;
    // Two pixels, one above the other: 10, 20, 30 at the top and 40, 50, 60 below.
    image.rgba = {10, 20, 30, 255, 40, 50, 60, 255};
    struct Case
    {
        bool topDown;
        std::uint32_t height;
        std::string rows;
    };
    // Each row is 3 bytes in B, G, R order plus one zero to reach a multiple of 4. By default the
    // bottom row comes first, 3C 32 28 for 60, 50, 40. Top-down files store the height as -2,
    // which reads as FFFFFFFE. The explicit length 8 is needed because the strings contain zero
    // bytes.
    const Case cases[] = {
        {false, 2u, std::string("\x3C\x32\x28\0\x1E\x14\x0A\0", 8)},
        {true, 0xFFFFFFFEu, std::string("\x1E\x14\x0A\0\x3C\x32\x28\0", 8)},
    };
    for (const Case& c : cases)
    {
        const std::string file = imagewriter::EncodeBMP(image, 24, c.topDown);
        ASSERT_EQ(file.size(), 54u + 8u);
        EXPECT_EQ(file.substr(0, 2), "BM");
        EXPECT_EQ(Le32(file, 2), 62u);
        EXPECT_EQ(Le32(file, 10), 54u);
        EXPECT_EQ(Le32(file, 14), 40u);
        EXPECT_EQ(Le32(file, 18), 1u);
        EXPECT_EQ(Le32(file, 22), c.height);
        // The bit count has only 16 bits; the mask cuts off the first half of the compression
        // field that follows it at offset 30.
        EXPECT_EQ(Le32(file, 28) & 0xFFFF, 24u);
        EXPECT_EQ(Le32(file, 30), 0u);
        EXPECT_EQ(file.substr(54), c.rows) << vexatest::ToHex(file.substr(54));
    }
}

TEST(ImageWriterTest, DecodeGivesBackWhatWasWritten)
{
    const Image image = Sample(true);
    const auto rgba = imagewriter::DecodePNG(imagewriter::EncodePNG(image, true));
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->width, 5);
    EXPECT_EQ(rgba->height, 3);
    EXPECT_EQ(rgba->rgba, image.rgba);
    const auto palette = imagewriter::DecodePNG(imagewriter::EncodePalettePNG(image));
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->rgba, image.rgba);
    const auto opaque = imagewriter::DecodePNG(imagewriter::EncodePNG(image, false));
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->rgba[15], 255); // the translucent pixel's alpha is dropped
    // Pixel 3 fills bytes 12 to 15, so byte 14 is the blue of 90, 80, 70.
    EXPECT_EQ(opaque->rgba[14], 70);

    const std::string whole = imagewriter::EncodePNG(image, false);
    // A cut-off file, foreign bytes and an empty string each have to give an empty result; an
    // exception would fail the test.
    EXPECT_FALSE(imagewriter::DecodePNG(whole.substr(0, whole.size() / 2)));
    EXPECT_FALSE(imagewriter::DecodePNG("not a picture"));
    EXPECT_FALSE(imagewriter::DecodePNG(""));
}

TEST(ImageWriterTest, PaletteHasTransparencyOnlyWhenNeeded)
{
    // Searches the raw file for the name of the PNG chunk that holds palette alpha.
    EXPECT_EQ(imagewriter::EncodePalettePNG(Sample(false)).find("tRNS"), std::string::npos);
    EXPECT_NE(imagewriter::EncodePalettePNG(Sample(true)).find("tRNS"), std::string::npos);
}

TEST(ImageWriterTest, JpegLoadsCloseToItsColour)
{
    Image flat;
    flat.width = 16;
    flat.height = 8;
    for (int i = 0; i < 16 * 8; ++i)
        flat.rgba.insert(flat.rgba.end(), {200, 100, 50, 255});
    const std::string file = imagewriter::EncodeJPEG(flat, 95);
    ASSERT_EQ(file.substr(0, 2), "\xFF\xD8");
    const Texture t = LoadWithEngine("flat.jpg", file);
    EXPECT_EQ(t.format, Vexa::PIXELFORMAT_R8G8B8);
    ASSERT_EQ(t.pixels.size(), 16u * 8u * 3u);
    // JPEG is lossy, so each channel may be off by up to 3. The expected order is B, G, R of the
    // source colour 200, 100, 50.
    for (std::size_t i = 0; i < t.pixels.size(); i += 3)
    {
        EXPECT_NEAR(t.pixels[i], 50, 3);
        EXPECT_NEAR(t.pixels[i + 1], 100, 3);
        EXPECT_NEAR(t.pixels[i + 2], 200, 3);
    }
}

TEST(ImageWriterTest, RefusesWhatItCannotWrite)
{
    Image many;
    many.width = 257;
    many.height = 1;
    // Spreads the counter over red and green so that all 257 colours differ: 255 gives 255, 0 and
    // 256 gives 0, 1. That is one colour more than an 8-bit palette can hold, while 24 bits need
    // no palette.
    for (int i = 0; i < 257; ++i)
        many.rgba.insert(many.rgba.end(), {std::uint8_t(i), std::uint8_t(i >> 8), 0, 255});
    EXPECT_THROW(imagewriter::EncodePalettePNG(many), std::runtime_error);
    EXPECT_THROW(imagewriter::EncodeBMP(many, 8), std::runtime_error);
    EXPECT_NO_THROW(imagewriter::EncodeBMP(many, 24));
    // Leaves 1027 bytes where 257 pixels need 1028, so the buffer no longer matches the stated
    // size.
    many.rgba.pop_back();
    EXPECT_THROW(imagewriter::EncodePNG(many, true), std::runtime_error);
    EXPECT_THROW(imagewriter::EncodeJPEG(many), std::runtime_error);
    EXPECT_THROW(imagewriter::EncodeBMP(Sample(false), 16), std::runtime_error);
    imagewriter::PngLayout odd;
    odd.width = 2;
    odd.height = 2;
    odd.bitDepth = 3; // no such depth
    EXPECT_THROW(imagewriter::EncodePNGRows(odd, std::vector<std::uint8_t>(16)), std::runtime_error);
    // The 8 bytes fit 2 x 2 pixels of two components, which leaves the component count itself as
    // the reason to refuse.
    imagewriter::JpegLayout cmyk;
    cmyk.width = cmyk.height = 2;
    cmyk.components = 2;
    EXPECT_THROW(imagewriter::EncodeJPEGPixels(cmyk, std::vector<std::uint8_t>(8)), std::runtime_error);
}

TEST(ImageWriterTest, WriteBytesMakesTheFolders)
{
    vexatest::TempDir dir;
    const auto path = dir / "a" / "b" / "c.bin";
    ASSERT_TRUE(imagewriter::WriteBytes(path, std::string("x\0y", 3)));
    EXPECT_EQ(vexatest::ReadFile(path), std::string("x\0y", 3));
    // The path is the folder made by the first call, so it cannot be opened as a file; this
    // failure comes back as false and not as an exception.
    EXPECT_FALSE(imagewriter::WriteBytes(path.parent_path(), "folder, not a file"));
}
