// The adventure windows: a full page of the message window (4 lines, 120 characters, 5 ruby groups)
// laid out, set and drawn into the frame record, against the same text recorded as one DrawString a
// line; and the back-log opened over 1,000 pages. Both are printed as a share of the 16.7 ms frame.

#include "game/adv/ui/CBackLog.h"
#include "game/adv/ui/CTextWindow.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/Core/Driver/Windows/CFontDriverWindows.h"

#include "bench/BenchReporter.h"
#include "bench/RecordingScene.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace Vexa;

// About 16,667 microseconds, the unit the benchmarks here report in.
constexpr double FRAME_US = 1e6 / 60.0;

using Scene = vexabench::RecordingScene;

// Kanji of the page, one after another.
mchar Kanji(int i)
{
    // The remainder keeps the codes within 0x8940 to 0x897B, below the trail byte 0x7F that
    // Shift-JIS leaves unused. The 120 characters of a page thus run through the 60 codes twice.
    return static_cast<mchar>(0x8940 + i % 60);
}

// Four lines of 30 characters; five of the characters carry a ruby of two kana.
struct PAGE
{
    mstring raw;                // with line feeds and ruby groups, as the script gives it
    std::vector<mstring> lines; // the characters only, one text a line
};

// Builds both forms of the page in one pass, so that the window and the plain DrawString lines
// show the same characters.
PAGE MakePage()
{
    PAGE page;
    int n = 0;
    int groups = 0;
    for (int line = 0; line < 4; ++line)
    {
        mstring plain;
        for (int c = 0; c < 30; ++c, ++n)
        {
            const mchar k = Kanji(n);
            plain.push_back(k);
            // Columns 5, 17 and 29 qualify, so the first line takes three groups, the second takes
            // two, and the limit of five leaves the last two lines without ruby.
            if (groups < 5 && c % 12 == 5)
            {
                ++groups;
                // A group is an opening brace, the base character, a backslash, the two kana and a
                // closing brace: six characters in raw where plain has one.
                page.raw += mstring(1, '{') + mstring(1, k) + mstring(1, '\\') + mstring{0x82A9, 0x82F1} +
                            mstring(1, '}');
            }
            else
            {
                page.raw.push_back(k);
            }
        }
        page.lines.push_back(plain);
        // Line feeds only separate lines, so raw holds three of them and 115 + 5 * 6 + 3 = 148
        // characters.
        if (line < 3)
            page.raw.push_back('\n');
    }
    return page;
}

// Measures the whole path of a new page: clear, layout, text, draw. Window, fonts and page are set
// up once, outside the timing.
void BM_TextWindowPage(benchmark::State& state)
{
    Scene scene;
    CTextWindow window;
    window.Initialize(&scene.graphic, nullptr, nullptr);
    window.m_CenterX = 400;
    window.m_CenterY = 534;
    window.m_Name = Mstr("名前");
    window.SetWindowType(static_cast<int>(state.range(0)));
    const PAGE page = MakePage();
    // One run carries the whole page in the window's own fonts, and SetText later gets the same
    // raw text.
    std::vector<CTextWindow::TEXTDATA> runs(1);
    runs[0].textFont = window.GetTextFont();
    runs[0].rubyFont = window.GetRubyFont();
    runs[0].text = page.raw;
    for (auto _ : state)
    {
        window.Clear();
        window.CalcLayout(window.GetNameFont(), window.m_Name, runs);
        window.SetText(page.raw);
        // Puts the text length at its final step, so that Draw has the full page to record and not
        // the start of a gradual reveal.
        window.m_TextLength.nowstep = window.m_TextLength.step;
        window.Draw(scene.graphic);
        benchmark::DoNotOptimize(scene.frame.messages.size());
        // The record would otherwise grow with every pass.
        scene.frame.messages.clear();
    }
}
// The argument becomes the window type and also part of the reported name, as in
// BM_TextWindowPage/1, which main looks up.
BENCHMARK(BM_TextWindowPage)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The peer draws the base characters only, without ruby, name or window, and creates its font
// outside the timing.
void BM_DrawStringLines(benchmark::State& state)
{
    Scene scene;
    const auto font = scene.graphic.CreateFont(SIZE2DI{16, 32}, Mstr("ＭＳ ゴシック"));
    const PAGE page = MakePage();
    const COLOR_A8R8G8B8 white{255, 255, 255, 255};
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < page.lines.size(); ++i)
        {
            // Lines lie one font height apart, at y 400, 432, 464 and 496.
            scene.graphic.DrawString(POINT2DF{100, 400 + 32.0f * static_cast<float>(i)}, font, white,
                                     page.lines[i], -1, 0);
        }
        benchmark::DoNotOptimize(scene.frame.messages.size());
        scene.frame.messages.clear();
    }
}
BENCHMARK(BM_DrawStringLines)->Unit(benchmark::kMicrosecond);

// The log is filled before the timing, so only opening and refreshing it over the 1,000 entries
// counts.
void BM_BackLogOpen(benchmark::State& state)
{
    Scene scene;
    CBackLog log;
    log.Initialize(nullptr, nullptr, &scene.graphic);
    for (int i = 0; i < 1000; ++i)
    {
        const std::string text = "page " + std::to_string(i) + "\nsecond line of the page";
        log.AddEntry(
            CBackLog::LOGDATA{Mstr("名前"), String::FromASCII(text.c_str()), {String::FromASCII("v.ogg")}});
    }
    for (auto _ : state)
    {
        log.Open();
        log.Refresh();
        // Reading the position of the first row keeps the result in use.
        benchmark::DoNotOptimize(log.GetRows()[0].GetPosition().y);
    }
}
BENCHMARK(BM_BackLogOpen)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double lines = reporter.realTime["BM_DrawStringLines"];
    const double log = reporter.realTime["BM_BackLogOpen"];
    for (const char* run : {"BM_TextWindowPage/1", "BM_TextWindowPage/0"})
    {
        const double page = reporter.realTime[run];
        std::printf(
            "text window page%s (CalcLayout, SetText, Draw): %.2f us vs one DrawString a line %.2f us, "
            "ratio %.2f (goal 2), %.2f%% of the frame (goal 50 us)\n",
            run[18] == '1' ? " with its picture and buttons" : " without picture", page, lines,
            lines > 0 ? page / lines : 0.0, 100.0 * page / FRAME_US);
    }
    // The goal of 1000 us is 6% of the frame.
    std::printf("back-log Open and Refresh over 1000 pages: %.2f us, %.3f%% of the frame (goal 1000 us)\n",
                log, 100.0 * log / FRAME_US);
    benchmark::Shutdown();
    return 0;
}
