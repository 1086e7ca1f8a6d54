/*
 * Checks ConvertSurfaceRect against hand-computed bytes and against the slow reference copy. There
 * are two paths to cover, one for rectangles of equal size and one that picks nearest pixels when
 * the sizes differ, so most conversions are run through both. The small helpers build surfaces of
 * a pixel or a row and return what arrived. Further tests fix the sampling positions, the
 * clipping, the inputs that must change nothing, and the order of locks.
 */
#include "ConvertReference.h"
#include "SurfaceTestUtil.h"
#include "vexa/Graphic/ConvertSurfaceRect.h"

#include <gtest/gtest.h>

using namespace Vexa;
using namespace surfacetest;

namespace
{
// Which source column each destination column of a one-row copy took: the source row holds
// A8R8G8B8 pixels whose blue byte is the column number.
std::vector<int> SampledColumns(int srcW, int dstW, int srcX = 0)
{
    CSurfaceBufferMemory src, dst;
    src.Create(SIZE2DI{srcW, 1}, PIXELFORMAT_A8R8G8B8);
    dst.Create(SIZE2DI{dstW, 1}, PIXELFORMAT_A8R8G8B8);
    auto sv = View(src);
    // The blue byte comes first in a pixel. One byte holds the column number, so the source must
    // be at most 256 wide.
    for (int x = 0; x < srcW; ++x)
        sv->GetPixels()[4 * x] = static_cast<std::uint8_t>(x);
    // The rectangle runs from srcX to the end of the row, and the numbers returned still count
    // from the start of the surface.
    const RECT2DI sr{srcX, 0, srcW - srcX, 1};
    ConvertSurfaceRect(nullptr, dst, src, &sr);
    std::vector<int> columns;
    for (int x = 0; x < dstW; ++x)
        columns.push_back(View(dst)->GetPixels()[4 * x]);
    return columns;
}

// One source pixel into one destination pixel over `before`, through the given copy; returns the
// destination's bytes.
using Copy = void (*)(CSurfaceBufferMemory& dst, CSurfaceBufferMemory& src);
// The bytes in `before` matter for destinations that are not written: they must come back
// unchanged.
std::vector<std::uint8_t> OnePixel(Copy copy, PIXELFORMAT sf, std::vector<std::uint8_t> srcBytes, PIXELFORMAT df,
                                   std::vector<std::uint8_t> before, const std::vector<std::uint8_t>& palette = {})
{
    CSurfaceBufferMemory src, dst;
    src.Create(SIZE2DI{1, 1}, sf);
    dst.Create(SIZE2DI{1, 1}, df);
    SetBytes(src, srcBytes);
    SetBytes(dst, before);
    // Applies to palette sources when the caller gave a palette; other formats have no palette to
    // fill.
    if (auto sv = View(src); sv->GetPalette() && !palette.empty())
        std::memcpy(sv->GetPalette(), palette.data(), palette.size());
    copy(dst, src);
    return Bytes(dst);
}

void EqualCopy(CSurfaceBufferMemory& dst, CSurfaceBufferMemory& src)
{
    ConvertSurfaceRect(nullptr, dst, src, nullptr);
}

// The nearest-pixel family over a 1 x 1 rectangle: 2 x 2 source shrunk to 1 x 1 takes pixel (0, 0).
void NearestCopy(CSurfaceBufferMemory& dst, CSurfaceBufferMemory& src)
{
    CSurfaceBufferMemory big;
    // The size has to differ from the 1 x 1 destination, or the equal-size path would be taken.
    big.Create(SIZE2DI{2, 2}, src.GetFormat());
    auto bv = View(big);
    auto sv = View(src);
    // Row 0 of the larger surface receives the one source pixel at column 0, and that is the pixel
    // sampled: (0 * step + 0x7FFF) >> 16 is 0.
    std::memcpy(bv->GetPixels(), sv->GetPixels(), static_cast<std::size_t>(sv->GetPitch()));
    // 1024 bytes are 256 entries of 4 bytes.
    if (sv->GetPalette())
        std::memcpy(bv->GetPalette(), sv->GetPalette(), 1024);
    ConvertSurfaceRect(nullptr, dst, big, nullptr);
}

void ReferenceCopy(CSurfaceBufferMemory& dst, CSurfaceBufferMemory& src)
{
    ReferenceConvert(RECT2DI{0, 0, 1, 1}, dst, src, RECT2DI{0, 0, 1, 1});
}
} // namespace

