/*
 * Checks the size rules of the pixel formats and the memory buffers built on them. The first tests
 * cover bits per pixel, palette sizes and the size cap, then show that Create applies the cap
 * before it changes anything. The rest look at surface memory through views: row layout, spare
 * bytes, palettes, bottom-up order and copies. The last test covers the texture buffer, which
 * hands out a shared empty surface for a level it does not have.
 */
#include "vexa/Graphic/PixelFormat.h"
#include "SurfaceTestUtil.h"
#include "fixtures/TestSupport.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CTextureBufferMemory.h"

#include <gtest/gtest.h>

using namespace Vexa;
using surfacetest::View;

TEST(PixelFormatTest, SizeFunctionsFollowTheFormatTable)
{
    struct Row
    {
        int code, bits, paletteBits, paletteCount;
    };
    // Codes 9 and 10 are the palette formats: 8 bits a pixel and 256 entries of 32 bits. Codes
    // outside the table, such as -1 and 1000, must give 0 for all three sizes.
    const Row rows[] = {{0, 0, 0, 0},     {1, 0, 0, 0},   {2, 32, 0, 0}, {3, 32, 0, 0},  {4, 24, 0, 0},
                        {5, 16, 0, 0},    {6, 16, 0, 0},  {7, 16, 0, 0}, {8, 16, 0, 0},  {9, 8, 32, 256},
                        {10, 8, 32, 256}, {11, 0, 0, 0},  {12, 0, 0, 0}, {13, 4, 0, 0},  {14, 8, 0, 0},
                        {17, 8, 0, 0},    {18, 0, 0, 0},  {19, 0, 0, 0}, {20, 16, 0, 0}, {21, 32, 0, 0},
                        {22, 32, 0, 0},   {23, 32, 0, 0}, {24, 0, 0, 0}, {-1, 0, 0, 0},  {1000, 0, 0, 0}};
    for (const Row& r : rows)
    {
        const auto f = static_cast<PIXELFORMAT>(r.code);
        EXPECT_EQ(GetBitsPerPixel(f), r.bits) << r.code;
        EXPECT_EQ(GetPaletteBits(f), r.paletteBits) << r.code;
        EXPECT_EQ(GetPaletteCount(f), r.paletteCount) << r.code;
    }
}

TEST(PixelFormatTest, SizeCapIsCheckedIn64Bits)
{
    EXPECT_TRUE(IsSurfaceSizeAllowed(0, 0, PIXELFORMAT_A8R8G8B8));
    // 16384 x 4096 x 4 bytes is 268435456, so the cap itself is still allowed and one more row is
    // not.
    EXPECT_TRUE(IsSurfaceSizeAllowed(16384, 4096, PIXELFORMAT_A8R8G8B8)); // exactly 256 MiB
    EXPECT_FALSE(IsSurfaceSizeAllowed(16384, 4097, PIXELFORMAT_A8R8G8B8));
    // At one byte a pixel the largest square also comes to 256 MiB; the palette is not counted.
    EXPECT_TRUE(IsSurfaceSizeAllowed(16384, 16384, PIXELFORMAT_P8X8R8G8B8));
    // A side may not exceed 16384 however few bytes result, even in a format with no bits per
    // pixel.
    EXPECT_FALSE(IsSurfaceSizeAllowed(16385, 1, PIXELFORMAT_R8G8B8));
    EXPECT_FALSE(IsSurfaceSizeAllowed(1, 16385, PIXELFORMAT_NONE));
    EXPECT_FALSE(IsSurfaceSizeAllowed(-1, 10, PIXELFORMAT_R8G8B8));
    EXPECT_FALSE(IsSurfaceSizeAllowed(10, -1, PIXELFORMAT_R8G8B8));
    // In int these wrap to a small positive size.
    EXPECT_FALSE(IsSurfaceSizeAllowed(0x10000, 0x10001, PIXELFORMAT_A8R8G8B8));
    // GetSurfaceBytes applies no cap and returns the full product, 17180131328. In 32 bits it
    // would wrap to 0x40000, which would pass the cap.
    EXPECT_EQ(GetSurfaceBytes(0x10000, 0x10001, PIXELFORMAT_A8R8G8B8), std::int64_t{0x40000} * 0x10001);
}

