/*
 * Checks how glyphs are drawn into a DIB and reduced to the alpha of a cell. Several tests hand
 * the driver a source that draws a computable pattern and records what it was asked for, so both
 * the request and each resulting pixel can be predicted. The pictures come back through a helper
 * that locks the surface, copies its pixels and unlocks it. Other tests use the driver's own
 * source with installed fonts, the DIB surface alone, or the whole-cell reduction against the
 * per-pixel one.
 */
#include "vexa/Graphic/Core/Driver/Windows/CFontDriverWindows.h"

#include "fixtures/TestSupport.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/Core/Driver/Windows/CSurfaceDIB.h"
#include "vexa/Graphic/PixelAccess.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

using namespace Vexa;

namespace
{
// A glyph source of known shapes: in the 4 x 4 block (bx, by) it covers the first Count(bx, by) pixels
// in row order, so the expected coverage of every result pixel is known.
struct PatternSource : platform::gdi::IGlyphSource
{
    // The fields below keep only the latest drawing, so a test that reads them rasterises a single
    // glyph per source; the count shows whether the source was reached at all.
    int calls = 0;
    platform::gdi::LogicalFont font;
    std::string bytes;
    int dibWidth = 0, dibHeight = 0, dibPitch = 0;

    // The modulus 17 gives 0 to 16, from an empty block to a full one. Block (1, 1) gives 8: its
    // first two rows are covered, and the reduced pixel must have alpha 8 * 255 / 16 = 127.
    static int Count(int bx, int by) { return (bx * 5 + by * 3) % 17; }

    void DrawCharacter(const platform::gdi::LogicalFont& f, const std::string& sjis, platform::gdi::Dib& dib,
                       std::uint32_t colour) override
    {
        ++calls;
        font = f;
        bytes = sjis;
        dibWidth = dib.width;
        dibHeight = dib.height;
        dibPitch = dib.pitch;
        for (int y = 0; y < dib.height; ++y)
        {
            for (int x = 0; x < dib.width; ++x)
            {
                // The left side numbers the block's pixels 0 to 15, so a count of 16 covers them
                // all and 0 none. Uncovered pixels are not written, so the expected zeros rely on
                // the DIB arriving cleared.
                if ((y % 4) * 4 + x % 4 < Count(x / 4, y / 4))
                    dib.Row(y)[x] = colour;
            }
        }
    }
};

struct Picture
{
    SIZE2DI size{};
    PIXELFORMAT format = PIXELFORMAT_NONE;
    std::vector<COLOR_A8R8G8B8> pixels;
    // Pixels lie row after row without padding, so in a picture 12 wide (3, 2) is index 27. There
    // is no range check: x and y must lie inside the size.
    COLOR_A8R8G8B8 At(int x, int y) const { return pixels[static_cast<std::size_t>(y * size.w + x)]; }
};

// The pixels are copied because callers pass the surface of a temporary pointer, which may be gone
// after the call; the picture stays readable after the unlock.
Picture Read(CSurfaceBufferMemory& surface)
{
    Picture p;
    p.size = surface.GetSize();
    p.format = surface.GetFormat();
    boost::shared_ptr<ISurfaceBufferInfo> view;
    surface.Lock(view);
    for (int y = 0; y < p.size.h; ++y)
    {
        for (int x = 0; x < p.size.w; ++x)
        {
            COLOR_A8R8G8B8 c{};
            ReadPixelARGB(*view, x, y, c);
            p.pixels.push_back(c);
        }
    }
    surface.Unlock();
    return p;
}
} // namespace

