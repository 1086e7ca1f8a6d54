/*
 * Checks glyph drawing from the plotting of single bits up to whole characters on several threads.
 * Bitmaps are drawn on a zero background and then measured by the extent of their ink, or compared
 * pixel by pixel with a simple reference. The glyph source takes its fonts from a catalogue, which
 * must outlive it in these tests, and draws a box where the catalogue has no Japanese font.
 * Preparing a font ahead must not change the result.
 */
#include "platform/gdi/FreeTypeGlyphSource.h"

#include "FontConfigFixture.h"
#include "vexa/Auxiliary/Literal.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <thread>
#include <vector>

using platform::gdi::Dib;
using platform::gdi::FontCatalog;
using platform::gdi::FreeTypeGlyphSource;
using platform::gdi::LogicalFont;

namespace
{
using gditest::JapaneseCatalog;

// The starting values lie beyond any real coordinate, so the first pixel found sets all four
// edges. Without ink, right and bottom stay at -1.
struct Extent
{
    int covered = 0, other = 0;
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

Extent Measure(const Dib& dib, std::uint32_t colour)
{
    Extent e;
    for (int y = 0; y < dib.height; ++y)
    {
        // Runs over rowPixels, not width, so ink that strays into the row padding is counted too.
        for (int x = 0; x < dib.rowPixels; ++x)
        {
            const std::uint32_t v = dib.Row(y)[x];
            if (v == 0)
                continue;
            if (v != colour)
            {
                ++e.other;
                continue;
            }
            ++e.covered;
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.top = std::min(e.top, y);
            e.bottom = std::max(e.bottom, y);
        }
    }
    return e;
}

// The font's width is that of a half-width cell, so full-width characters are drawn with two
// cells. Measure takes zero for background, which is why the colour is 1.
Dib Draw(platform::gdi::IGlyphSource& source, const LogicalFont& font, const std::string& sjis, int cells)
{
    Dib dib;
    dib.Create(font.width * cells, font.height);
    source.DrawCharacter(font, sjis, dib, 1u);
    return dib;
}
} // namespace

TEST(DibTest, RowsArePaddedToFourPixels)
{
    Dib dib;
    dib.Create(13, 10);
    EXPECT_EQ(dib.width, 13);
    // 13 pixels round up to 16, and at 4 bytes each the pitch is 64 bytes. The pixel vector counts
    // pixels, padding included: 16 * 10 = 160.
    EXPECT_EQ(dib.rowPixels, 16);
    EXPECT_EQ(dib.pitch, 64);
    EXPECT_EQ(dib.pixels.size(), 160u);
}

TEST(DibTest, PlottedBitsMatchAPixelByPixelPlotWhereverTheyLand)
{
    // Random 1-bit bitmaps over a bitmap of random pixels, placed inside, across every edge and wholly
    // outside; each must change exactly the target pixels under its set bits, to the colour.
    std::mt19937 random(20);
    struct Case
    {
        int width, rows, left, top;
    };
    // The bitmap is 37 by 39 with rows padded to 40. A left of 37 starts in the padding, 40 starts
    // beyond it, -12 with width 12 ends just before column 0, and a top of 38 leaves one row
    // visible. The last case covers the whole bitmap.
    std::vector<Case> cases = {{1, 1, 0, 0},    {8, 3, 0, 0},     {9, 2, 5, 1},    {17, 5, -3, -2},
                               {40, 9, 20, 4},  {23, 30, -7, 10}, {16, 4, 37, 0},  {8, 4, 0, 38},
                               {12, 5, -12, 0}, {12, 5, 40, 0},   {64, 50, -9, -5}};
    for (int i = 0; i < 40; ++i)
    {
        // Widths reach 70, rows 50, left runs from -45 to 44 and top from -30 to 29. The members
        // of a braced list are evaluated from left to right, so the order of the random draws is
        // fixed as well.
        cases.push_back({1 + static_cast<int>(random() % 70), 1 + static_cast<int>(random() % 50),
                         static_cast<int>(random() % 90) - 45, static_cast<int>(random() % 60) - 30});
    }
    for (const Case& c : cases)
    {
        Dib dib;
        dib.Create(37, 39);
        for (std::uint32_t& p : dib.pixels)
            p = random();
        // Padding bytes past the width hold set bits too: they must not draw.
        const int pitch = (c.width + 7) / 8 + 1;
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(pitch * c.rows));
        for (std::uint8_t& b : bits)
        {
            // A quarter of the bytes are forced clear and another quarter full, so empty and solid
            // runs turn up beside mixed ones.
            const unsigned kind = random() % 4;
            b = kind == 0 ? 0 : kind == 1 ? 0xFF : static_cast<std::uint8_t>(random());
        }
        Dib expected = dib;
        for (int row = 0; row < c.rows; ++row)
        {
            for (int column = 0; column < c.width; ++column)
            {
                const int x = c.left + column, y = c.top + row;
                // The highest bit is the leftmost pixel: column 9 is bit 0x40 of byte 1. The limit
                // is width, not rowPixels, so the padding of the target must stay untouched, and
                // the comparison of all pixels checks that too.
                if ((bits[static_cast<std::size_t>(row * pitch + column / 8)] & (0x80 >> (column % 8))) &&
                    x >= 0 && x < dib.width && y >= 0 && y < dib.height)
                    expected.Row(y)[x] = 0x12345678u;
            }
        }
        platform::gdi::PlotBits(dib, bits.data(), pitch, c.width, c.rows, c.left, c.top, 0x12345678u);
        EXPECT_EQ(dib.pixels, expected.pixels)
            << c.width << "x" << c.rows << " at " << c.left << "," << c.top;
    }
}

