// Glyphs and text: rasterising and uploading a new 24 x 24 antialiased glyph, drawing 400 cached
// glyphs in a frame, and a frame of 300 distinct glyphs after its first one. The reference is
// FreeType's own antialiased render of the same glyphs at the same size, so the ratio shows what the
// cell fitting, the 4 x 4 supersampling and the upload cost on top of it.

#include "platform/gdi/FontCatalog.h"
#include "platform/text/ShiftJis.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CFontCache.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/Core/Driver/Windows/CFontDriverWindows.h"
#include "vexa/Storage/CStorage.h"

#include "bench/BenchReporter.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
// Double-byte kanji codes (lead 0x88 to 0x97, trail 0x40 to 0x7E and 0x80 to 0xFC).
const std::vector<unsigned>& KanjiCodes()
{
    static const std::vector<unsigned> codes = []
    {
        std::vector<unsigned> c;
        for (unsigned lead = 0x89; lead <= 0x97; ++lead)
        {
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
            {
                if (trail != 0x7F)
                    c.push_back(lead * 256 + trail);
            }
        }
        return c;
    }();
    return codes;
}

// A graphics object posting into a frame record that each benchmark empties as it goes.
struct Scene
{
    Vexa::RENDERFRAME frame;
    boost::shared_ptr<Vexa::CFontDriverWindows> fonts = boost::make_shared<Vexa::CFontDriverWindows>();
    Vexa::CGraphic graphic;
    boost::shared_ptr<Vexa::IFont> font;

    Scene()
    {
        graphic.Initialize(Vexa::SCREENMODE{2, 800, 600, 60, false, false, false}, &frame, fonts);
        font = graphic.CreateFont(Vexa::SIZE2DI{12, 24}, Vexa::Mstr("ＭＳ ゴシック"));
        frame.messages.clear();
    }
};

Vexa::mstring Page(std::size_t first, std::size_t count)
{
    Vexa::mstring text;
    for (std::size_t i = 0; i < count; ++i)
        text.push_back(KanjiCodes()[(first + i) % KanjiCodes().size()]);
    return text;
}

void BM_FreeTypeRender(benchmark::State& state)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    const auto resolved =
        platform::gdi::FontCatalog::System().Resolve(Vexa::Sjis("ＭＳ ゴシック"), false, false);
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, resolved.file.c_str(), resolved.index, &face) != 0)
    {
        state.SkipWithError("no Japanese font");
        return;
    }
    FT_Set_Pixel_Sizes(face, 24, 24);
    std::vector<FT_ULong> characters;
    for (const unsigned code : KanjiCodes())
    {
        const std::string utf8 = platform::text::SjisToUtf8(Vexa::String::CodeToSJIS(code));
        // Three-byte UTF-8 of a BMP kanji.
        characters.push_back(((utf8[0] & 0x0F) << 12) | ((utf8[1] & 0x3F) << 6) | (utf8[2] & 0x3F));
    }
    std::size_t i = 0;
    for (auto _ : state)
    {
        FT_Load_Char(face, characters[i++ % characters.size()], FT_LOAD_DEFAULT);
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void BM_RasteriseAndUploadNewGlyph(benchmark::State& state)
{
    Scene scene;
    std::size_t i = 0;
    for (auto _ : state)
    {
        const auto picture = scene.fonts->Rasterize(scene.font, KanjiCodes()[i++ % KanjiCodes().size()]);
        Vexa::CFontCache::CTextureFont texture = Vexa::CFontCache::CTextureFont::Create(*picture);
        benchmark::DoNotOptimize(texture.GetSize());
        state.PauseTiming();
        scene.frame.messages.clear();
        state.ResumeTiming();
    }
}

void BM_Draw400CachedGlyphs(benchmark::State& state)
{
    Scene scene;
    const Vexa::mstring page = Page(0, 400);
    scene.graphic.DrawString(Vexa::POINT2DF{0, 0}, scene.font, Vexa::COLOR_A8R8G8B8{255, 255, 255, 255}, page,
                             -1, 0);
    for (auto _ : state)
    {
        scene.frame.messages.clear();
        scene.graphic.DrawString(Vexa::POINT2DF{0, 0}, scene.font, Vexa::COLOR_A8R8G8B8{255, 255, 255, 255},
                                 page, -1, 0);
    }
}

void BM_FrameOf300DistinctGlyphs(benchmark::State& state)
{
    Scene scene;
    const Vexa::mstring page = Page(1000, 300);
    Vexa::CFontCache& cache = scene.graphic.GetFontCache();
    for (auto _ : state)
    {
        scene.frame.messages.clear();
        scene.graphic.DrawString(Vexa::POINT2DF{0, 0}, scene.font, Vexa::COLOR_A8R8G8B8{255, 255, 255, 255},
                                 page, -1, 0);
        cache.Trim();
    }
    state.counters["glyphs_held"] = cache.GetCount();
}
} // namespace

BENCHMARK(BM_FreeTypeRender)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RasteriseAndUploadNewGlyph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw400CachedGlyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOf300DistinctGlyphs)->Unit(benchmark::kMicrosecond);

