#include "platform/gdi/FreeTypeGlyphSource.h"

#include "FontConfigFixture.h"
#include "vexa/Auxiliary/Literal.h"

#include <gtest/gtest.h>

using platform::gdi::Dib;
using platform::gdi::FontCatalog;
using platform::gdi::FreeTypeGlyphSource;
using platform::gdi::LogicalFont;

namespace
{
const FontCatalog& JapaneseCatalog()
{
    static gditest::FontConfigFile file({gditest::kGothicDir, gditest::kMinchoDir});
    static FontCatalog catalog(file.Path());
    return catalog;
}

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
    EXPECT_EQ(dib.rowPixels, 16);
    EXPECT_EQ(dib.pitch, 64);
    EXPECT_EQ(dib.pixels.size(), 160u);
}

TEST(FreeTypeGlyphSourceTest, GlyphsOfTheJapaneseFontFitTheirCells)
{
    FreeTypeGlyphSource source(JapaneseCatalog());
    const LogicalFont font{Vexa::Sjis("ＭＳ ゴシック"), 96, 48, 400, false};

    const Extent a = Measure(Draw(source, font, "A", 1), 1u);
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
    EXPECT_EQ(a.left, 2);
    EXPECT_EQ(a.right, 13);
    EXPECT_EQ(a.top, 4);
    EXPECT_EQ(a.bottom, 27);
    const Dib wide = Draw(source, font, Vexa::Sjis("漢"), 2);
    EXPECT_EQ(Measure(wide, 1u).right, 27);
    EXPECT_EQ(Measure(Draw(source, font, " ", 1), 1u).covered, 0);
}
