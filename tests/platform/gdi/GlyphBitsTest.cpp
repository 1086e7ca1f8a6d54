#include "platform/gdi/GlyphBits.h"
#include "platform/gdi/FreeTypeGlyphSource.h"

#include "FontConfigFixture.h"
#include "vexa/Auxiliary/Literal.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <thread>
#include <vector>

using platform::gdi::Dib;
using platform::gdi::FontCatalog;
using platform::gdi::FreeTypeGlyphSource;
using platform::gdi::GlyphBits;
using platform::gdi::LogicalFont;

namespace
{
using gditest::JapaneseCatalog;

// The pixels of a bitmap whose bits are set, as 1s in a DIB of the same size (0 elsewhere).
Dib AsDib(const GlyphBits& bits)
{
    Dib dib;
    dib.Create(bits.width, bits.height);
    for (int y = 0; y < bits.height; ++y)
        for (int x = 0; x < bits.width; ++x)
            dib.Row(y)[x] = bits.At(x, y) ? 1u : 0u;
    return dib;
}

// Whether the bits past a row's width (the padding up to the pitch) are all clear.
bool PaddingIsClear(const GlyphBits& bits)
{
    for (int y = 0; y < bits.height; ++y)
        for (int x = bits.width; x < bits.pitch * 8; ++x)
            if ((bits.Row(y)[x >> 3] >> (7 - (x & 7))) & 1u)
                return false;
    return true;
}

// The characters of a glyph test: Latin, kana, symbols and a spread of kanji of both levels.
std::vector<std::string> Characters()
{
    std::vector<std::string> sjis = {"A", "g", "W", "1", "@", "~", vexatest::Hex("B1"), vexatest::Hex("DF")};
    for (unsigned code :
         {0x82A0u, 0x82F1u, 0x8340u, 0x8396u, 0x8140u + 1, 0x815Fu, 0x819Fu, 0x84A0u, 0x8740u})
        sjis.push_back(std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)});
    for (unsigned lead = 0x88; lead <= 0x9F; lead += 3)
        for (unsigned trail : {0x9Fu, 0xB3u, 0xE0u, 0xFCu})
            sjis.push_back(std::string{static_cast<char>(lead), static_cast<char>(trail)});
    for (unsigned lead : {0xE0u, 0xE8u, 0xEAu})
        sjis.push_back(std::string{static_cast<char>(lead), static_cast<char>(0x40)});
    return sjis;
}

struct GlyphCase
{
    LogicalFont font;
    std::string sjis;
};

// Fonts of both faces in every style at fixed and random cell sizes, each with every character.
std::vector<GlyphCase> GlyphCases()
{
    std::mt19937 random(57);
    std::vector<std::pair<int, int>> sizes = {{96, 48}, {64, 32}, {48, 24}, {24, 12}, {12, 6}, {100, 36}};
    for (int i = 0; i < 4; ++i)
        sizes.emplace_back(8 + static_cast<int>(random() % 120), 4 + static_cast<int>(random() % 64));
    std::vector<GlyphCase> cases;
    int n = 0;
    for (const auto& [height, width] : sizes)
    {
        for (const char* face : {"ＭＳ ゴシック", "ＭＳ 明朝"})
        {
            const LogicalFont font{Vexa::Sjis(face), height, width, (n % 3 == 1) ? 700 : 400, n % 4 == 2};
            ++n;
            for (const std::string& sjis : Characters())
                cases.push_back({font, sjis});
        }
    }
    return cases;
}
} // namespace

TEST(GlyphBitsTest, RowsArePaddedToWholeWordsAndANewSizeClearsEveryBit)
{
    GlyphBits bits;
    for (const auto& [w, h, pitch] :
         {std::tuple{1, 1, 8}, {64, 2, 8}, {65, 3, 16}, {96, 96, 16}, {0, 5, 0}, {-4, -2, 0}, {200, 7, 32}})
    {
        for (std::uint8_t& b : bits.bits)
            b = 0xFF;
        bits.Create(w, h);
        EXPECT_EQ(bits.width, std::max(w, 0));
        EXPECT_EQ(bits.height, std::max(h, 0));
        EXPECT_EQ(bits.pitch, pitch) << w;
        EXPECT_EQ(bits.bits.size(), static_cast<std::size_t>(pitch * std::max(h, 0)));
        for (const std::uint8_t b : bits.bits)
            ASSERT_EQ(b, 0);
    }
}

