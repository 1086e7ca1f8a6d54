// The font driver's 1-bit path and its shared rasterising of many glyphs: both give, bit for bit, the
// pictures of the DIB path one glyph at a time.

#include "vexa/Graphic/Core/Driver/Windows/CFontDriverWindows.h"

#include "fixtures/TestSupport.h"
#include "platform/gdi/FreeTypeGlyphSource.h"
#include "vexa/Auxiliary/CException.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/Core/Driver/Windows/CSurfaceDIB.h"
#include "vexa/Graphic/PixelAccess.h"
#include "vexa/Graphic/ScopedSurfaceLock.h"
#include "vexa/Graphic/SurfaceTestUtil.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <random>
#include <set>
#include <thread>

using namespace Vexa;

namespace
{
// A source handing on only the DIB drawing of another: the driver then takes its DIB path.
struct DibOnly : platform::gdi::IGlyphSource
{
    boost::shared_ptr<platform::gdi::IGlyphSource> inner;
    explicit DibOnly(boost::shared_ptr<platform::gdi::IGlyphSource> s) : inner(std::move(s)) {}
    void DrawCharacter(const platform::gdi::LogicalFont& font, const std::string& sjis,
                       platform::gdi::Dib& dib, std::uint32_t colour) override
    {
        inner->DrawCharacter(font, sjis, dib, colour);
    }
};

// A source that may be drawn on several threads and notes the thread of each drawing. It draws a
// pattern of its character's code; the character "X" fails with a CException, "Y" with bad_alloc.
struct ThreadNotingSource : platform::gdi::IGlyphSource
{
    bool concurrent = true;
    std::mutex lock;
    std::vector<std::pair<std::string, std::thread::id>> calls;
    // The threads that drew for this source, counted on their first drawing (thread ids of ended
    // threads can come again).
    int threadsSeen = 0;

    void DrawCharacter(const platform::gdi::LogicalFont&, const std::string& sjis, platform::gdi::Dib& dib,
                       std::uint32_t colour) override
    {
        {
            thread_local const ThreadNotingSource* drewFor = nullptr;
            std::lock_guard<std::mutex> guard(lock);
            calls.emplace_back(sjis, std::this_thread::get_id());
            if (drewFor != this)
            {
                drewFor = this;
                ++threadsSeen;
            }
        }
        if (sjis == "X")
            throw CException("test", String::FromASCII("no glyph"), 1);
        if (sjis == "Y")
            throw std::bad_alloc();
        if (concurrent)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        unsigned seed = 0;
        for (const char c : sjis)
            seed = seed * 31 + static_cast<unsigned char>(c);
        for (int y = 0; y < dib.height; ++y)
            for (int x = 0; x < dib.width; ++x)
                if ((x * 7 + y * 3 + seed) % 5 < 2)
                    dib.Row(y)[x] = colour;
    }
    bool IsConcurrent() const override { return concurrent; }
};

// Every double-byte character of the rows used for text (kana, both kanji levels) and the single-byte
// ones, as codes.
std::vector<unsigned> TextCodes()
{
    std::vector<unsigned> codes;
    for (unsigned c = 0x21; c <= 0x7E; ++c)
        codes.push_back(c);
    for (unsigned c = 0xA1; c <= 0xDF; ++c)
        codes.push_back(c);
    for (unsigned lead = 0x81; lead <= 0x9F; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F)
                codes.push_back(lead * 256 + trail);
    return codes;
}
} // namespace

