#include "DrawingTestSupport.h"

#include "fixtures/TestSupport.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/CFontCache.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace Vexa;
using drawingtest::Describe;
using drawingtest::Draws;

namespace
{
using Lines = std::vector<std::string>;

const COLOR_A8R8G8B8 kWhite{255, 255, 255, 255};

mstring Text(const char* ascii)
{
    return String::FromASCII(ascii);
}

// The names of the glyph textures registered or deleted in the frame, in order.
Lines Named(const RENDERFRAME& frame, const char* prefix)
{
    Lines names;
    for (const std::string& line : Describe(frame))
    {
        if (line.rfind(prefix, 0) == 0)
            names.push_back(line.substr(3));
    }
    return names;
}

unsigned IdOf(const std::string& name)
{
    return static_cast<unsigned>(std::stoul(name.substr(13), nullptr, 16));
}

// Top-left corner of every drawn glyph.
std::vector<std::pair<float, float>> Corners(const RENDERFRAME& frame)
{
    std::vector<std::pair<float, float>> corners;
    for (const auto& d : Draws<VERTEX_SPRITE>(frame))
        corners.emplace_back(d[0].x, d[0].y);
    return corners;
}

struct TextFixture : ::testing::Test
{
    drawingtest::Graphics g;
    boost::shared_ptr<IFont> font = g.graphic.CreateFont(SIZE2DI{10, 20}, Mstr("ＭＳ ゴシック"));
};
} // namespace

TEST_F(TextFixture, GlyphsAreRasterisedAndRegisteredOnceUnderConsecutiveIds)
{
    g.graphic.DrawString(POINT2DF{0, 0}, font, kWhite, Text("AB"), -1, 0);
    const Lines first = Named(g.frame, "RT ");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].substr(0, 13), "TEXTURE_FONT_");
    EXPECT_EQ(first[0].size(), 21u);
    EXPECT_EQ(IdOf(first[1]), IdOf(first[0]) + 1);
    EXPECT_TRUE(g.frame.mustRun);

    g.Clear();
    g.graphic.DrawString(POINT2DF{0, 0}, font, kWhite, Text("BA"), -1, 0);
    EXPECT_TRUE(Named(g.frame, "RT ").empty());
    EXPECT_EQ(Named(g.frame, "ST "), (Lines{first[1] + " 0", first[0] + " 0"}));
}

TEST_F(TextFixture, FontsOfEqualPropertiesShareGlyphsAndBoldDoesNot)
{
    g.graphic.DrawString(POINT2DF{0, 0}, font, kWhite, Text("A"), -1, 0);
    const auto twin = g.graphic.CreateFont(SIZE2DI{10, 20}, Mstr("ＭＳ ゴシック"));
    const auto bold = g.fonts->CreateFont(Mstr("ＭＳ ゴシック"), 10, 20, true, true, false);
    const auto larger = g.graphic.CreateFont(SIZE2DI{10, 21}, Mstr("ＭＳ ゴシック"));
    const auto sharp = g.graphic.CreateDefaultFont(SIZE2DI{10, 20}, false);
    g.Clear();
    g.graphic.DrawString(POINT2DF{0, 0}, twin, kWhite, Text("A"), -1, 0);
    EXPECT_TRUE(Named(g.frame, "RT ").empty());
    for (const auto& other : {bold, larger, sharp})
    {
        g.Clear();
        g.graphic.DrawString(POINT2DF{0, 0}, other, kWhite, Text("A"), -1, 0);
        EXPECT_EQ(Named(g.frame, "RT ").size(), 1u);
    }
}

TEST_F(TextFixture, TrimmingDropsTheLeastRecentlyUsedButNeverAGlyphOfTheFrameJustEnded)
{
    // 250 distinct double-byte characters in one frame: all are kept at its end.
    mstring page;
    for (unsigned i = 0; i < 250; ++i)
        page.push_back(0x8890 + (i / 60) * 0x100 + (i % 60) + 0x10);
    g.graphic.DrawString(POINT2DF{0, 0}, font, kWhite, page, -1, 0);
    const Lines registered = Named(g.frame, "RT ");
    ASSERT_EQ(registered.size(), 250u);
    CFontCache& cache = g.graphic.GetFontCache();
    cache.Trim();
    EXPECT_EQ(cache.GetCount(), 250);

    // The next frame shows the last 200 again: the 50 not shown go, the oldest first.
    g.Clear();
    g.graphic.DrawString(POINT2DF{0, 0}, font, kWhite, page.substr(50), -1, 0);
    EXPECT_TRUE(Named(g.frame, "RT ").empty());
    cache.Trim();
    EXPECT_EQ(cache.GetCount(), 200);
    EXPECT_EQ(Named(g.frame, "DT "), Lines(registered.begin(), registered.begin() + 50));

    // A page drawn every frame stays as it is.
    for (int frame = 0; frame < 3; ++frame)
    {
        g.Clear();
        g.graphic.DrawString(POINT2DF{0, 0}, font, kWhite, page.substr(50), -1, 0);
        cache.Trim();
        EXPECT_TRUE(Named(g.frame, "RT ").empty());
        EXPECT_TRUE(Named(g.frame, "DT ").empty());
    }
}