TEST(GlyphBitsTest, OrBitsSetsThePixelsPlotBitsColoursWhereverTheBitmapLands)
{
    // Random 1-bit bitmaps over a target already holding random bits, placed inside, across every edge
    // and wholly outside: the bits set must be exactly the pixels PlotBits colours, added to the old
    // ones, with no bit past the target's width.
    std::mt19937 random(21);
    struct Case
    {
        int width, rows, left, top;
    };
    std::vector<Case> cases = {{1, 1, 0, 0},    {8, 3, 0, 0},     {9, 2, 5, 1},     {17, 5, -3, -2},
                               {40, 9, 20, 4},  {23, 30, -7, 10}, {16, 4, 57, 0},   {8, 4, 0, 38},
                               {12, 5, -12, 0}, {12, 5, 70, 0},   {96, 50, -9, -5}, {80, 39, -1, 0},
                               {8, 1, -8, 0},   {9, 1, -8, 0},    {7, 1, 63, 0},    {3, 2, 61, 0}};
    for (int i = 0; i < 60; ++i)
    {
        cases.push_back({1 + static_cast<int>(random() % 100), 1 + static_cast<int>(random() % 50),
                         static_cast<int>(random() % 110) - 45, static_cast<int>(random() % 60) - 30});
    }
    for (const Case& c : cases)
    {
        for (const int targetWidth : {67, 64, 13})
        {
            GlyphBits bits;
            bits.Create(targetWidth, 39);
            for (int y = 0; y < bits.height; ++y)
                for (int x = 0; x < bits.width; ++x)
                    if (random() % 5 == 0)
                        bits.Row(y)[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            Dib expected = AsDib(bits);
            // Padding bytes past the width hold set bits too: they must not draw.
            const int pitch = (c.width + 7) / 8 + 1;
            std::vector<std::uint8_t> source(static_cast<std::size_t>(pitch * c.rows));
            for (std::uint8_t& b : source)
            {
                const unsigned kind = random() % 4;
                b = kind == 0 ? 0 : kind == 1 ? 0xFF : static_cast<std::uint8_t>(random());
            }
            platform::gdi::PlotBits(expected, source.data(), pitch, c.width, c.rows, c.left, c.top, 1u);
            platform::gdi::OrBits(bits, source.data(), pitch, c.width, c.rows, c.left, c.top);
            EXPECT_EQ(AsDib(bits).pixels, expected.pixels)
                << c.width << "x" << c.rows << " at " << c.left << "," << c.top << " into " << targetWidth;
            EXPECT_TRUE(PaddingIsClear(bits));
        }
    }
}

// Drawn as bits, every glyph covers exactly the pixels its DIB drawing colours, in any face, style and
// size, cut at the cell's edges alike.
TEST(FreeTypeGlyphSourceBitsTest, BitsCoverThePixelsTheDibDrawingColours)
{
    FreeTypeGlyphSource source(JapaneseCatalog());
    int drawn = 0;
    for (const GlyphCase& c : GlyphCases())
    {
        for (const int cells : {2, 1})
        {
            Dib dib;
            dib.Create(c.font.width * cells, c.font.height);
            source.DrawCharacter(c.font, c.sjis, dib, 1u);
            GlyphBits bits;
            bits.Create(c.font.width * cells, c.font.height);
            ASSERT_TRUE(source.DrawCharacterBits(c.font, c.sjis, bits));
            ASSERT_EQ(AsDib(bits).pixels, dib.pixels)
                << vexatest::ToHex(c.sjis) << " " << c.font.width << "x" << c.font.height << " weight "
                << c.font.weight << " italic " << c.font.italic << " cells " << cells;
            ASSERT_TRUE(PaddingIsClear(bits));
            drawn += std::count(dib.pixels.begin(), dib.pixels.end(), 1u) > 0;
        }
    }
    // Nearly every case draws something (the tiniest cells may lose a thin glyph).
    EXPECT_GT(drawn, static_cast<int>(GlyphCases().size()));
}

TEST(FreeTypeGlyphSourceBitsTest, SpacesDrawNoBitsAndWithoutAJapaneseFontTheDibDrawingStandsIn)
{
    FreeTypeGlyphSource source(JapaneseCatalog());
    const LogicalFont font{"IPAGothic", 24, 12, 400, false};
    for (const std::string& sjis :
         {std::string(" "), Vexa::Sjis("　"), vexatest::Hex("85 40"), vexatest::Hex("FF"), std::string()})
    {
        GlyphBits bits;
        bits.Create(24, 24);
        EXPECT_TRUE(source.DrawCharacterBits(font, sjis, bits));
        EXPECT_EQ(std::count(bits.bits.begin(), bits.bits.end(), 0), static_cast<long>(bits.bits.size()));
    }
    EXPECT_TRUE(source.IsConcurrent());

    gditest::FontConfigFile latinOnly({gditest::kLatinDir});
    FontCatalog catalog(latinOnly.Path());
    FreeTypeGlyphSource placeholder(catalog);
    GlyphBits bits;
    bits.Create(32, 32);
    EXPECT_FALSE(placeholder.DrawCharacterBits(LogicalFont{Vexa::Sjis("ＭＳ ゴシック"), 32, 16, 400, false},
                                               "A", bits));
    EXPECT_EQ(std::count(bits.bits.begin(), bits.bits.end(), 0), static_cast<long>(bits.bits.size()));
}

// Threads drawing through one source at once, in both ways, each get the bitmaps one thread alone gets.
TEST(FreeTypeGlyphSourceBitsTest, ThreadsDrawingAtOnceGetTheBitmapsOfOneThread)
{
    FreeTypeGlyphSource source(JapaneseCatalog());
    std::vector<GlyphCase> cases = GlyphCases();
    cases.resize(std::min<std::size_t>(cases.size(), 400));
    const auto drawAll = [&](std::size_t from, bool asBits)
    {
        std::vector<std::vector<std::uint32_t>> pictures(cases.size());
        for (std::size_t k = 0; k < cases.size(); ++k)
        {
            const std::size_t i = (from + k) % cases.size();
            const GlyphCase& c = cases[i];
            if (asBits)
            {
                GlyphBits bits;
                bits.Create(c.font.width * 2, c.font.height);
                source.DrawCharacterBits(c.font, c.sjis, bits);
                pictures[i] = AsDib(bits).pixels;
            }
            else
            {
                Dib dib;
                dib.Create(c.font.width * 2, c.font.height);
                source.DrawCharacter(c.font, c.sjis, dib, 1u);
                pictures[i] = dib.pixels;
            }
        }
        return pictures;
    };
    const auto alone = drawAll(0, false);
    std::vector<std::vector<std::vector<std::uint32_t>>> results(6);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] { results[t] = drawAll(t * 61, t % 2 == 0); });
    for (std::thread& t : threads)
        t.join();
    for (std::size_t t = 0; t < results.size(); ++t)
        EXPECT_TRUE(results[t] == alone) << "thread " << t;
}

