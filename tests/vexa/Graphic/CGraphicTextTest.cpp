#include "DrawingTestSupport.h"

#include "fixtures/TestSupport.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Graphic/CFontCache.h"
#include "vexa/Graphic/CTextureBufferMemory.h"
#include "vexa/Graphic/CTextureFile.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"
#include "vexa/Graphic/SurfaceTestUtil.h"
#include "vexa/Storage/CStorage.h"
#include "vexa/Storage/CStorageCore.h"
#include "vexa/Storage/DefaultFunction/ImageFileLoader/LoadTexture.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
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

namespace
{
// Glyphs of a shape of their own: a pattern that depends on the character's first byte, so each glyph's
// coverage differs.
struct PatternGlyphs : platform::gdi::IGlyphSource
{
    void DrawCharacter(const platform::gdi::LogicalFont&, const std::string& sjis, platform::gdi::Dib& target,
                       std::uint32_t colour) override
    {
        const unsigned seed = sjis.empty() ? 0 : static_cast<unsigned char>(sjis[0]);
        for (int y = 0; y < target.height; ++y)
            for (int x = 0; x < target.width; ++x)
                if ((x * 7 + y * 3 + seed) % 5 < 2)
                    target.Row(y)[x] = colour;
    }
};

// A font driver that records the thread of every rasterisation and fails for the character 'X'.
class RecordingDriver : public CFontDriverWindows
{
public:
    RecordingDriver() : CFontDriverWindows(boost::make_shared<PatternGlyphs>()) {}

    boost::shared_ptr<CSurfaceBufferMemory> Rasterize(const boost::shared_ptr<IFont>& font,
                                                      unsigned int code) override
    {
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            m_Calls.emplace_back(code, std::this_thread::get_id());
        }
        if (code == 'X')
            throw CException("test", Text("no glyph"), 1);
        return CFontDriverWindows::Rasterize(font, code);
    }

    std::vector<boost::shared_ptr<CSurfaceBufferMemory>>
    RasterizeMany(const boost::shared_ptr<IFont>& font, const std::vector<unsigned int>& codes) override
    {
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            m_Batches.push_back(codes);
        }
        return CFontDriverWindows::RasterizeMany(font, codes);
    }

    // The code lists of every RasterizeMany, in order.
    std::vector<std::vector<unsigned>> Batches()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Batches;
    }

    // The codes rasterised on this thread and on any other, in order.
    std::pair<std::vector<unsigned>, std::vector<unsigned>> Calls()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        std::pair<std::vector<unsigned>, std::vector<unsigned>> calls;
        for (const auto& [code, thread] : m_Calls)
            (thread == std::this_thread::get_id() ? calls.first : calls.second).push_back(code);
        return calls;
    }

private:
    std::mutex m_Lock;
    std::vector<std::pair<unsigned, std::thread::id>> m_Calls;
    std::vector<std::vector<unsigned>> m_Batches;
};

struct PrefetchGraphics
{
    RENDERFRAME frame;
    boost::shared_ptr<RecordingDriver> fonts = boost::make_shared<RecordingDriver>();
    CGraphic graphic;
    boost::shared_ptr<IFont> font;

    // Draws with the recording driver unless given another.
    explicit PrefetchGraphics(const boost::shared_ptr<IFontDriver>& driver = nullptr)
    {
        graphic.Initialize(SCREENMODE{2, 800, 600, 60, false, false, false}, &frame,
                           driver ? driver : boost::shared_ptr<IFontDriver>(fonts));
        font = graphic.CreateFont(SIZE2DI{6, 12}, Mstr("ＭＳ ゴシック"));
        frame.messages.clear();
    }