TEST_F(TextFixture, TextPostsTheSame2DStatesAsEveryOtherCall)
{
    drawingtest::FakeTexture picture(16, 16);
    g.graphic.DrawTexture(picture, POINT2DF{0, 0}, RECT2DI{0, 0, 16, 16}, POINT2DF{0, 0}, 255);
    g.Clear();
    g.graphic.m_TextureFilter = 2;
    g.graphic.DrawString(POINT2DF{100, 100}, font, kWhite, Text("a"), -1, 0);
    const Lines lines = Describe(g.frame);
    const Lines prefix = {"RS 1=1",
                          "RS 3=1",
                          "RS 0=0",
                          "SS 0 0=2",
                          "SS 0 1=2",
                          "UT 0",
                          "VS VERTEXSHADER_00000002",
                          "PS PIXELSHADER_0000000f"};
    ASSERT_GE(lines.size(), prefix.size() + 3);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 8), prefix);
    EXPECT_EQ(lines.back(), "DP 4 112/28 2");

    // Whatever the blend state, text uses the text shader.
    g.Clear();
    g.graphic.m_BlendState = CGraphic::BLENDSTATE_ADD;
    g.graphic.DrawString(POINT2DF{100, 100}, font, kWhite, Text("a"), -1, 0);
    EXPECT_EQ(Describe(g.frame).at(7), "PS PIXELSHADER_0000000f");
}

TEST_F(TextFixture, GlyphQuadsCoverTheirCellsWithThePictureInDeviceCoordinates)
{
    const COLOR_A8R8G8B8 colour{1, 2, 3, 4};
    mstring text = Text("a");
    text.push_back(0x82A0);
    g.graphic.DrawString(POINT2DF{100, 100}, font, colour, text, -1, 0);
    const auto draws = Draws<VERTEX_SPRITE>(g.frame);
    ASSERT_EQ(draws.size(), 2u);
    // a: 10 x 20 picture in a 16 x 32 texture; the double-byte character 20 x 20 in 32 x 32.
    const float expected[2][4][4] = {
        {{99.5f, 99.5f, 0, 0},
         {109.5f, 99.5f, 10.0f / 16, 0},
         {99.5f, 119.5f, 0, 20.0f / 32},
         {109.5f, 119.5f, 10.0f / 16, 20.0f / 32}},
        {{109.5f, 99.5f, 0, 0},
         {129.5f, 99.5f, 20.0f / 32, 0},
         {109.5f, 119.5f, 0, 20.0f / 32},
         {129.5f, 119.5f, 20.0f / 32, 20.0f / 32}},
    };
    for (int d = 0; d < 2; ++d)
    {
        for (int i = 0; i < 4; ++i)
        {
            const VERTEX_SPRITE& v = draws[d][i];
            EXPECT_EQ(v.x, expected[d][i][0]) << d << i;
            EXPECT_EQ(v.y, expected[d][i][1]) << d << i;
            EXPECT_EQ(v.u, expected[d][i][2]) << d << i;
            EXPECT_EQ(v.v, expected[d][i][3]) << d << i;
            EXPECT_EQ(v.z, 0.0f);
            EXPECT_EQ(v.rhw, 1.0f);
            EXPECT_EQ(std::memcmp(&v.diffuse, &colour, 4), 0);
        }
    }
}

TEST_F(TextFixture, TheFourLayouts)
{
    using Corner = std::pair<float, float>;
    struct Case
    {
        const char* text;
        int layout;
        std::vector<Corner> corners;
    };
    const Case cases[] = {
        {"ab\ncd", 0, {{99.5f, 99.5f}, {109.5f, 99.5f}, {99.5f, 119.5f}, {109.5f, 119.5f}}},
        {"ab\ncde", 1, {{69.5f, 99.5f}, {79.5f, 99.5f}, {69.5f, 119.5f}, {79.5f, 119.5f}, {89.5f, 119.5f}}},
        {"ab\ncd", 1, {{79.5f, 99.5f}, {89.5f, 99.5f}, {79.5f, 119.5f}, {89.5f, 119.5f}}},
        {"ab", 2, {{79.5f, 99.5f}, {79.5f, 119.5f}}},
        {"ab\nc", 2, {{79.5f, 99.5f}, {79.5f, 119.5f}, {59.5f, 99.5f}}},
        {"abc\nd", 3, {{79.5f, 59.5f}, {79.5f, 79.5f}, {79.5f, 99.5f}, {59.5f, 59.5f}}},
        {"a\tb\rc", 0, {{99.5f, 99.5f}, {109.5f, 99.5f}, {119.5f, 99.5f}}},
        {"ab\ncd", 9, {{99.5f, 99.5f}, {109.5f, 99.5f}, {99.5f, 119.5f}, {109.5f, 119.5f}}},
        {"ab\ncd", -1, {{99.5f, 99.5f}, {109.5f, 99.5f}, {99.5f, 119.5f}, {109.5f, 119.5f}}},
    };
    for (const Case& c : cases)
    {
        g.Clear();
        g.graphic.DrawString(POINT2DF{100, 100}, font, kWhite, Text(c.text), -1, c.layout);
        EXPECT_EQ(Corners(g.frame), c.corners) << c.text << " layout " << c.layout;
    }

    // Vertical layouts give a double-byte character one cell height too.
    mstring wide;
    wide.push_back(0x82A0);
    wide.push_back('a');
    g.Clear();
    g.graphic.DrawString(POINT2DF{100, 100}, font, kWhite, wide, -1, 2);
    EXPECT_EQ(Corners(g.frame), (std::vector<Corner>{{79.5f, 99.5f}, {79.5f, 119.5f}}));
    EXPECT_EQ(Draws<VERTEX_SPRITE>(g.frame).at(0)[1].x, 99.5f);
}