TEST(FreeTypeGlyphSourceTest, GlyphsOfTheJapaneseFontFitTheirCells)
{
    FreeTypeGlyphSource source(JapaneseCatalog());
    const LogicalFont font{Vexa::Sjis("ＭＳ ゴシック"), 96, 48, 400, false};

    const Extent a = Measure(Draw(source, font, "A", 1), 1u);
    // These limits are loose on purpose of the comparison: they hold for a plausible glyph and do
    // not pin exact outlines.
    EXPECT_GT(a.covered, 200);
    EXPECT_EQ(a.other, 0);
    EXPECT_LT(a.right, 48);
    // A capital sits on the baseline in the lower part of the cell, its top well below the cell's top.
    EXPECT_GT(a.bottom, 96 / 2);
    EXPECT_LT(a.bottom, 96);
    EXPECT_GT(a.top, 0);

    const Extent hiragana = Measure(Draw(source, font, Vexa::Sjis("あ"), 2), 1u);
    EXPECT_GT(hiragana.covered, 400);
    EXPECT_EQ(hiragana.other, 0);
    // The character must reach past the first 48-pixel cell but stay inside the two cells it is
    // given.
    EXPECT_GT(hiragana.right, 48);
    EXPECT_LT(hiragana.right, 96);

    // Bold thickens the same glyph, italic slants it.
    LogicalFont bold = font;
    bold.weight = 700;
    EXPECT_GT(Measure(Draw(source, bold, "A", 1), 1u).covered, a.covered);
    LogicalFont italic = font;
    italic.italic = true;
    const Dib slanted = Draw(source, italic, "l", 1);
    const Dib upright = Draw(source, font, "l", 1);
    EXPECT_NE(slanted.pixels, upright.pixels);
}

TEST(FreeTypeGlyphSourceTest, SpacesAndUnmappedCodesDrawNothing)
{
    FreeTypeGlyphSource source(JapaneseCatalog());
    const LogicalFont font{"IPAGothic", 24, 12, 400, false};
    // The codes are a space, a full-width space, the unassigned 85 40, a lone FF and an empty
    // string. Ink in any colour counts as a failure.
    for (const std::string& sjis :
         {std::string(" "), Vexa::Sjis("　"), vexatest::Hex("85 40"), vexatest::Hex("FF"), std::string()})
    {
        const Extent e = Measure(Draw(source, font, sjis, 2), 1u);
        EXPECT_EQ(e.covered + e.other, 0) << vexatest::ToHex(sjis);
    }
}

TEST(FreeTypeGlyphSourceTest, WithoutAJapaneseFontAPlaceholderBoxIsDrawn)
{
    gditest::FontConfigFile latinOnly({gditest::kLatinDir});
    FontCatalog catalog(latinOnly.Path());
    FreeTypeGlyphSource source(catalog);
    const LogicalFont font{Vexa::Sjis("ＭＳ ゴシック"), 32, 16, 400, false};

    const Extent a = Measure(Draw(source, font, "A", 1), 1u);
    EXPECT_EQ(a.other, 0);
    // The box keeps a margin on each side: 2 of 16 pixels across and 4 of 32 down, so its last
    // column is 15 - 2 = 13 and its last row 31 - 4 = 27. Over two cells the margin grows with the
    // width, and the right edge is 31 - 4 = 27.
    EXPECT_EQ(a.left, 2);
    EXPECT_EQ(a.right, 13);
    EXPECT_EQ(a.top, 4);
    EXPECT_EQ(a.bottom, 27);
    const Dib wide = Draw(source, font, Vexa::Sjis("漢"), 2);
    EXPECT_EQ(Measure(wide, 1u).right, 27);
    // A space stays blank even when characters are replaced by the box.
    EXPECT_EQ(Measure(Draw(source, font, " ", 1), 1u).covered, 0);
}

