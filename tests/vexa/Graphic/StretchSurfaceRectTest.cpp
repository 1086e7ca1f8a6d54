/*
 * Pins down the averaging that StretchSurfaceRect does when it resizes a rectangle from one
 * surface to another. A destination pixel takes the mean of the source area it covers, with partly
 * covered pixels weighted by their share, and the fraction is cut off. Small surfaces with
 * hand-computed results cover the weights, the edges and the offsets; later tests cover the
 * rounding of narrow formats, palettes and the cases where nothing may be written. The helpers
 * fill surfaces and read results back as 8-bit ARGB, whatever the surface's format.
 */
#include "SurfaceTestUtil.h"
#include "vexa/Graphic/ConvertSurfaceRect.h"
#include "vexa/Graphic/PixelAccess.h"
#include "vexa/Graphic/StretchSurfaceRect.h"

#include <gtest/gtest.h>

using namespace Vexa;
using namespace surfacetest;

namespace
{
COLOR_A8R8G8B8 Pixel(CSurfaceBufferMemory& s, int x, int y)
{
    COLOR_A8R8G8B8 c{};
    ReadPixelARGB(*View(s), x, y, c);
    return c;
}

void SetPixel(CSurfaceBufferMemory& s, int x, int y, COLOR_A8R8G8B8 c)
{
    WritePixelARGB(*View(s), x, y, c);
}

// A w x h A8R8G8B8 surface whose red channel holds the given values row by row.
CSurfaceBufferMemory RedSurface(int w, int h, const std::vector<int>& reds)
{
    CSurfaceBufferMemory s;
    s.Create(SIZE2DI{w, h}, PIXELFORMAT_A8R8G8B8);
    for (int i = 0; i < w * h; ++i)
        SetPixel(s, i % w, i / w, COLOR_A8R8G8B8{0, 0, static_cast<std::uint8_t>(reds[i]), 255});
    return s;
}

// Null rectangles stand for the whole surface, so the scale is simply source size over w x h.
int ShrinkRed(CSurfaceBufferMemory& src, int w, int h, int x = 0, int y = 0)
{
    CSurfaceBufferMemory dst;
    dst.Create(SIZE2DI{w, h}, PIXELFORMAT_A8R8G8B8);
    StretchSurfaceRect(dst, nullptr, src, nullptr);
    return Pixel(dst, x, y).r;
}
} // namespace

TEST(StretchSurfaceRectTest, EqualSizesAreAPlainConversion)
{
    Noise noise(3);
    CSurfaceBufferMemory src, a, b;
    CreateNoisy(src, 7, 5, PIXELFORMAT_A4R4G4B4, noise);
    CreateNoisy(a, 9, 9, PIXELFORMAT_X1R5G5B5, noise);
    // Both destinations start with the same noise, so the byte comparison also catches writes
    // outside the target rectangle. Rectangles are x, y, width, height; source and target agree in
    // size here, but not in position.
    b = a;
    const RECT2DI sr{1, 1, 5, 3}, dr{2, 3, 5, 3};
    StretchSurfaceRect(a, &dr, src, &sr);
    ConvertSurfaceRect(&dr, b, src, &sr);
    EXPECT_EQ(Bytes(a), Bytes(b));
}

TEST(StretchSurfaceRectTest, BoxWeightsGiveTheWorkedValues)
{
    // 127.5 truncates to 127.
    CSurfaceBufferMemory two = RedSurface(2, 1, {0, 255});
    EXPECT_EQ(ShrinkRed(two, 1, 1), 127);
    // Scale 1.5: (0, 0) weighs 1, (1, 0) and (0, 1) 0.5, (1, 1) 0.25, divided by 2.25.
    CSurfaceBufferMemory three = RedSurface(3, 3, {90, 180, 0, 45, 36, 0, 0, 0, 0});
    // 90 + 90 + 22.5 + 9 = 211.5, and divided by 2.25 that is exactly 94, so the cut-off fraction
    // plays no part in this case.
    const int expected = static_cast<int>((90 * 1.0f + 180 * 0.5f + 45 * 0.5f + 36 * 0.25f) / 2.25f);
    EXPECT_EQ(expected, 94);
    EXPECT_EQ(ShrinkRed(three, 2, 2), expected);
    // Pixel (1, 1) covers [1.5, 3) x [1.5, 3): source (1, 1) by 0.25, (2, 1) and (1, 2) by 0.5, (2, 2) by 1.
    CSurfaceBufferMemory corner = RedSurface(3, 3, {0, 0, 0, 0, 200, 100, 0, 60, 20});
    // The weighted sum is 50 + 50 + 30 + 20 = 150; divided by 2.25 it is 66.67, which is cut to
    // 66.
    EXPECT_EQ(ShrinkRed(corner, 2, 2, 1, 1), static_cast<int>((200 * 0.25f + 100 * 0.5f + 60 * 0.5f + 20) / 2.25f));
    // Integer factors average whole blocks.
    CSurfaceBufferMemory block = RedSurface(4, 2, {10, 20, 30, 40, 50, 60, 70, 80});
    CSurfaceBufferMemory half;
    half.Create(SIZE2DI{2, 1}, PIXELFORMAT_A8R8G8B8);
    StretchSurfaceRect(half, nullptr, block, nullptr);
    // At a factor of 2 all four weights are equal: 140 / 4 = 35 here and 220 / 4 = 55 for the
    // right block.
    EXPECT_EQ(Pixel(half, 0, 0).r, (10 + 20 + 50 + 60) / 4);
    EXPECT_EQ(Pixel(half, 1, 0).r, (30 + 40 + 70 + 80) / 4);
}