TEST(PixelFormatTest, CreateRefusesSizesOutsideTheCapAndKeepsTheSurface)
{
    CSurfaceBufferMemory s;
    s.Create(SIZE2DI{2, 2}, PIXELFORMAT_R8G8B8);
    // The sizes fail for different reasons: a negative side, a side over 16384, and 16384 x 16384,
    // whose sides are allowed but which needs 1 GiB at 4 bytes a pixel.
    const SIZE2DI bad[] = {{-1, 4}, {4, -5}, {16385, 1}, {16384, 16384}, {1 << 30, 1 << 30}};
    for (const SIZE2DI& size : bad)
    {
        try
        {
            s.Create(size, PIXELFORMAT_A8R8G8B8);
            ADD_FAILURE() << size.w << "x" << size.h;
        }
        catch (const CException& e)
        {
            EXPECT_EQ(String::ToSJIS(e.GetSourcePath()), ".\\Graphic\\CSurfaceBufferMemory");
            EXPECT_NE(
                String::ToSJIS(e.GetMessage()).find(std::to_string(size.w) + "x" + std::to_string(size.h)),
                std::string::npos);
        }
        // The old size and format show that the refusal comes before the surface is touched.
        EXPECT_EQ(s.GetSize().w, 2);
        EXPECT_EQ(s.GetFormat(), PIXELFORMAT_R8G8B8);
    }
    CTextureBufferMemory t;
    t.Create(SIZE2DI{1, 1}, PIXELFORMAT_R8G8B8);
    EXPECT_THROW(t.Create(SIZE2DI{-3, 3}, PIXELFORMAT_R8G8B8), CException);
    // The level made by the first Create is still there after the refused one.
    EXPECT_EQ(t.GetSurfaceCount(), 1);
}

TEST(SurfaceBufferMemoryTest, NewSurfaceIsEmpty)
{
    CSurfaceBufferMemory s;
    EXPECT_EQ(s.GetSize().w, 0);
    EXPECT_EQ(s.GetSize().h, 0);
    EXPECT_EQ(s.GetFormat(), PIXELFORMAT_NONE);
}

TEST(SurfaceBufferMemoryTest, FormatWithoutPixelsGivesSpareBytesOnly)
{
    for (int code : {0, 1, 12, 99})
    {
        CSurfaceBufferMemory s;
        s.Create(SIZE2DI{5, 3}, static_cast<PIXELFORMAT>(code));
        auto v = View(s);
        EXPECT_EQ(v->GetPitch(), 0);
        EXPECT_EQ(v->GetPalette(), nullptr);
        // The pointer is not null even with a pitch of 0; the check is fatal because the next line
        // writes through it.
        ASSERT_NE(v->GetPixels(), nullptr);
        v->GetPixels()[15] = 1; // the 16 spare bytes exist
        EXPECT_EQ(v->GetWidth(), 5);
    }
}

TEST(SurfaceBufferMemoryTest, RowsArePackedAndZero)
{
    CSurfaceBufferMemory s;
    s.Create(SIZE2DI{3, 2}, PIXELFORMAT_R8G8B8);
    auto v = View(s);
    // Three pixels of 3 bytes make 9; rows are not padded to a multiple of 4.
    EXPECT_EQ(v->GetPitch(), 9);
    EXPECT_EQ(v->GetLinePointer(1) - v->GetPixels(), 9);
    EXPECT_EQ(v->GetPalette(), nullptr);
    for (int i = 0; i < 34; ++i) // 18 bytes of pixels and 16 spare
        EXPECT_EQ(v->GetPixels()[i], 0) << i;
}