// Readying a font's FreeType instances ahead changes no drawing: characters drawn on several threads at
// once after it give the bits of a source that was never readied, for a font with a face and for one
// that falls back to the placeholder, and readying fonts of no size does nothing.
TEST(FreeTypeGlyphSourceTest, ReadiedFontsDrawAsBeforeOnSeveralThreads)
{
    gditest::FontConfigFile latinOnly({gditest::kLatinDir});
    FontCatalog placeholderCatalog(latinOnly.Path());
    const std::vector<std::string> characters = {Vexa::Sjis("漢"), Vexa::Sjis("あ"), "A",
                                                 Vexa::Sjis("字"), Vexa::Sjis("ア"), "g"};
    struct Case
    {
        const FontCatalog* catalog;
        LogicalFont font;
        int threads;
        // The part counts that Prepare should hand to the runner over both calls. One entry means
        // that the second call started nothing, and an empty list that there was no face or no
        // size to prepare.
        std::vector<int> expectedRuns;
    };
    const LogicalFont gothic{Vexa::Sjis("ＭＳ ゴシック"), 96, 48, 400, false};
    const LogicalFont boldMincho{Vexa::Sjis("ＭＳ 明朝"), 64, 32, 700, true};
    // 3 threads give 3 parts, while 20 are cut to MAX_RENDERERS. The placeholder catalogue and the
    // font of size zero give no run at all.
    for (const Case& c : {Case{&JapaneseCatalog(), gothic, 3, {3}},
                          Case{&JapaneseCatalog(), boldMincho, 20, {FreeTypeGlyphSource::MAX_RENDERERS}},
                          Case{&placeholderCatalog, gothic, 2, {}},
                          Case{&JapaneseCatalog(), {"IPAGothic", 0, 0, 400, false}, 4, {}}})
    {
        // This source is never prepared and draws on one thread. Its bits and return values are
        // the reference for the prepared one.
        FreeTypeGlyphSource fresh(*c.catalog);
        std::vector<platform::gdi::GlyphBits> expected(characters.size());
        std::vector<bool> drawn(characters.size());
        for (std::size_t i = 0; i < characters.size(); ++i)
        {
            expected[i].Create(c.font.width * 2, c.font.height);
            drawn[i] = fresh.DrawCharacterBits(c.font, characters[i], expected[i]);
        }

        FreeTypeGlyphSource readied(*c.catalog);
        std::vector<int> runs;
        // Runs each part on a thread of its own and joins them all before returning, so the work
        // is finished when Prepare gets control back. The count is recorded before the threads
        // start, on the calling thread, and needs no lock.
        const auto run = [&](int parts, const std::function<void(int)>& job)
        {
            runs.push_back(parts);
            std::vector<std::thread> threads;
            for (int part = 0; part < parts; ++part)
                threads.emplace_back(job, part);
            for (std::thread& t : threads)
                t.join();
        };
        readied.Prepare(c.font, c.threads, run);
        readied.Prepare(c.font, c.threads, run); // a second time finds everything ready
        // Runs on as many parts as renderers are readied, at most MAX_RENDERERS, and only where
        // there is a face to open.
        EXPECT_EQ(runs, c.expectedRuns);
        std::vector<platform::gdi::GlyphBits> bits(characters.size());
        // Uses char and not bool because vector<bool> packs its elements into shared words, and
        // threads writing neighbouring results would race.
        std::vector<char> results(characters.size());
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < characters.size(); ++i)
        {
            // The index is captured by value, since the loop changes it while threads run. The
            // rest is captured by reference and lives until after the joins below. Each thread
            // writes only its own elements, while the prepared source is shared by all.
            threads.emplace_back(
                [&, i]
                {
                    bits[i].Create(c.font.width * 2, c.font.height);
                    results[i] = readied.DrawCharacterBits(c.font, characters[i], bits[i]);
                });
        }
        for (std::thread& t : threads)
            t.join();
        for (std::size_t i = 0; i < characters.size(); ++i)
        {
            EXPECT_EQ(static_cast<bool>(results[i]), drawn[i]) << i;
            EXPECT_EQ(bits[i].bits, expected[i].bits) << i;
        }
    }
}