TEST(StretchSurfaceRectTest, ThumbnailFootprintsEndAtTheSourceEdges)
{
    // A source whose last column and last row are bright: only the last thumbnail column and row see
    // them, and they see all of them (footprints of 8.33 pixels ending exactly at the edge).
    CSurfaceBufferMemory src, dst;
    src.Create(SIZE2DI{800, 600}, PIXELFORMAT_R8G8B8);
    auto sv = View(src);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            sv->GetLinePointer(y)[3 * x + 2] = x == 799 || y == 599 ? 250 : 0;
    dst.Create(SIZE2DI{96, 72}, PIXELFORMAT_R8G8B8);
    StretchSurfaceRect(dst, nullptr, src, nullptr);
    // Pixel 94 covers columns up to 791.67, well short of the bright column 799, and likewise for
    // the rows. Any spill from the edge would make it non-zero.
    EXPECT_EQ(Pixel(dst, 94, 70).r, 0);
    // Column 95 covers [791.67, 800): 8.33 columns of which one is bright.
    EXPECT_NEAR(Pixel(dst, 95, 10).r, 30, 1); // 250 / 8.33 in single precision
    EXPECT_NEAR(Pixel(dst, 10, 71).r, 30, 1);
    // The corner sees both the bright row and the bright column: 8.33² - 7.33² = 15.67 of 69.44
    // pixels, which comes to about 56.
    EXPECT_GT(Pixel(dst, 95, 71).r, 30);
}