TEST(SurfaceBufferMemoryTest, PaletteFormatsGetAPaletteThatSurvivesRecreation)
{
    CSurfaceBufferMemory s;
    s.Create(SIZE2DI{4, 4}, PIXELFORMAT_P8X8R8G8B8);
    auto v = View(s);
    ASSERT_NE(v->GetPalette(), nullptr);
    // The palette is 256 x 4 = 1024 bytes, so with the spare bytes 1039 is the last valid index.
    v->GetPalette()[1039] = 0; // 1024 bytes and 16 spare
    v->GetPalette()[28] = 0x55;
    v->GetPixels()[3] = 7;
    // Going from one palette format to another clears the pixels but keeps the palette bytes. A
    // new view is taken after each Create to see the new layout.
    s.Create(SIZE2DI{2, 2}, PIXELFORMAT_P8A8R8G8B8);
    v = View(s);
    EXPECT_EQ(v->GetPalette()[28], 0x55);
    EXPECT_EQ(v->GetPixels()[3], 0);
    EXPECT_EQ(v->GetPitch(), 2);
    // A format without a palette gives a null pointer, although the surface had a palette before.
    s.Create(SIZE2DI{2, 2}, PIXELFORMAT_A8R8G8B8);
    EXPECT_EQ(View(s)->GetPalette(), nullptr);
}

TEST(SurfaceBufferMemoryTest, ReverseViewReadsRowsFromTheBottom)
{
    CSurfaceBufferMemory s;
    s.Create(SIZE2DI{1, 4}, PIXELFORMAT_A8R8G8B8);
    s.SetBottomUp(true);
    auto v = View(s);
    // With four rows of 4 bytes, row 0 is the last in memory, at 3 x 4 = 12.
    EXPECT_EQ(v->GetLinePointer(0), v->GetPixels() + 12);
    EXPECT_EQ(v->GetLinePointer(3), v->GetPixels());
    // Create also resets the row order, so a caller that wants bottom-up rows must set it again
    // afterwards.
    s.Create(SIZE2DI{1, 4}, PIXELFORMAT_A8R8G8B8);
    EXPECT_FALSE(s.IsBottomUp());
    auto n = View(s);
    EXPECT_EQ(n->GetLinePointer(1), n->GetPixels() + 4);
}

TEST(SurfaceBufferMemoryTest, CopiesOwnTheirPixels)
{
    CSurfaceBufferMemory a;
    a.Create(SIZE2DI{2, 1}, PIXELFORMAT_P8X8R8G8B8);
    View(a)->GetPixels()[0] = 9;
    View(a)->GetPalette()[0] = 4;
    CSurfaceBufferMemory b = a;
    // Each View call looks at the same memory of a, so these writes would show in b if the copy
    // shared pixels or palette.
    View(a)->GetPixels()[0] = 1;
    View(a)->GetPalette()[0] = 1;
    EXPECT_EQ(View(b)->GetPixels()[0], 9);
    EXPECT_EQ(View(b)->GetPalette()[0], 4);
}

TEST(TextureBufferMemoryTest, LevelsAndTheSharedEmptySurface)
{
    CTextureBufferMemory t;
    EXPECT_EQ(t.GetSurfaceCount(), 0);
    EXPECT_EQ(t.GetSize().w, 0);
    EXPECT_EQ(t.GetFormat(), PIXELFORMAT_NONE);
    // A texture with no levels still returns a usable surface, not null.
    ISurfaceBuffer* empty = t.GetSurface(0);
    EXPECT_EQ(empty->GetFormat(), PIXELFORMAT_NONE);

    t.Create(SIZE2DI{6, 5}, PIXELFORMAT_R5G6B5);
    EXPECT_EQ(t.GetSurfaceCount(), 1);
    EXPECT_EQ(t.GetSize().w, 6);
    EXPECT_EQ(t.GetSize().h, 5);
    EXPECT_EQ(t.GetFormat(), PIXELFORMAT_R5G6B5);
    EXPECT_NE(t.GetSurface(0), empty);
    // Indexes past the last level and negative ones give the same empty surface, and other texture
    // buffers return that very object, so it can be recognised by its address.
    for (int i : {1, 5, -1})
    {
        EXPECT_EQ(t.GetSurface(i), empty) << i;
        EXPECT_EQ(t.GetSurface(i)->GetSize().w, 0);
    }
    CTextureBufferMemory other;
    EXPECT_EQ(other.GetSurface(3), empty);

    // The texture passes the row order on to its level 0 surface.
    t.SetBottomUp(true);
    EXPECT_TRUE(t.GetSurface(0)->IsBottomUp());
    t.SetBottomUp(false);
    EXPECT_FALSE(t.GetSurface(0)->IsBottomUp());
}
