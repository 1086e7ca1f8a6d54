/*
 * Checks the reading and writing of single pixels on small surfaces held in memory. A test makes a
 * 2 x 2 surface in one format, puts raw bytes or a colour into pixel (1, 1) through a view, and
 * compares what comes back as channel text or as raw bytes. Word formats are tested by reading, by
 * writing and then by a round trip, and formats without pixel access must leave both colour and
 * surface as they were.
 */
#include "SurfaceTestUtil.h"
#include "vexa/Graphic/PixelAccess.h"

#include <gtest/gtest.h>

using namespace Vexa;
using surfacetest::View;

namespace
{
struct OnePixel
{
    // Declared before the view, so the view is released first and the surface outlives it.
    CSurfaceBufferMemory surface;
    boost::shared_ptr<ISurfaceBufferInfo> view;

    explicit OnePixel(PIXELFORMAT f)
    {
        surface.Create(SIZE2DI{2, 2}, f);
        view = View(surface);
    }
    // Pixel (1, 1), so that the column and row offsets take part.
    std::uint8_t* At() { return view->GetLinePointer(1) + GetBitsPerPixel(view->GetFormat()) / 8; }
    // The low byte goes first: 0xF08C is stored as 8C F0.
    void SetWord(unsigned w)
    {
        At()[0] = static_cast<std::uint8_t>(w);
        At()[1] = static_cast<std::uint8_t>(w >> 8);
    }
    unsigned Word() { return At()[0] | (At()[1] << 8); }
    COLOR_A8R8G8B8 Read()
    {
        // The members are b, g, r, a, so a read that writes nothing leaves a colour that Text
        // shows as A4 R3 G2 B1.
        COLOR_A8R8G8B8 c{1, 2, 3, 4};
        ReadPixelARGB(*view, 1, 1, c);
        return c;
    }
};

std::string Text(const COLOR_A8R8G8B8& c)
{
    return "A" + std::to_string(c.a) + " R" + std::to_string(c.r) + " G" + std::to_string(c.g) + " B" +
           std::to_string(c.b);
}
} // namespace

TEST(PixelAccessTest, ReadsWordFormatsByWideningTopBits)
{
    struct Case
    {
        PIXELFORMAT f;
        unsigned word;
        const char* expected;
    };
    // A channel at its maximum must reach 255, so the new low bits cannot just be zero. In 0xF08C
    // the nibble 8 becomes 0x88 = 136; in 0x0820 red is 1 of 31 and gives 8, green is 1 of 63 and
    // gives 4. Formats without alpha bits read as opaque.
    const Case cases[] = {
        {PIXELFORMAT_A4R4G4B4, 0xF08C, "A255 R0 G136 B204"},
        {PIXELFORMAT_R5G6B5, 0xFFFF, "A255 R255 G255 B255"},
        {PIXELFORMAT_R5G6B5, 0x0820, "A255 R8 G4 B0"},
        {PIXELFORMAT_X1R5G5B5, 0x7C00, "A255 R255 G0 B0"},
        {PIXELFORMAT_X1R5G5B5, 0x0000, "A255 R0 G0 B0"},
        {PIXELFORMAT_A1R5G5B5, 0x001F, "A0 R0 G0 B255"},
        {PIXELFORMAT_A1R5G5B5, 0x8421, "A255 R8 G8 B8"},
    };
    for (const Case& c : cases)
    {
        OnePixel p(c.f);
        p.SetWord(c.word);
        EXPECT_EQ(Text(p.Read()), c.expected) << c.f << " " << c.word;
    }
}

TEST(PixelAccessTest, ReadsByteFormats)
{
    OnePixel argb(PIXELFORMAT_A8R8G8B8);
    argb.At()[0] = 1, argb.At()[1] = 2, argb.At()[2] = 3, argb.At()[3] = 4;
    EXPECT_EQ(Text(argb.Read()), "A4 R3 G2 B1");
    OnePixel xrgb(PIXELFORMAT_X8R8G8B8);
    xrgb.At()[0] = 1, xrgb.At()[1] = 2, xrgb.At()[2] = 3, xrgb.At()[3] = 4;
    EXPECT_EQ(Text(xrgb.Read()), "A255 R3 G2 B1");
    OnePixel rgb(PIXELFORMAT_R8G8B8);
    rgb.At()[0] = 1, rgb.At()[1] = 2, rgb.At()[2] = 3;
    EXPECT_EQ(Text(rgb.Read()), "A255 R3 G2 B1");
}