TEST(CFontDriverWindowsTest, FontsHoldTheirValuesAndDefaultFacesAreTheWindowsOnes)
{
    CFontDriverWindows driver(boost::make_shared<PatternSource>());
    const auto font = driver.CreateFont(Mstr("任意の書体"), 12, 24, true, false, true);
    EXPECT_EQ(font->GetName(), Mstr("任意の書体"));
    EXPECT_EQ(font->GetSize().w, 12);
    EXPECT_EQ(font->GetSize().h, 24);
    EXPECT_TRUE(font->IsAntiAlias());
    EXPECT_FALSE(font->IsBold());
    EXPECT_TRUE(font->IsItalic());

    EXPECT_EQ(driver.GetDefaultFontCount(), 2);
    EXPECT_EQ(vexatest::ToHex(String::ToSJIS(driver.GetDefaultFontName(0))),
              "82 6C 82 72 20 83 53 83 56 83 62 83 4E");
    EXPECT_EQ(vexatest::ToHex(String::ToSJIS(driver.GetDefaultFontName(1))), "82 6C 82 72 20 96 BE 92 A9");
    // An index just past the last face and a negative one both give an empty name instead of an
    // exception.
    EXPECT_TRUE(driver.GetDefaultFontName(2).empty());
    EXPECT_TRUE(driver.GetDefaultFontName(-1).empty());
    const auto mincho = driver.CreateDefaultFont(1, 8, 16, false, true, false);
    EXPECT_EQ(mincho->GetName(), driver.GetDefaultFontName(1));
    EXPECT_FALSE(mincho->IsAntiAlias());
    EXPECT_TRUE(mincho->IsBold());
}

TEST(CFontDriverWindowsTest, AntialiasedGlyphsAreDrawnFourTimesLargerAndReducedToSixteenLevels)
{
    struct Case
    {
        unsigned code;
        const char* bytes;
        int width;
    };
    // A two-byte code takes a cell twice as wide as a one-byte code of the same font, hence 24
    // against 12.
    for (const Case c : {Case{0x41, "41", 12}, Case{0x82A0, "82 A0", 24}})
    {
        auto source = boost::make_shared<PatternSource>();
        CFontDriverWindows driver(source);
        const auto font = driver.CreateFont(Mstr("ＭＳ ゴシック"), 12, 24, true, true, false);
        const Picture p = Read(*driver.Rasterize(font, c.code));

        EXPECT_EQ(source->calls, 1);
        EXPECT_EQ(vexatest::ToHex(source->bytes), c.bytes);
        EXPECT_EQ(source->dibWidth, c.width * 4);
        EXPECT_EQ(source->dibHeight, 96);
        // The font asked for is 48 wide for both codes, although the DIB of the two-byte one is 96
        // wide: the font's width is that of a single-byte character, and only the DIB doubles.
        EXPECT_EQ(source->font.width, 48);
        EXPECT_EQ(source->font.height, 96);
        EXPECT_EQ(source->font.weight, 700);
        EXPECT_FALSE(source->font.italic);
        EXPECT_EQ(source->font.face, Sjis("ＭＳ ゴシック"));

        ASSERT_EQ(p.size.w, c.width);
        ASSERT_EQ(p.size.h, 24);
        EXPECT_EQ(p.format, PIXELFORMAT_A8R8G8B8);
        std::set<int> levels;
        for (int y = 0; y < 24; ++y)
        {
            for (int x = 0; x < c.width; ++x)
            {
                const COLOR_A8R8G8B8 px = p.At(x, y);
                // Each result pixel stands for one 4 x 4 block, so its coordinates are the
                // block's. The division rounds down: 1 covered pixel gives 15, 15 give 239 and 16
                // give 255.
                EXPECT_EQ(px.a, PatternSource::Count(x, y) * 255 / 16) << x << "," << y;
                EXPECT_EQ(px.r | px.g | px.b, 0);
                levels.insert(px.a);
            }
        }
        // Zero to sixteen covered pixels make 17 levels. Column 0 alone reaches them all, because
        // y * 3 modulo 17 takes every value within 17 rows.
        EXPECT_EQ(levels.size(), 17u); // 0, 15, 31, ... 255
        EXPECT_TRUE(levels.count(255) && levels.count(127) && levels.count(15));
    }
}