TEST(ConvertSurfaceRectTest, HandValuesHoldForTheReferenceAndBothFamilies)
{
    std::vector<std::uint8_t> palette(1024, 0);
    // Entry 7 starts at byte 4 * 7 = 28; its fourth byte, 4, tells the format with alpha from the
    // one without.
    palette[28] = 1, palette[29] = 2, palette[30] = 3, palette[31] = 4; // entry 7
    struct Case
    {
        PIXELFORMAT sf;
        std::vector<std::uint8_t> src;
        PIXELFORMAT df;
        std::vector<std::uint8_t> before, expected;
    };
    // Bytes are blue 0x56, green 0x34, red 0x12, alpha 0x80. Narrowing keeps the high bits: as
    // A4R4G4B4 this is 0x8135, stored low byte first as 0x35, 0x81. As R5G6B5 it is red 2, green
    // 0x0D, blue 0x0A, or 0x11AA.
    const std::vector<std::uint8_t> argb = {0x56, 0x34, 0x12, 0x80};
    const Case cases[] = {
        {PIXELFORMAT_A8R8G8B8, argb, PIXELFORMAT_A4R4G4B4, {0, 0}, {0x35, 0x81}},
        {PIXELFORMAT_A8R8G8B8, argb, PIXELFORMAT_R5G6B5, {0, 0}, {0xAA, 0x11}},
        {PIXELFORMAT_A8R8G8B8, argb, PIXELFORMAT_A1R5G5B5, {0, 0}, {0xCA, 0x88}},
        {PIXELFORMAT_A8R8G8B8, argb, PIXELFORMAT_X8R8G8B8, {0, 0, 0, 0}, {0x56, 0x34, 0x12, 0xFF}},
        {PIXELFORMAT_X8R8G8B8, {1, 2, 3, 4}, PIXELFORMAT_X8R8G8B8, {0, 0, 0, 0}, {1, 2, 3, 4}},
        {PIXELFORMAT_X8R8G8B8, {1, 2, 3, 4}, PIXELFORMAT_A8R8G8B8, {0, 0, 0, 0}, {1, 2, 3, 255}},
        {PIXELFORMAT_R8G8B8, {1, 2, 3}, PIXELFORMAT_A4R4G4B4, {0, 0}, {0x00, 0xF0}},
        {PIXELFORMAT_X1R5G5B5, {0xFF, 0x7F}, PIXELFORMAT_A1R5G5B5, {0, 0}, {0xFF, 0xFF}},
        {PIXELFORMAT_A1R5G5B5, {0xFF, 0x7F}, PIXELFORMAT_X1R5G5B5, {0x00, 0x80}, {0xFF, 0xFF}},
        {PIXELFORMAT_X1R5G5B5, {0x00, 0x80}, PIXELFORMAT_X1R5G5B5, {0, 0}, {0x00, 0x80}},
        {PIXELFORMAT_R5G6B5, {0x00, 0x00}, PIXELFORMAT_A4R4G4B4, {0, 0}, {0x00, 0xF0}},
        // 4-bit channels widen: r4 0xF -> r5 31, g4 0x8 -> g6 0x22, b4 0x1 -> b5 0x02.
        {PIXELFORMAT_A4R4G4B4, {0x81, 0x0F}, PIXELFORMAT_R5G6B5, {0, 0}, {0x42, 0xFC}},
        {PIXELFORMAT_A4R4G4B4, {0x00, 0x70}, PIXELFORMAT_A1R5G5B5, {0, 0}, {0x00, 0x00}},
        {PIXELFORMAT_A4R4G4B4, {0x00, 0x80}, PIXELFORMAT_A1R5G5B5, {0, 0}, {0x00, 0x80}},
        {PIXELFORMAT_A1R5G5B5, {0x00, 0x80}, PIXELFORMAT_A4R4G4B4, {0, 0}, {0x00, 0xF0}},
        // Green 6 -> 5 bits drops the low bit: g6 0x3F -> g5 0x1F; g5 0x10 -> g6 0x21.
        {PIXELFORMAT_R5G6B5, {0xE0, 0x07}, PIXELFORMAT_X1R5G5B5, {0, 0}, {0xE0, 0x03}},
        {PIXELFORMAT_X1R5G5B5, {0x00, 0x02}, PIXELFORMAT_R5G6B5, {0, 0}, {0x20, 0x04}},
        {PIXELFORMAT_P8X8R8G8B8, {7}, PIXELFORMAT_A8R8G8B8, {0, 0, 0, 0}, {1, 2, 3, 255}},
        {PIXELFORMAT_P8A8R8G8B8, {7}, PIXELFORMAT_A8R8G8B8, {0, 0, 0, 0}, {1, 2, 3, 4}},
        {PIXELFORMAT_A8R8G8B8, argb, PIXELFORMAT_P8A8R8G8B8, {9}, {9}},
        {PIXELFORMAT_P8X8R8G8B8, {7}, PIXELFORMAT_P8X8R8G8B8, {9}, {9}},
    };
    // The reference goes through the same table, so an error in it shows here and not as a false
    // mismatch in the format pair test.
    for (Copy copy : {&ReferenceCopy, &EqualCopy, &NearestCopy})
    {
        for (const Case& c : cases)
        {
            std::vector<std::uint8_t> expected = c.expected;
            EXPECT_EQ(OnePixel(copy, c.sf, c.src, c.df, c.before, palette), expected) << c.sf << " -> " << c.df;
        }
    }
}