    // Polls once a "frame" until the storage thread has handed over every request.
    void WaitForPrefetch()
    {
        CFontCache& cache = graphic.GetFontCache();
        for (int i = 0; i < 5000 && cache.IsPrefetching(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            cache.CollectAhead();
        }
        ASSERT_FALSE(cache.IsPrefetching());
    }

    // The pixels of every glyph picture the frame uploaded, in order.
    std::vector<std::vector<std::uint32_t>> Uploaded()
    {
        std::vector<std::vector<std::uint32_t>> pictures;
        for (const auto& m : frame.messages)
        {
            if (m->type != RenderMessage::MESSAGETYPE_REGISTTEXTURE)
                continue;
            ISurfaceBuffer& surface =
                *static_cast<const RenderMessage::RegistTexture&>(*m).image->GetSurface(0);
            ScopedSurfaceLock lock(surface);
            std::vector<std::uint32_t> pixels;
            const SIZE2DI size = surface.GetSize();
            for (int y = 0; y < size.h; ++y)
                for (int x = 0; x < size.w; ++x)
                {
                    std::uint32_t v;
                    std::memcpy(&v, lock.View()->GetLinePointer(y) + 4 * x, 4);
                    pixels.push_back(v);
                }
            pictures.push_back(std::move(pixels));
        }
        return pictures;
    }
};
} // namespace

// Glyphs set ahead are rasterised once each on the storage thread, and the frame drawing them uploads
// the very pictures the game thread would have made, rasterising nothing itself.
TEST(CFontCacheTest, GlyphsRasterisedAheadAreThePicturesOfFirstUse)
{
    CStorage storage;
    storage.Initialize();
    const mstring text = vexatest::Units({'A', 'b', 'A', 10, 0x82A0, 9, 'b', 13, 'c'});

    PrefetchGraphics plain;
    plain.graphic.DrawString(POINT2DF{0, 0}, plain.font, kWhite, text, -1, 0);

    PrefetchGraphics ahead;
    ahead.graphic.PrefetchString(ahead.font, text);
    ahead.WaitForPrefetch();
    EXPECT_EQ(ahead.graphic.GetFontCache().GetAheadCount(), 4);
    EXPECT_EQ(ahead.fonts->Calls().second, (std::vector<unsigned>{'A', 'b', 0x82A0, 'c'}));
    // Asking again for glyphs held ahead or cached asks the storage thread for nothing.
    ahead.graphic.PrefetchString(ahead.font, text);
    EXPECT_FALSE(ahead.graphic.GetFontCache().IsPrefetching());

    ahead.graphic.DrawString(POINT2DF{0, 0}, ahead.font, kWhite, text, -1, 0);
    EXPECT_TRUE(ahead.fonts->Calls().first.empty());
    EXPECT_EQ(ahead.graphic.GetFontCache().GetAheadCount(), 0);
    EXPECT_EQ(Named(ahead.frame, "RT ").size(), 4u);
    EXPECT_EQ(Describe(ahead.frame).size(), Describe(plain.frame).size());
    const auto pictures = ahead.Uploaded();
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_EQ(pictures, plain.Uploaded());
    EXPECT_NE(pictures[0], pictures[1]);

    // A glyph already cached is not rasterised ahead again.
    ahead.graphic.PrefetchString(ahead.font, vexatest::Units({'A', 'd'}));
    ahead.WaitForPrefetch();
    EXPECT_EQ(ahead.fonts->Calls().second, (std::vector<unsigned>{'A', 'b', 0x82A0, 'c', 'd'}));
}

// A failure on the storage thread loses only that glyph's picture: it is rasterised again on first use
// and the failure is raised on the game thread; without a storage core nothing is set ahead.
TEST(CFontCacheTest, AFailedRasterisingAheadFailsOnTheGameThreadAtFirstUse)
{
    {
        PrefetchGraphics g;
        g.graphic.PrefetchString(g.font, Text("aXb"));
        EXPECT_FALSE(g.graphic.GetFontCache().IsPrefetching());
        EXPECT_EQ(g.graphic.GetFontCache().GetAheadCount(), 0);
    }
    CStorage storage;
    storage.Initialize();
    PrefetchGraphics g;
    g.graphic.PrefetchString(g.font, Text("aXb"));
    g.WaitForPrefetch();
    EXPECT_EQ(g.graphic.GetFontCache().GetAheadCount(), 2);
    EXPECT_NO_THROW(g.graphic.DrawString(POINT2DF{0, 0}, g.font, kWhite, Text("ab"), -1, 0));
    EXPECT_THROW(g.graphic.DrawString(POINT2DF{0, 0}, g.font, kWhite, Text("X"), -1, 0), CException);
    EXPECT_EQ(g.fonts->Calls().first, (std::vector<unsigned>{'X'}));
    EXPECT_EQ(g.fonts->Calls().second, (std::vector<unsigned>{'a', 'X', 'b'}));
}