// A source drawing glyphs of many sizes by turns (more sizes of one face than it keeps set up) draws each
// as a source given that size alone does.
TEST(FreeTypeGlyphSourceBitsTest, SizesTakenByTurnsDrawAsEachSizeAlone)
{
    std::vector<GlyphCase> cases = GlyphCases();
    const std::vector<std::string> characters = Characters();
    for (int height = 10; height < 50; height += 2)
        for (std::size_t i = 0; i < characters.size(); i += 5)
            cases.push_back({LogicalFont{Vexa::Sjis("ＭＳ ゴシック"), height, height / 2 + 1, 400, false},
                             characters[i]});
    FreeTypeGlyphSource byTurns(JapaneseCatalog());
    // Every font of the cases in turn, one character each time round, so the size changes every glyph.
    std::vector<std::vector<const GlyphCase*>> byFont;
    for (const GlyphCase& c : cases)
    {
        if (byFont.empty() || byFont.back().front()->font.height != c.font.height ||
            byFont.back().front()->font.width != c.font.width ||
            byFont.back().front()->font.face != c.font.face)
            byFont.emplace_back();
        byFont.back().push_back(&c);
    }
    std::map<const GlyphCase*, std::vector<std::uint32_t>> drawn;
    for (std::size_t i = 0;; ++i)
    {
        bool any = false;
        for (const auto& font : byFont)
        {
            if (i >= font.size())
                continue;
            any = true;
            GlyphBits bits;
            bits.Create(font[i]->font.width * 2, font[i]->font.height);
            byTurns.DrawCharacterBits(font[i]->font, font[i]->sjis, bits);
            drawn[font[i]] = AsDib(bits).pixels;
        }
        if (!any)
            break;
    }
    for (const auto& font : byFont)
    {
        FreeTypeGlyphSource alone(JapaneseCatalog());
        for (const GlyphCase* c : font)
        {
            GlyphBits bits;
            bits.Create(c->font.width * 2, c->font.height);
            alone.DrawCharacterBits(c->font, c->sjis, bits);
            ASSERT_EQ(AsDib(bits).pixels, drawn[c])
                << vexatest::ToHex(c->sjis) << " " << c->font.width << "x" << c->font.height;
        }
    }
}