// Every ordered pair of formats 2 to 10 in both families, at widths 1 to 17 (so that the eight-pixel
// loop and its remainder both run), with offset rectangles and bottom-up views, against the reference.
TEST(ConvertSurfaceRectTest, EveryFormatPairMatchesTheReference)
{
    Noise noise(12345);
    enum Family
    {
        Equal,
        Shrink,
        Enlarge
    };
    for (int sf = 2; sf <= 10; ++sf)
    {
        for (int df = 2; df <= 10; ++df)
        {
            for (Family family : {Equal, Shrink, Enlarge})
            {
                for (int w = 1; w <= 17; ++w)
                {
                    const int h = 3;
                    // Shrinking reads 2w + 1 columns and 7 rows. Enlarging reads a third of the
                    // width, at least 1, and a single row, so even at width 1 the heights differ
                    // and the scaling path runs.
                    const int sw = family == Equal ? w : family == Shrink ? 2 * w + 1 : std::max(1, w / 3);
                    const int sh = family == Equal ? h : family == Shrink ? 7 : 1;
                    CSurfaceBufferMemory src, dst;
                    // The surfaces are larger than the rectangles and filled with noise. Since all
                    // bytes are compared at the end, a write outside the destination rectangle is
                    // caught as well.
                    CreateNoisy(src, sw + 3, sh + 2, static_cast<PIXELFORMAT>(sf), noise);
                    CreateNoisy(dst, w + 4, h + 3, static_cast<PIXELFORMAT>(df), noise);
                    // The two conditions give all four combinations of row order: width 1 flips
                    // the source, 2 neither, 3 both and 6 the destination.
                    src.SetBottomUp(w % 2 == 1);
                    dst.SetBottomUp(w % 3 == 0);
                    // Taken after the noise and the row order are set and before either
                    // conversion, so both results start from the same content.
                    CSurfaceBufferMemory expected = dst;
                    const RECT2DI sr{2, 1, sw, sh}, dr{1, 2, w, h};
                    ReferenceConvert(dr, expected, src, sr);
                    ConvertSurfaceRect(&dr, dst, src, &sr);
                    ASSERT_EQ(Bytes(dst), Bytes(expected))
                        << "source " << sf << " destination " << df << " family " << family << " width " << w;
                }
            }
        }
    }
}