TEST(CFontDriverWindowsTest, GlyphsWithoutAntialiasingAreEitherOpaqueOrTransparent)
{
    auto source = boost::make_shared<PatternSource>();
    CFontDriverWindows driver(source);
    const auto font = driver.CreateFont(Mstr("ＭＳ 明朝"), 8, 16, false, false, true);
    const Picture p = Read(*driver.Rasterize(font, 0x889F));
    EXPECT_EQ(source->dibWidth, 16);
    EXPECT_EQ(source->dibHeight, 16);
    EXPECT_EQ(source->font.width, 8);
    EXPECT_EQ(source->font.weight, 400);
    EXPECT_TRUE(source->font.italic);
    ASSERT_EQ(p.size.w, 16);
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            // Without enlargement a result pixel is one DIB pixel, so the block is found by
            // dividing by 4 here. Block (1, 0) has count 5: pixel (4, 1) is number 4 and opaque,
            // while (5, 1) is number 5 and transparent.
            const bool covered = (y % 4) * 4 + x % 4 < PatternSource::Count(x / 4, y / 4);
            EXPECT_EQ(p.At(x, y).a, covered ? 255 : 0);
            EXPECT_EQ(p.At(x, y).r | p.At(x, y).g | p.At(x, y).b, 0);
        }
    }
}

TEST(CFontDriverWindowsTest, CodesThatAreNoShiftJisCharacterGiveABlankCell)
{
    // The list mixes control codes, single bytes that are no character, pairs with a bad lead or
    // trail byte, and values above 16 bits. 0x10041 would turn into the letter 0x41 if the upper
    // bits were dropped.
    for (const unsigned code : {0x0Au, 0x09u, 0x00u, 0x7Fu, 0x80u, 0xA0u, 0xFFu, 0x8200u, 0x4142u,
                                0x80000000u, 0x80000005u, 0x10041u})
    {
        auto source = boost::make_shared<PatternSource>();
        CFontDriverWindows driver(source);
        const Picture p = Read(
            *driver.Rasterize(driver.CreateFont(Mstr("ＭＳ ゴシック"), 10, 20, true, false, false), code));
        EXPECT_EQ(source->calls, 0) << std::hex << code;
        // A blank cell still keeps the width its code calls for: anything from 256 up counts as
        // double width, even when it is no character.
        EXPECT_EQ(p.size.w, code >= 256 ? 20 : 10);
        EXPECT_EQ(p.size.h, 20);
        for (const auto& px : p.pixels)
            EXPECT_EQ(px.a, 0);
    }
}

TEST(CSurfaceDIBTest, RowsArePaddedWhileTheSizeIsTheRequestedOne)
{
    CSurfaceDIB dib;
    dib.Create(13, 10);
    EXPECT_EQ(dib.GetSize().w, 13);
    EXPECT_EQ(dib.GetSize().h, 10);
    EXPECT_EQ(dib.GetFormat(), PIXELFORMAT_A8R8G8B8);
    boost::shared_ptr<ISurfaceBufferInfo> view;
    dib.Lock(view);
    // Thirteen pixels of 4 bytes need 52 bytes, and the row is padded to 64. Code walking the rows
    // must therefore step by the pitch, not by width times 4.
    EXPECT_EQ(view->GetPitch(), 64);
    EXPECT_EQ(view->GetLinePointer(1) - view->GetLinePointer(0), 64);
    EXPECT_EQ(view->GetWidth(), 13);
    EXPECT_EQ(view->GetFormat(), PIXELFORMAT_A8R8G8B8);
    dib.Unlock();

    CSurfaceDIB huge;
    try
    {
        // This asks for 2^40 pixels, or 2^42 bytes, a size that wraps to 0 in 32-bit arithmetic.
        // The failure has to arrive as a CException; a call that returns normally ends in FAIL.
        huge.Create(1 << 20, 1 << 20);
        FAIL();
    }
    catch (const CException& e)
    {
        EXPECT_EQ(e.GetMessage(), Mstr("DIB確保に失敗"));
        EXPECT_EQ(e.GetLine(), 126);
    }
}