// A graphics object that goes while its glyphs are still being rasterised ahead lets go of the request:
// the storage thread finishes it and frees the slot.
TEST(CFontCacheTest, AGraphicsObjectGoesWhileItsGlyphsAreRasterisedAhead)
{
    CStorage storage;
    storage.Initialize();
    {
        PrefetchGraphics g;
        mstring text;
        for (unsigned code = 0x889F; code < 0x88FC; ++code)
            text.push_back(code);
        g.graphic.PrefetchString(g.font, text);
        EXPECT_TRUE(g.graphic.GetFontCache().IsPrefetching());
    }
    bool freed = false;
    for (int i = 0; i < 5000 && !freed; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        freed = storage.GetCore().GetState(0) == CStorageCore::SLOTSTATE_FREE;
    }
    EXPECT_TRUE(freed);
}

// The new glyphs of a text are rasterised together before it is drawn: each code once, in the order of
// the text, leaving out glyphs cached or held ahead, gaiji, line feeds, tabs, carriage returns and the
// characters past the count. The frame uploads the pictures one glyph at a time would have made, in the
// same order; fewer new glyphs than a batch are rasterised one at a time as ever.
TEST(CFontCacheTest, ThePageOfNewGlyphsIsRasterisedTogetherBeforeItIsDrawn)
{
    mstring text = Text("ab");
    text.push_back(10);
    for (unsigned i = 0; i < 20; ++i)
        text.push_back(0x889F + i % 17);
    for (const unsigned code : {9u, 13u, 0x80000000u, 10u, 0x82A0u, unsigned{'a'}, 0x82A1u})
        text.push_back(code);
    const int count = static_cast<int>(text.size()) - 2; // the two line feeds are not counted
    text += Text("xyz");

    PrefetchGraphics together;
    together.graphic.m_Gaiji[0x80000000u];
    together.graphic.DrawString(POINT2DF{0, 0}, together.font, kWhite, Text("ab"), -1, 0);
    together.frame.messages.clear();
    together.graphic.DrawString(POINT2DF{0, 0}, together.font, kWhite, text, count, 0);
    std::vector<unsigned> batch;
    for (unsigned i = 0; i < 17; ++i)
        batch.push_back(0x889F + i);
    batch.insert(batch.end(), {0x82A0u, 0x82A1u});
    EXPECT_EQ(together.fonts->Batches(), (std::vector<std::vector<unsigned>>{batch}));
    EXPECT_EQ(together.graphic.GetFontCache().GetAheadCount(), 0);

    // The same characters drawn one at a time.
    PrefetchGraphics single;
    single.graphic.m_Gaiji[0x80000000u];
    single.graphic.DrawString(POINT2DF{0, 0}, single.font, kWhite, Text("ab"), -1, 0);
    single.frame.messages.clear();
    int shown = 0;
    for (const mchar code : text)
    {
        if (code != 10 && shown++ < count)
            single.graphic.DrawString(POINT2DF{0, 0}, single.font, kWhite, mstring(1, code), -1, 0);
    }
    EXPECT_TRUE(single.fonts->Batches().empty());
    // The textures take consecutive ids in the order of the text in both.
    for (const RENDERFRAME* frame : {&together.frame, &single.frame})
    {
        const Lines registered = Named(*frame, "RT ");
        ASSERT_EQ(registered.size(), batch.size());
        for (std::size_t i = 1; i < registered.size(); ++i)
            EXPECT_EQ(IdOf(registered[i]), IdOf(registered[0]) + i);
    }
    const auto pictures = together.Uploaded();
    EXPECT_EQ(pictures.size(), batch.size());
    EXPECT_EQ(pictures, single.Uploaded());

    // Drawn again, nothing is new; fifteen new glyphs are no batch.
    together.graphic.DrawString(POINT2DF{0, 0}, together.font, kWhite, text, count, 0);
    mstring fifteen;
    for (unsigned i = 0; i < 15; ++i)
        fifteen.push_back(0x8940 + i);
    together.graphic.DrawString(POINT2DF{0, 0}, together.font, kWhite, fifteen, -1, 0);
    EXPECT_EQ(together.fonts->Batches().size(), 1u);
    EXPECT_EQ(together.fonts->Calls().first.size(), 2 + batch.size() + 15);
}