TEST(PixelAccessTest, OtherFormatsLeaveTheColourAndPixelUntouched)
{
    for (PIXELFORMAT f : {PIXELFORMAT_NONE, PIXELFORMAT_P8X8R8G8B8, PIXELFORMAT_P8A8R8G8B8, PIXELFORMAT_DXT1,
                          PIXELFORMAT_D16, PIXELFORMAT_D24S8})
    {
        OnePixel p(f);
        EXPECT_EQ(Text(p.Read()), "A4 R3 G2 B1") << f;
        WritePixelARGB(*p.view, 1, 1, COLOR_A8R8G8B8{9, 9, 9, 9});
        // Sixteen bytes can be read even where a format has no pixel bytes, because the buffer
        // ends in 16 spare ones.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(p.view->GetPixels()[i], 0) << f;
    }
}

TEST(PixelAccessTest, WritesNarrowByDroppingLowBits)
{
    struct Case
    {
        PIXELFORMAT f;
        unsigned before;
        COLOR_A8R8G8B8 colour; // b, g, r, a
        unsigned expected;
    };
    // For 0x56, 0x34, 0x12 in R5G6B5, blue is 0x56 >> 3 = 10, green 0x34 >> 2 = 13 and red 0x12 >>
    // 3 = 2, which pack to 0x11AA. One-bit alpha is set from 128 upwards. X1R5G5B5 keeps the top
    // bit already in the surface, whatever the colour's alpha.
    const Case cases[] = {
        {PIXELFORMAT_A4R4G4B4, 0, {0x56, 0x34, 0x12, 0x80}, 0x8135},
        {PIXELFORMAT_R5G6B5, 0, {0x56, 0x34, 0x12, 0x80}, 0x11AA},
        {PIXELFORMAT_A1R5G5B5, 0, {0x56, 0x34, 0x12, 0x80}, 0x88CA},
        {PIXELFORMAT_A1R5G5B5, 0, {0, 0, 0, 127}, 0x0000},
        {PIXELFORMAT_A1R5G5B5, 0, {0, 0, 0, 128}, 0x8000},
        {PIXELFORMAT_X1R5G5B5, 0x8000, {0, 0, 0, 0}, 0x8000},
        {PIXELFORMAT_X1R5G5B5, 0x8000, {0xFF, 0xFF, 0xFF, 0}, 0xFFFF},
        {PIXELFORMAT_X1R5G5B5, 0x7FFF, {0, 0, 0xFF, 0xFF}, 0x7C00},
    };
    for (const Case& c : cases)
    {
        OnePixel p(c.f);
        p.SetWord(c.before);
        WritePixelARGB(*p.view, 1, 1, c.colour);
        EXPECT_EQ(p.Word(), c.expected) << c.f << " " << Text(c.colour);
    }
}

TEST(PixelAccessTest, WritesByteFormats)
{
    const COLOR_A8R8G8B8 c{10, 20, 30, 200};
    OnePixel argb(PIXELFORMAT_A8R8G8B8);
    WritePixelARGB(*argb.view, 1, 1, c);
    EXPECT_EQ(std::vector<int>(argb.At(), argb.At() + 4), (std::vector<int>{10, 20, 30, 200}));
    OnePixel xrgb(PIXELFORMAT_X8R8G8B8);
    // The unused fourth byte becomes 255, not the alpha of 200.
    WritePixelARGB(*xrgb.view, 1, 1, COLOR_A8R8G8B8{255, 255, 255, 200});
    EXPECT_EQ(std::vector<int>(xrgb.At(), xrgb.At() + 4), (std::vector<int>{255, 255, 255, 255}));
    OnePixel rgb(PIXELFORMAT_R8G8B8);
    rgb.At()[3] = 0x77; // the next pixel's first byte stays
    WritePixelARGB(*rgb.view, 1, 1, c);
    EXPECT_EQ(std::vector<int>(rgb.At(), rgb.At() + 4), (std::vector<int>{10, 20, 30, 0x77}));
}

TEST(PixelAccessTest, NarrowChannelsRoundTripThroughTheirOwnWidth)
{
    for (PIXELFORMAT f : {PIXELFORMAT_A4R4G4B4, PIXELFORMAT_R5G6B5, PIXELFORMAT_X1R5G5B5, PIXELFORMAT_A1R5G5B5})
    {
        // The step of 7 is odd, so the low bits keep changing while far fewer than 65536 words are
        // tried.
        for (unsigned w = 0; w < 0x10000; w += 7)
        {
            OnePixel p(f);
            // The word must be in place before the write too, since X1R5G5B5 takes its top bit
            // from there.
            p.SetWord(w);
            WritePixelARGB(*p.view, 1, 1, p.Read());
            ASSERT_EQ(p.Word(), w) << f;
        }
    }
}