TEST(CFontDriverWindowsTest, TheInstalledJapaneseFontGivesCoverageInSixteenthsAndEmptySpaces)
{
    CFontDriverWindows driver;
    const auto font = driver.CreateDefaultFont(0, 12, 24, true, false, false);
    const Picture space = Read(*driver.Rasterize(font, 0x20));
    EXPECT_EQ(space.size.w, 12);
    for (const auto& px : space.pixels)
        EXPECT_EQ(px.a, 0);

    // Installed outlines have no shape known in advance, so the test checks only that each alpha
    // is one of the 17 values n * 255 / 16, not which one.
    std::set<int> sixteenths;
    for (int n = 0; n <= 16; ++n)
        sixteenths.insert(n * 255 / 16);
    for (const unsigned code : {0x41u, 0x82A0u, 0x8ABFu})
    {
        const Picture p = Read(*driver.Rasterize(font, code));
        int full = 0, partial = 0;
        for (const auto& px : p.pixels)
        {
            EXPECT_TRUE(sixteenths.count(px.a)) << int(px.a);
            EXPECT_EQ(px.r | px.g | px.b, 0);
            full += px.a == 255;
            partial += px.a != 0 && px.a != 255;
        }
        // The low bounds only demand some solid and some edge pixels, so they hold without fixing
        // the exact glyph shape.
        EXPECT_GT(full, 5) << std::hex << code;
        EXPECT_GT(partial, 5) << std::hex << code;
    }
    const auto sharp = driver.CreateDefaultFont(0, 12, 24, false, false, false);
    int covered = 0;
    // The loop runs over a member of a temporary Picture; binding the range to that member keeps
    // the whole Picture alive until the loop ends.
    for (const auto& px : Read(*driver.Rasterize(sharp, 0x82A0)).pixels)
    {
        EXPECT_TRUE(px.a == 0 || px.a == 255);
        covered += px.a == 255;
    }
    EXPECT_GT(covered, 20);
}

// The whole-cell reduction gives every pixel SampleCoverage's value, whatever the DIB holds (values
// other than 0 and 1 included, whose sums pass 32 bits).
TEST(CFontDriverWindowsTest, TheCellReductionEqualsSamplingEachPixel)
{
    // The fixed seed repeats the same values on every run, so a reported kind and pixel can be
    // reproduced.
    std::mt19937 rng(4);
    // Values as a glyph source draws them (0 and 1), mixed with any 32-bit value, the largest value
    // everywhere, and values whose block sums are just below and at multiples of 4096.
    const std::vector<std::function<std::uint32_t(std::uint32_t)>> values = {
        [](std::uint32_t r) { return r % 3 == 0 ? r : r % 2; },
        [](std::uint32_t r) { return r % 2; },
        [](std::uint32_t) { return 0xFFFFFFFFu; },
        [](std::uint32_t r) { return r % 2 ? 256u : 255u; },
    };
    for (std::size_t kind = 0; kind < values.size(); ++kind)
        for (const SIZE2DI cell : {SIZE2DI{12, 24}, SIZE2DI{24, 24}, SIZE2DI{5, 3}})
        {
            CSurfaceDIB dib;
            // The reduction takes its size in result pixels and reads four DIB pixels each way for
            // every one: a 5 x 3 cell needs a 20 x 12 DIB.
            dib.Create(cell.w * 4, cell.h * 4);
            for (int y = 0; y < cell.h * 4; ++y)
                for (int x = 0; x < cell.w * 4; ++x)
                    dib.GetDib().Row(y)[x] = values[kind](static_cast<std::uint32_t>(rng()));
            CSurfaceBufferMemory result;
            result.Create(cell, PIXELFORMAT_A8R8G8B8);
            boost::shared_ptr<ISurfaceBufferInfo> in, out;
            // Both surfaces stay locked through the comparison, since SampleCoverage reads the DIB
            // again through one view while the reduced pixels are read through the other.
            dib.Lock(in);
            result.Lock(out);
            CFontDriverWindows::ReduceCoverage(*in, *out, cell);
            for (int y = 0; y < cell.h; ++y)
                for (int x = 0; x < cell.w; ++x)
                {
                    COLOR_A8R8G8B8 c{};
                    ReadPixelARGB(*out, x, y, c);
                    ASSERT_EQ(c.a, CFontDriverWindows::SampleCoverage(*in, x, y))
                        << kind << ": " << x << "," << y;
                    ASSERT_EQ(c.r | c.g | c.b, 0);
                }
            result.Unlock();
            dib.Unlock();
        }
}