// Bits reduced directly give the alpha the DIB reduction gives the same drawing held as 0 and 1, for
// random drawings of cells narrower and wider than one 16-pixel step, antialiased or not.
TEST(CFontDriverBitsTest, TheBitReductionEqualsTheDibReduction)
{
    std::mt19937 random(7);
    for (const SIZE2DI cell : {SIZE2DI{12, 24}, SIZE2DI{24, 24}, SIZE2DI{1, 1}, SIZE2DI{15, 3},
                               SIZE2DI{16, 2}, SIZE2DI{17, 5}, SIZE2DI{33, 4}, SIZE2DI{48, 9}})
    {
        for (const bool antialias : {true, false})
        {
            for (const unsigned density : {0u, 1u, 2u, 4u})
            {
                const int scale = antialias ? 4 : 1;
                platform::gdi::GlyphBits bits;
                bits.Create(cell.w * scale, cell.h * scale);
                CSurfaceDIB dib;
                dib.Create(cell.w * scale, cell.h * scale);
                for (int y = 0; y < cell.h * scale; ++y)
                    for (int x = 0; x < cell.w * scale; ++x)
                        if (density == 4 || (density > 0 && random() % 4 < density))
                        {
                            bits.Row(y)[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
                            dib.GetDib().Row(y)[x] = 1u;
                        }
                CSurfaceBufferMemory fromBits, fromDib;
                fromBits.Create(cell, PIXELFORMAT_A8R8G8B8);
                fromDib.Create(cell, PIXELFORMAT_A8R8G8B8);
                {
                    ScopedSurfaceLock out(fromBits);
                    CFontDriverWindows::ReduceBits(bits, *out.View(), cell, antialias);
                    ScopedSurfaceLock in(dib);
                    ScopedSurfaceLock reference(fromDib);
                    for (int y = 0; y < cell.h; ++y)
                        for (int x = 0; x < cell.w; ++x)
                        {
                            std::uint8_t alpha = 0;
                            if (antialias)
                                alpha = CFontDriverWindows::SampleCoverage(*in.View(), x, y);
                            else
                                alpha = dib.GetDib().Row(y)[x] ? 255 : 0;
                            WritePixelARGB(*reference.View(), x, y, COLOR_A8R8G8B8{0, 0, 0, alpha});
                        }
                }
                EXPECT_EQ(surfacetest::Bytes(fromBits), surfacetest::Bytes(fromDib))
                    << cell.w << "x" << cell.h << " antialias " << antialias << " density " << density;
            }
        }
    }
}

// Through the installed fonts, every text character of both default faces at the game's cell size,
// and random characters at random sizes and styles, rasterise to the very pictures of the DIB path.
TEST(CFontDriverBitsTest, InstalledGlyphsGiveThePicturesOfTheDibPath)
{
    auto source = boost::make_shared<platform::gdi::FreeTypeGlyphSource>();
    CFontDriverWindows bits(source);
    CFontDriverWindows reference(boost::make_shared<DibOnly>(source));
    const std::vector<unsigned> codes = TextCodes();
    struct Case
    {
        int face, width, height;
        bool antialias, bold, italic;
        std::size_t step; // every step-th code
    };
    std::vector<Case> cases = {{0, 12, 24, true, false, false, 1},
                               {1, 12, 24, true, false, false, 3},
                               {0, 12, 24, false, false, false, 7},
                               {1, 8, 16, true, true, true, 11}};
    std::mt19937 random(2057);
    for (int i = 0; i < 6; ++i)
        cases.push_back({static_cast<int>(random() % 2), 3 + static_cast<int>(random() % 30),
                         5 + static_cast<int>(random() % 40), random() % 4 != 0, random() % 2 == 0,
                         random() % 3 == 0, 29 + random() % 20});
    int differing = 0, blank = 0, total = 0;
    for (const Case& c : cases)
    {
        const auto font = bits.CreateDefaultFont(c.face, c.width, c.height, c.antialias, c.bold, c.italic);
        for (std::size_t i = random() % c.step; i < codes.size(); i += c.step)
        {
            const auto picture = surfacetest::Bytes(*bits.Rasterize(font, codes[i]));
            const auto expected = surfacetest::Bytes(*reference.Rasterize(font, codes[i]));
            ++total;
            if (picture != expected && ++differing < 5)
                ADD_FAILURE() << std::hex << codes[i] << std::dec << " " << c.width << "x" << c.height;
            blank += std::all_of(expected.begin(), expected.end(), [](std::uint32_t p) { return p == 0; });
        }
    }
    EXPECT_EQ(differing, 0);
    // Most codes of the rows are characters the fonts draw.
    EXPECT_LT(blank, total / 3);
}

// Many glyphs at once give, in order, the pictures of one at a time, with 1, 2 and 4 workers.
TEST(CFontDriverBitsTest, ManyGlyphsAtOnceAreThePicturesOfOneAtATime)
{
    CFontDriverWindows driver;
    const auto font = driver.CreateDefaultFont(0, 12, 24, true, false, false);
    std::vector<unsigned> codes;
    for (unsigned code = 0x889F; code < 0x889F + 70; ++code)
        codes.push_back(code);
    codes.insert(codes.end(), {0x41, 0x20, 0x82A0, 0x889F, 0x0A});
    std::vector<std::vector<std::uint8_t>> expected;
    for (const unsigned code : codes)
        expected.push_back(surfacetest::Bytes(*driver.Rasterize(font, code)));
    for (const int workers : {1, 2, 4})
    {
        driver.SetWorkerCount(workers);
        EXPECT_EQ(driver.GetWorkerCount(), workers);
        const auto pictures = driver.RasterizeMany(font, codes);
        ASSERT_EQ(pictures.size(), codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i)
        {
            ASSERT_TRUE(pictures[i]);
            EXPECT_EQ(pictures[i]->GetSize().w, codes[i] >= 256 ? 24 : 12);
            EXPECT_EQ(surfacetest::Bytes(*pictures[i]), expected[i])
                << workers << " workers, code " << std::hex << codes[i];
        }
    }
    driver.SetWorkerCount(0);
    EXPECT_EQ(driver.GetWorkerCount(), 1);
    EXPECT_TRUE(driver.RasterizeMany(font, {}).empty());
}

// Threads share the work only when the source allows it and every thread gets enough glyphs; a glyph
// failing with a CException gets no picture, any other failure is raised once all threads stopped.
TEST(CFontDriverBitsTest, WorkIsSharedOnlyWhereItCanBeAndFailuresStayWithTheirGlyph)
{
    struct Case
    {
        bool concurrent;
        int workers, glyphs;
        std::size_t threads; // the most threads the drawings may have run on
    };
    for (const Case c : {Case{true, 4, 64, 4}, Case{true, 4, 31, 3}, Case{true, 4, 15, 1},
                         Case{true, 1, 64, 1}, Case{false, 4, 64, 1}})
    {
        auto source = boost::make_shared<ThreadNotingSource>();
        source->concurrent = c.concurrent;
        CFontDriverWindows driver(source);
        driver.SetWorkerCount(c.workers);
        const auto font = driver.CreateFont(Mstr("ＭＳ ゴシック"), 6, 12, true, false, false);
        std::vector<unsigned> codes;
        for (int i = 0; i < c.glyphs; ++i)
            codes.push_back(0x889F + static_cast<unsigned>(i));
        codes[static_cast<std::size_t>(c.glyphs / 2)] = 'X';
        const auto pictures = driver.RasterizeMany(font, codes);
        ASSERT_EQ(pictures.size(), codes.size());
        std::set<std::thread::id> threads;
        for (const auto& [sjis, thread] : source->calls)
            threads.insert(thread);
        EXPECT_LE(threads.size(), c.threads) << c.glyphs;
        if (c.threads == 1)
        {
            EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
        }
        else
        {
            // Each drawing takes a millisecond: the helpers start long before the calling thread is done.
            EXPECT_GT(threads.size(), 1u) << c.glyphs;
        }
        EXPECT_EQ(source->calls.size(), codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i)
        {
            if (codes[i] == 'X')
            {
                EXPECT_FALSE(pictures[i]);
                continue;
            }
            ASSERT_TRUE(pictures[i]);
            source->concurrent = false;
            EXPECT_EQ(surfacetest::Bytes(*pictures[i]),
                      surfacetest::Bytes(*driver.Rasterize(font, codes[i])));
            source->concurrent = c.concurrent;
        }

        codes[1] = 'Y';
        EXPECT_THROW(driver.RasterizeMany(font, codes), std::bad_alloc);
    }
}

// The threads that share a call's glyphs are kept for the next calls, and calls made on two threads
// at once (the storage thread's and the game thread's) each get every picture in its place.
TEST(CFontDriverBitsTest, TheSharingThreadsAreKeptAndServeCallsMadeAtOnce)
{
    auto source = boost::make_shared<ThreadNotingSource>();
    CFontDriverWindows driver(source);
    driver.SetWorkerCount(4);
    const auto font = driver.CreateFont(Mstr("ＭＳ ゴシック"), 6, 12, true, false, false);
    std::vector<unsigned> codes;
    for (unsigned i = 0; i < 48; ++i)
        codes.push_back(0x889F + i);
    const auto helpersOf = [&](const std::vector<std::pair<std::string, std::thread::id>>& calls)
    {
        std::set<std::thread::id> helpers;
        for (const auto& [sjis, thread] : calls)
            if (thread != std::this_thread::get_id())
                helpers.insert(thread);
        return helpers;
    };
    int threadsOfTheFirstCall = 0;
    for (int call = 0; call < 3; ++call)
    {
        source->calls.clear();
        ASSERT_EQ(driver.RasterizeMany(font, codes).size(), codes.size());
        EXPECT_FALSE(helpersOf(source->calls).empty());
        if (call == 0)
            threadsOfTheFirstCall = source->threadsSeen;
        EXPECT_EQ(source->threadsSeen, threadsOfTheFirstCall) << "call " << call << " started new threads";
    }
    EXPECT_LE(threadsOfTheFirstCall, 4);

    source->concurrent = false;
    std::vector<std::vector<std::uint8_t>> expected;
    for (const unsigned code : codes)
        expected.push_back(surfacetest::Bytes(*driver.Rasterize(font, code)));
    source->concurrent = true;
    std::vector<boost::shared_ptr<CSurfaceBufferMemory>> pictures[3];
    {
        std::vector<std::thread> callers;
        for (auto& result : pictures)
            callers.emplace_back([&] { result = driver.RasterizeMany(font, codes); });
        for (std::thread& caller : callers)
            caller.join();
    }
    for (const auto& result : pictures)
    {
        ASSERT_EQ(result.size(), codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i)
        {
            ASSERT_TRUE(result[i]);
            EXPECT_EQ(surfacetest::Bytes(*result[i]), expected[i]) << std::hex << codes[i];
        }
    }
}

// Creating a font readies a source that draws on several threads for it: the font as drawn (four times
// the cell when antialiased) on the driver's worker count, the work run on the driver's threads, every
// part once; a source that draws on one thread only is not asked.
TEST(CFontDriverBitsTest, CreatingAFontReadiesTheSourceForItsWorkersOnThem)
{
    struct PreparingSource : platform::gdi::IGlyphSource
    {
        bool concurrent = true;
        std::vector<std::pair<platform::gdi::LogicalFont, int>> prepared;
        std::mutex lock;
        std::vector<int> parts;
        std::set<std::thread::id> threads;
        std::condition_variable arrived;
        void DrawCharacter(const platform::gdi::LogicalFont&, const std::string&, platform::gdi::Dib&,
                           std::uint32_t) override
        {
        }
        bool IsConcurrent() const override { return concurrent; }
        void Prepare(const platform::gdi::LogicalFont& font, int count, const ParallelRun& run) override
        {
            prepared.emplace_back(font, count);
            run(count,
                [&](int part)
                {
                    // Each part waits for the others: all of them run at the same time, on threads of
                    // their own.
                    std::unique_lock<std::mutex> guard(lock);
                    parts.push_back(part);
                    threads.insert(std::this_thread::get_id());
                    arrived.notify_all();
                    arrived.wait_for(guard, std::chrono::seconds(5),
                                     [&] { return static_cast<int>(parts.size()) >= count; });
                });
        }
    };
    auto source = boost::make_shared<PreparingSource>();
    CFontDriverWindows driver(source);
    driver.SetWorkerCount(3);
    driver.CreateFont(Mstr("ＭＳ ゴシック"), 12, 24, true, false, false);
    std::sort(source->parts.begin(), source->parts.end());
    EXPECT_EQ(source->parts, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(source->threads.size(), 3u);
    driver.SetWorkerCount(1);
    driver.CreateDefaultFont(1, 8, 16, false, true, true);
    source->concurrent = false;
    driver.CreateFont(Mstr("ＭＳ ゴシック"), 12, 24, true, false, false);
    ASSERT_EQ(source->prepared.size(), 2u);
    const auto& [gothic, gothicThreads] = source->prepared[0];
    EXPECT_EQ(gothic.face, vexatest::Hex("82 6C 82 72 20 83 53 83 56 83 62 83 4E"));
    EXPECT_EQ(gothic.width, 48);
    EXPECT_EQ(gothic.height, 96);
    EXPECT_EQ(gothic.weight, 400);
    EXPECT_EQ(gothicThreads, 3);
    const auto& [mincho, minchoThreads] = source->prepared[1];
    EXPECT_EQ(mincho.face, vexatest::Hex("82 6C 82 72 20 96 BE 92 A9"));
    EXPECT_EQ(mincho.width, 8);
    EXPECT_EQ(mincho.height, 16);
    EXPECT_EQ(mincho.weight, 700);
    EXPECT_TRUE(mincho.italic);
    EXPECT_EQ(minchoThreads, 1);
}