TEST(ConvertSurfaceRectTest, NullRectanglesCopyWholeSurfaces)
{
    Noise noise(7);
    CSurfaceBufferMemory src, dst;
    CreateNoisy(src, 5, 4, PIXELFORMAT_R8G8B8, noise);
    dst.Create(SIZE2DI{5, 4}, PIXELFORMAT_R8G8B8);
    ConvertSurfaceRect(nullptr, dst, src, nullptr);
    EXPECT_EQ(Bytes(dst), Bytes(src));
}

TEST(ConvertSurfaceRectTest, NearestPixelSamplesTheWorkedPositions)
{
    // The step is 2, so column 1 takes (131072 + 32767) >> 16 = 2.
    EXPECT_EQ(SampledColumns(4, 2), (std::vector<int>{0, 2}));
    // With a step of one half, column 1 gives (32768 + 32767) >> 16 = 0. A bias of 0x8000 would
    // make it 1, so this case pins the rounding of halves.
    EXPECT_EQ(SampledColumns(2, 4), (std::vector<int>{0, 0, 1, 1}));
    // Five source columns go into four: offsets 1.25, 2.5 and 3.75 become 1, 2 and 4, and the
    // start at 3 is added.
    EXPECT_EQ(SampledColumns(8, 4, 3), (std::vector<int>{3, 4, 5, 7})); // step 1.25
    // Enlarging more than twice repeats the last column instead of reading past it.
    EXPECT_EQ(SampledColumns(1, 3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(SampledColumns(2, 7), (std::vector<int>{0, 0, 1, 1, 1, 1, 1}));
}

TEST(ConvertSurfaceRectTest, NearestPixelSamplesRowsLikeColumns)
{
    CSurfaceBufferMemory src, dst;
    src.Create(SIZE2DI{1, 4}, PIXELFORMAT_R8G8B8);
    dst.Create(SIZE2DI{1, 2}, PIXELFORMAT_R8G8B8);
    auto sv = View(src);
    for (int y = 0; y < 4; ++y)
        sv->GetLinePointer(y)[0] = static_cast<std::uint8_t>(10 + y);
    ConvertSurfaceRect(nullptr, dst, src, nullptr);
    EXPECT_EQ(View(dst)->GetLinePointer(0)[0], 10);
    EXPECT_EQ(View(dst)->GetLinePointer(1)[0], 12);
    CSurfaceBufferMemory tall;
    tall.Create(SIZE2DI{1, 5}, PIXELFORMAT_R8G8B8);
    ConvertSurfaceRect(nullptr, tall, dst, nullptr);
    // Two rows into five gives a step of 0.4: rows 0, 0.4, 0.8, 1.2 and 1.6 pick 0, 0, 1, 1 and 2,
    // the last cut to 1. The zeros are the green and red bytes that were not set.
    EXPECT_EQ(Bytes(tall), (std::vector<std::uint8_t>{10, 0, 0, 10, 0, 0, 12, 0, 0, 12, 0, 0, 12, 0, 0}));
}

TEST(ConvertSurfaceRectTest, UnsupportedDestinationsAndEmptyRectanglesChangeNothing)
{
    Noise noise(99);
    CSurfaceBufferMemory src;
    CreateNoisy(src, 4, 4, PIXELFORMAT_A8R8G8B8, noise);
    for (PIXELFORMAT df : {PIXELFORMAT_P8X8R8G8B8, PIXELFORMAT_P8A8R8G8B8, PIXELFORMAT_DXT1, PIXELFORMAT_DXT5,
                           PIXELFORMAT_D16, PIXELFORMAT_D24S8, PIXELFORMAT_NONE})
    {
        // Size 4 equals the source and takes the equal-size path; size 2 takes the scaling one.
        for (int size : {4, 2})
        {
            CSurfaceBufferMemory dst;
            CreateNoisy(dst, size, size, df, noise);
            const std::vector<std::uint8_t> before = Bytes(dst);
            ConvertSurfaceRect(nullptr, dst, src, nullptr);
            EXPECT_EQ(Bytes(dst), before) << df;
        }
    }
    CSurfaceBufferMemory dst;
    CreateNoisy(dst, 4, 4, PIXELFORMAT_A8R8G8B8, noise);
    const std::vector<std::uint8_t> before = Bytes(dst);
    // Zero width, zero height and negative width. Each is tried as the destination rectangle and
    // then as the source one.
    const RECT2DI empties[] = {{0, 0, 0, 4}, {0, 0, 4, 0}, {1, 1, -2, 2}};
    for (const RECT2DI& r : empties)
    {
        ConvertSurfaceRect(&r, dst, src, nullptr);
        ConvertSurfaceRect(nullptr, dst, src, &r);
        EXPECT_EQ(Bytes(dst), before);
    }
    // Sources without pixels of their own to read.
    for (PIXELFORMAT sf : {PIXELFORMAT_DXT1, PIXELFORMAT_D32, PIXELFORMAT_NONE})
    {
        CSurfaceBufferMemory odd;
        CreateNoisy(odd, 4, 4, sf, noise);
        ConvertSurfaceRect(nullptr, dst, odd, nullptr);
        // The bytes in `before` still apply because the empty rectangles above changed nothing.
        EXPECT_EQ(Bytes(dst), before) << sf;
    }
}

TEST(ConvertSurfaceRectTest, RectanglesAreCutToTheirSurfaces)
{
    CSurfaceBufferMemory src, dst;
    src.Create(SIZE2DI{4, 4}, PIXELFORMAT_A8R8G8B8);
    dst.Create(SIZE2DI{3, 3}, PIXELFORMAT_A8R8G8B8);
    auto sv = View(src);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            sv->GetLinePointer(y)[4 * x] = static_cast<std::uint8_t>(16 * y + x);
    // Equal size, reaching past both surfaces: the overlap is copied pixel for pixel.
    const RECT2DI sr{1, 1, 4, 4}, dr{-1, 0, 4, 4};
    ConvertSurfaceRect(&dr, dst, src, &sr);
    auto dv = View(dst);
    EXPECT_EQ(dv->GetLinePointer(0)[0], 16 * 1 + 2);
    EXPECT_EQ(dv->GetLinePointer(0)[4], 16 * 1 + 3);
    EXPECT_EQ(dv->GetLinePointer(2)[4], 16 * 3 + 3);
    EXPECT_EQ(dv->GetLinePointer(0)[8], 0);
    // Scaling with a source reaching past the surface samples only what is inside.
    const RECT2DI wide{2, 2, 100, 100};
    ConvertSurfaceRect(nullptr, dst, src, &wide);
    EXPECT_EQ(dv->GetLinePointer(0)[0], 16 * 2 + 2);
    EXPECT_EQ(dv->GetLinePointer(2)[8], 16 * 3 + 3);
}

TEST(ConvertSurfaceRectTest, BothSurfacesAreUnlockedInOrder)
{
    // Forwards to a real surface and notes the locking calls in a log shared by both surfaces, so
    // their relative order can be read.
    struct Recorder : ISurfaceBuffer
    {
        CSurfaceBufferMemory inner;
        std::string name;
        std::string* log;
        SIZE2DI GetSize() override { return inner.GetSize(); }
        PIXELFORMAT GetFormat() override { return inner.GetFormat(); }
        void Lock(boost::shared_ptr<ISurfaceBufferInfo>& info) override
        {
            *log += "lock " + name + ";";
            inner.Lock(info);
        }
        void Unlock() override { *log += "unlock " + name + ";"; }
    };
    std::string log;
    Recorder src, dst;
    src.name = "src", dst.name = "dst";
    src.log = dst.log = &log;
    src.inner.Create(SIZE2DI{2, 2}, PIXELFORMAT_R8G8B8);
    // A palette destination is not written, which shows that the unlocks also happen when nothing
    // is copied. They run in the reverse order of the locks.
    dst.inner.Create(SIZE2DI{2, 2}, PIXELFORMAT_P8X8R8G8B8);
    ConvertSurfaceRect(nullptr, dst, src, nullptr);
    EXPECT_EQ(log, "lock src;lock dst;unlock dst;unlock src;");
}