// A glyph picture held only by the cache becomes its texture uncopied; one the driver keeps (here one
// picture for every code) is copied, so that the driver's picture keeps its pixels for the next code.
TEST(CFontCacheTest, AGlyphPictureKeptByTheDriverIsCopiedAndAnotherIsTakenOver)
{
    class KeepingDriver : public CFontDriverWindows
    {
    public:
        KeepingDriver() : CFontDriverWindows(boost::make_shared<PatternGlyphs>()) {}
        boost::shared_ptr<CSurfaceBufferMemory> kept;
        bool keep = false;
        boost::shared_ptr<CSurfaceBufferMemory> Rasterize(const boost::shared_ptr<IFont>& font,
                                                          unsigned int code) override
        {
            if (!keep)
                return CFontDriverWindows::Rasterize(font, code);
            if (!kept)
                kept = CFontDriverWindows::Rasterize(font, code);
            return kept;
        }
    };
    std::vector<std::vector<std::uint32_t>> uploads[2];
    for (const bool keep : {false, true})
    {
        auto driver = boost::make_shared<KeepingDriver>();
        driver->keep = keep;
        PrefetchGraphics g(driver);
        g.graphic.DrawString(POINT2DF{0, 0}, g.font, kWhite, vexatest::Units({'A', 'b', 'c'}), -1, 0);
        uploads[keep] = g.Uploaded();
        ASSERT_EQ(uploads[keep].size(), 3u);
        if (keep)
        {
            // Every code got the kept picture, which still holds the first code's pixels.
            EXPECT_EQ(driver->kept->GetSize().w, 6);
            EXPECT_EQ(surfacetest::Bytes(*driver->kept).size(), uploads[keep][0].size() * 4);
            EXPECT_EQ(uploads[keep][1], uploads[keep][0]);
            EXPECT_EQ(uploads[keep][2], uploads[keep][0]);
        }
    }
    EXPECT_EQ(uploads[1][0], uploads[0][0]);
    EXPECT_NE(uploads[0][1], uploads[0][0]);
}

// Through the installed fonts, a page of new glyphs shared among four threads (their FreeType instances
// readied when the font was made) uploads, in the text's order, the pictures one thread makes.
TEST(CFontCacheTest, APageOfNewGlyphsOnFourThreadsUploadsThePicturesOfOne)
{
    mstring page;
    for (unsigned i = 0; i < 120; ++i)
        page.push_back(0x889F + (i * 7) % 94); // kanji of the first level, some of them twice
    page += Text("Aa1");
    std::vector<std::vector<std::uint32_t>> uploads[2];
    for (const int workers : {1, 4})
    {
        auto driver = boost::make_shared<CFontDriverWindows>();
        driver->SetWorkerCount(workers);
        PrefetchGraphics g(driver);
        g.graphic.DrawString(POINT2DF{0, 0}, g.font, kWhite, page, -1, 0);
        EXPECT_EQ(Named(g.frame, "RT ").size(), 97u) << workers;
        uploads[workers == 4] = g.Uploaded();
    }
    ASSERT_EQ(uploads[0].size(), 97u);
    EXPECT_EQ(uploads[1], uploads[0]);
    // The fonts draw most of them.
    const auto blank =
        std::count_if(uploads[0].begin(), uploads[0].end(),
                      [](const std::vector<std::uint32_t>& p)
                      { return std::all_of(p.begin(), p.end(), [](std::uint32_t v) { return v == 0; }); });
    EXPECT_LT(blank, 5);
}