TEST_F(TextFixture, TheCountLimitsTheCharactersOtherThanLineFeeds)
{
    struct Case
    {
        const char* text;
        int count;
        size_t drawn;
    };
    const Case cases[] = {
        {"abc", 1, 1},  {"a\nb", 0, 0}, {"a\nb", 1, 1}, {"a\nb", 2, 2},  {"\n\nab", 1, 1},
        {"abc", 10, 3}, {"abc", -1, 3}, {"abc", -5, 3}, {"a\tbc", 2, 1}, {"", 3, 0},
    };
    for (const Case& c : cases)
    {
        g.Clear();
        g.graphic.DrawString(POINT2DF{100, 100}, font, kWhite, Text(c.text), c.count, 0);
        EXPECT_EQ(Draws<VERTEX_SPRITE>(g.frame).size(), c.drawn) << c.text << " count " << c.count;
    }
    g.Clear();
    g.graphic.DrawString(POINT2DF{100, 100}, font, kWhite, mstring(), -1, 0);
    EXPECT_TRUE(g.frame.messages.empty());
}

TEST_F(TextFixture, RegisteredGaijiCodesDrawTheirPictureAcrossTwoCells)
{
    CStorageCore storage;
    storage.RegisterFunction(STORAGEFUNCTION_LOADTEXTURE,
                             [](const mstring&, const boost::shared_ptr<StorageFunction::IFunctionParam>&)
                             {
                                 auto result = boost::make_shared<LoadTextureReturn>();
                                 result->m_Texture = boost::make_shared<CTextureBufferMemory>();
                                 result->m_Texture->Create(SIZE2DI{24, 24}, PIXELFORMAT_A8R8G8B8);
                                 return boost::shared_ptr<StorageFunction::IReturnParam>(result);
                             });
    storage.Initialize();
    CTextureFile& gaiji = g.graphic.m_Gaiji[0x80000000u];
    gaiji.LoadFile(String::FromASCII("system\\gaiji00.png"));
    for (int i = 0; i < 5000 && gaiji.IsLoading(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(gaiji.GetSize().w, 24);

    g.Clear();
    g.graphic.DrawString(POINT2DF{100, 100}, font, kWhite, vexatest::Units({0x80000000u, 'a', 0x80000001u}),
                         -1, 0);
    const Lines textures = Named(g.frame, "ST ");
    ASSERT_EQ(textures.size(), 3u);
    EXPECT_EQ(textures[0], "system\\gaiji00.png 0");
    // A gaiji code nobody registered is a glyph of the cache: a blank cell of two cells' width.
    EXPECT_EQ(textures[2].substr(0, 13), "TEXTURE_FONT_");
    const auto draws = Draws<VERTEX_SPRITE>(g.frame);
    EXPECT_EQ(draws[0][0].x, 99.5f);
    EXPECT_EQ(draws[0][3].x, 119.5f); // stretched over two cells
    EXPECT_EQ(draws[0][3].y, 119.5f);
    EXPECT_EQ(draws[0][3].u, 24.0f / 32);
    EXPECT_EQ(draws[0][3].v, 24.0f / 32);
    EXPECT_EQ(draws[1][0].x, 119.5f);
    EXPECT_EQ(draws[2][0].x, 129.5f);
    EXPECT_EQ(draws[2][3].x, 149.5f);
    EXPECT_EQ(g.graphic.GetCharTexture(font, 0x80000000u), &gaiji);
    gaiji.Release();
}

TEST(CFontCacheTest, TheGraphicsObjectReleasesItsGlyphsWhileHandlesCanStillPost)
{
    RENDERFRAME frame;
    {
        CGraphic graphic;
        graphic.Initialize(
            SCREENMODE{2, 800, 600, 60, false, false, false}, &frame,
            boost::make_shared<CFontDriverWindows>(boost::make_shared<drawingtest::BlankGlyphs>()));
        graphic.DrawString(POINT2DF{0, 0}, graphic.CreateDefaultFont(SIZE2DI{8, 16}, true), kWhite,
                           Text("xy"), -1, 0);
        frame.messages.clear();
    }
    const Lines deleted = Named(frame, "DT ");
    ASSERT_EQ(deleted.size(), 2u);
    EXPECT_EQ(IdOf(deleted[1]), IdOf(deleted[0]) + 1);
}