TEST(StretchSurfaceRectTest, EnlargingRepeatsAndOffsetsStartAtTheSourceCorner)
{
    CSurfaceBufferMemory one = RedSurface(1, 1, {77});
    CSurfaceBufferMemory four;
    four.Create(SIZE2DI{2, 2}, PIXELFORMAT_A8R8G8B8);
    // A footprint here is half a source pixel wide, so the weights must be divided by the area
    // really covered; otherwise the result would be darker than 77.
    StretchSurfaceRect(four, nullptr, one, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Pixel(four, i % 2, i / 2).r, 77);

    CSurfaceBufferMemory src = RedSurface(4, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    CSurfaceBufferMemory dst;
    dst.Create(SIZE2DI{5, 5}, PIXELFORMAT_A8R8G8B8);
    const RECT2DI sr{2, 2, 2, 2}, dr{3, 3, 1, 1};
    StretchSurfaceRect(dst, &dr, src, &sr);
    // The footprint starts at the source rectangle's corner (2, 2) and isn't shifted by the
    // target's own offset (3, 3). The mean is 13.5, cut to 13.
    EXPECT_EQ(Pixel(dst, 3, 3).r, (11 + 12 + 15 + 16) / 4);
    // Just outside the target rectangle the new surface still holds the 0 it was created with.
    EXPECT_EQ(Pixel(dst, 2, 2).r, 0);
}

TEST(StretchSurfaceRectTest, SixteenBitSourcesAverageAtTheirOwnPrecision)
{
    // Red fields 0 and 31 average to 127, narrow to 15 and widen to 123.
    CSurfaceBufferMemory src, dst;
    src.Create(SIZE2DI{2, 1}, PIXELFORMAT_R5G6B5);
    // Low byte first: the second pixel is 0xF800, red 31 with green and blue 0. Red 31 widens to
    // 255, the mean 127 narrows to 127 >> 3 = 15, and 15 widens to (15 << 3) | (15 >> 2) = 123.
    // The average passes through the source format even though the target could hold 127.
    SetBytes(src, {0x00, 0x00, 0x00, 0xF8});
    dst.Create(SIZE2DI{1, 1}, PIXELFORMAT_A8R8G8B8);
    StretchSurfaceRect(dst, nullptr, src, nullptr);
    EXPECT_EQ(Pixel(dst, 0, 0).r, 123);
    EXPECT_EQ(Pixel(dst, 0, 0).a, 255);

    struct Case
    {
        PIXELFORMAT f;
        std::vector<std::uint8_t> pixels; // 2 x 1
        int alpha;
    };
    // The second byte of each pixel carries the alpha: 0x80 is the single bit of A1R5G5B5, 0xF0
    // the four bits of A4R4G4B4. A format without alpha reads as opaque.
    const Case cases[] = {
        {PIXELFORMAT_X1R5G5B5, {0x00, 0x00, 0x00, 0x00}, 255},
        {PIXELFORMAT_A1R5G5B5, {0x00, 0x80, 0x00, 0x00}, 0},   // 127.5 -> 127 -> bit clear
        {PIXELFORMAT_A1R5G5B5, {0x00, 0x80, 0x00, 0x80}, 255},
        {PIXELFORMAT_A4R4G4B4, {0x00, 0xF0, 0x00, 0x00}, 119}, // 127 -> 7 -> 119
    };
    for (const Case& c : cases)
    {
        CSurfaceBufferMemory s;
        s.Create(SIZE2DI{2, 1}, c.f);
        SetBytes(s, c.pixels);
        StretchSurfaceRect(dst, nullptr, s, nullptr);
        EXPECT_EQ(Pixel(dst, 0, 0).a, c.alpha) << c.f;
    }
}

TEST(StretchSurfaceRectTest, PaletteSourcesAverageTheLookedUpColours)
{
    CSurfaceBufferMemory src, dst;
    src.Create(SIZE2DI{2, 1}, PIXELFORMAT_P8A8R8G8B8);
    auto sv = View(src);
    sv->GetPixels()[0] = 1;
    sv->GetPixels()[1] = 200;
    // Entries are four bytes in the order blue, green, red, alpha, so entry 1 starts at byte 4 and
    // entry 200 at byte 800. Averaging the indices instead would look up entry 100, which has
    // nothing to do with either colour.
    const std::uint8_t e1[4] = {0, 0, 100, 50}, e200[4] = {0, 0, 200, 250};
    std::memcpy(sv->GetPalette() + 4, e1, 4);
    std::memcpy(sv->GetPalette() + 800, e200, 4);
    dst.Create(SIZE2DI{1, 1}, PIXELFORMAT_A8R8G8B8);
    StretchSurfaceRect(dst, nullptr, src, nullptr);
    EXPECT_EQ(Pixel(dst, 0, 0).r, 150);
    EXPECT_EQ(Pixel(dst, 0, 0).a, 150);
    CSurfaceBufferMemory x = src;
    x.Create(SIZE2DI{2, 1}, PIXELFORMAT_P8X8R8G8B8); // keeps the palette
    SetBytes(x, {1, 200});
    StretchSurfaceRect(dst, nullptr, x, nullptr);
    EXPECT_EQ(Pixel(dst, 0, 0).r, 150);
    // The alpha bytes 50 and 250 are still in the palette, but this format ignores them and the
    // result is opaque.
    EXPECT_EQ(Pixel(dst, 0, 0).a, 255);
}

TEST(StretchSurfaceRectTest, NothingIsWrittenForEmptyRectanglesOrPaletteDestinations)
{
    Noise noise(5);
    CSurfaceBufferMemory src, dst, pal;
    CreateNoisy(src, 6, 6, PIXELFORMAT_A8R8G8B8, noise);
    CreateNoisy(dst, 3, 3, PIXELFORMAT_A8R8G8B8, noise);
    CreateNoisy(pal, 3, 3, PIXELFORMAT_P8X8R8G8B8, noise);
    // Noise makes a stray write visible, which a blank surface could hide. The three calls have an
    // empty source width, an empty target height and a palette target; the first two would
    // otherwise divide by or loop over a zero size.
    const std::vector<std::uint8_t> before = Bytes(dst), palBefore = Bytes(pal);
    const RECT2DI zeroSrc{1, 1, 0, 3}, zeroDst{0, 0, 2, 0};
    StretchSurfaceRect(dst, nullptr, src, &zeroSrc);
    StretchSurfaceRect(dst, &zeroDst, src, nullptr);
    StretchSurfaceRect(pal, nullptr, src, nullptr);
    EXPECT_EQ(Bytes(dst), before);
    EXPECT_EQ(Bytes(pal), palBefore);
}