// The line of the speed goal: the first frame of a page of 300 new glyphs against FreeType rendering
// 300 glyphs itself.
void PrintPageGoal(const char* name, double pageUs, double freeTypeUs)
{
    const double page = pageUs / 1000.0, peer = freeTypeUs * 300 / 1000.0;
    std::printf("%s: %.3f ms vs 300 FreeType renders %.3f ms, ratio %.2f (goal 6 ms)\n", name, page, peer,
                page > 0 ? peer / page : 0.0);
}

// A page whose text is set ahead of its first frame: the storage thread rasterises its glyphs (timed
// from the set until the cache holds them all), then the first frame only uploads and draws them.
void MeasurePageSetAhead(double freeTypeUs)
{
    Vexa::CStorage storage;
    storage.Initialize();
    Scene scene;
    Vexa::CFontCache& cache = scene.graphic.GetFontCache();
    const Vexa::mstring page = Page(4000, 300);
    const auto set = std::chrono::steady_clock::now();
    scene.graphic.PrefetchString(scene.font, page);
    while (cache.IsPrefetching())
    {
        cache.CollectAhead();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const double aheadUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - set).count();
    scene.frame.messages.clear();
    const auto start = std::chrono::steady_clock::now();
    scene.graphic.DrawString(Vexa::POINT2DF{0, 0}, scene.font, Vexa::COLOR_A8R8G8B8{255, 255, 255, 255}, page,
                             -1, 0);
    cache.Trim();
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("300 glyphs rasterised ahead on the storage thread: %10.1f us (%d pictures)\n", aheadUs,
                cache.GetCount());
    PrintPageGoal("page of 300 new glyphs set ahead, first frame", us, freeTypeUs);
}

struct PageTime
{
    double us;    // from the text's drawing until its frame ends
    double cpuUs; // the CPU time of all the program's threads meanwhile
};

// The first frame of a page: the previous frame's messages (with the uploaded pictures) go before the
// clock starts, as the window thread frees them in the running game.
PageTime TimePage(Scene& scene, const Vexa::mstring& page)
{
    scene.frame.messages.clear();
    const std::clock_t cpu = std::clock();
    const auto start = std::chrono::steady_clock::now();
    scene.graphic.DrawString(Vexa::POINT2DF{0, 0}, scene.font, Vexa::COLOR_A8R8G8B8{255, 255, 255, 255}, page,
                             -1, 0);
    scene.graphic.GetFontCache().Trim();
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    return PageTime{us, static_cast<double>(std::clock() - cpu) * 1e6 / CLOCKS_PER_SEC};
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double reference = reporter.realTime["BM_FreeTypeRender"];
    for (const auto& [name, value] : reporter.realTime)
    {
        std::printf("%-32s %10.2f us  ratio to FreeType's own render %.2f\n", name.c_str(), value,
                    reference > 0 ? value / reference : 0.0);
    }
    // The first frame of a page of 300 new glyphs with the glyphs rasterised on the game thread alone.
    {
        Scene scene;
        scene.fonts->SetWorkerCount(1);
        const PageTime time = TimePage(scene, Page(3000, 300));
        std::printf("one thread: CPU time a glyph %.1f us\n", time.cpuUs / 300);
        PrintPageGoal("page of 300 new glyphs on one thread", time.us, reference);
    }
    // A frame of 300 distinct glyphs, once they are cached, against the first such frame; the glyphs
    // are shared among the driver's default workers.
    {
        Scene scene;
        std::printf("glyph workers: %d\n", scene.fonts->GetWorkerCount());
        const Vexa::mstring page = Page(2000, 300);
        for (int frame = 0; frame < 4; ++frame)
        {
            const PageTime time = TimePage(scene, page);
            std::printf("300 distinct glyphs, frame %d: %10.1f us (CPU time of all threads %.1f us)\n",
                        frame + 1, time.us, time.cpuUs);
            if (frame == 0)
                PrintPageGoal("page of 300 new glyphs", time.us, reference);
        }
    }
    // New pages one after another with the same scene, as a back log turns them: the best of them is
    // the time on a machine not busy with other work, the median the one at its present load.
    {
        Scene scene;
        TimePage(scene, Page(0, 300));
        std::vector<double> times;
        double cpu = 0;
        constexpr int pages = 8;
        for (int i = 1; i <= pages; ++i)
        {
            const PageTime time = TimePage(scene, Page(300 * static_cast<std::size_t>(i), 300));
            times.push_back(time.us);
            cpu += time.cpuUs;
        }
        std::sort(times.begin(), times.end());
        std::printf("new pages: CPU time a glyph %.1f us on all threads\n", cpu / pages / 300);
        PrintPageGoal("page of 300 new glyphs, best of 8 new pages", times.front(), reference);
        PrintPageGoal("page of 300 new glyphs, median of 8 new pages", (times[3] + times[4]) / 2, reference);
    }
    MeasurePageSetAhead(reference);
    benchmark::Shutdown();
    return 0;
}
