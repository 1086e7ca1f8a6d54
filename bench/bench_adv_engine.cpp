// The adventure engine's frame: Update and the Draw recording of a frame with a full page shown and
// ten waiting sub-tasks (goal 300 us, printed as a share of the 16.7 ms frame) against the bare text
// window's update and draw of the same page; and the page look-ahead of a 4 KiB page (goal 50 us)
// against the script core's plain tag scan of the same page (ratio 3 or less).

#include "game/adv/command/AdvCommands.h"
#include "game/adv/script/CAdventureEngine.h"

#include "bench/BenchReporter.h"
#include "bench/RecordingScene.h"
#include "tests/fixtures/WorkingDir.h"
#include "vexa/Auxiliary/Literal.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Graphic/CGraphic.h"
#include "vexa/Graphic/Core/Driver/Windows/CFontDriverWindows.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using namespace Vexa;

constexpr double FRAME_US = 1e6 / 60.0;

// The recording graphic with a mouse and keyboard that no driver moves.
struct Scene : vexabench::RecordingScene
{
    CMouse mouse;
    CKeybord keybord;
};

void Write(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Shift-JIS kanji and kana, one after another.
std::string Japanese(int count, int from)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        const int code = 0x8940 + (from + i) % 60;
        text.push_back(static_cast<char>(code >> 8));
        text.push_back(static_cast<char>(code & 0xFF));
    }
    return text;
}

// A full page: a name, four lines of 30 characters with two ruby groups.
std::string PageTags()
{
    std::string tags = "<Name " + Japanese(3, 0) + ">";
    for (int line = 0; line < 4; ++line)
    {
        std::string text = Japanese(12, line * 30);
        if (line < 2)
            text.append("{").append(Japanese(1, 7)).append("\\\x82\xa9\x82\xf1}");
        text += Japanese(line < 2 ? 17 : 18, line * 30 + 13);
        tags += "<Text " + text + (line < 3 ? "\n" : "") + ">";
    }
    return tags;
}

// A 4 KiB page as scripts write one: texts with voices, names, layer and sound commands between.
std::string LongPage()
{
    std::string page;
    int n = 0;
    while (page.size() < 4096 - 64)
    {
        page += "<Name " + Japanese(2, n) + ">\r\n<Text " + std::to_string(7000000 + n) + " " +
                Japanese(14, n) +
                ">\r\n<Alpha chara,100,500><SEPlay a,1>\r\n<If [12]>=3><Calc 12,[12]+1><EndIf>\r\n";
        ++n;
    }
    return page + "<PW>\r\n";
}

struct EngineScene
{
    vexatest::ScopedWorkingDir dir;
    Scene scene;
    CAdventureEngine engine;

    explicit EngineScene(const std::string& script, const std::string& subTasks = "")
    {
        Write(dir / "system" / "imagelist.txt", "");
        Write(dir / "system" / "soundlist.txt", "");
        Write(dir / "system" / "adv" / "OffsetList.txt", "");
        Write(dir / "main.txt", script);
        Write(dir / "adv" / "subtask.txt", subTasks);
        CAdventureEngine::INITINFO info;
        info.graphic = &scene.graphic;
        info.mouse = &scene.mouse;
        info.keybord = &scene.keybord;
        engine.Initialize(info);
        AdvCommands::RegisterAdvCommands(engine);
        engine.m_TextWindow.GetWindowPicture().Release();
        engine.StartMainTask(String::FromASCII("main.txt"));
    }
};

void BM_EngineFrame(benchmark::State& state)
{
    std::string script = "<TEXTSPEED 0>";
    for (int i = 0; i < 10; ++i)
        script += "<TaskStart t" + std::to_string(i) + ",w>";
    EngineScene s(script + PageTags() + "<PW>", "<TaskName w><Wait 100000000>");
    for (auto _ : state)
    {
        s.engine.Update();
        s.engine.Draw(s.scene.graphic);
        benchmark::DoNotOptimize(s.scene.frame.messages.size());
        s.scene.frame.messages.clear();
    }
    if (s.engine.m_SubTasks.size() != 10 || s.engine.m_State != CAdventureEngine::STATE_PAGEWAIT)
        state.SkipWithError("the page does not wait with ten sub-tasks");
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_TextWindowFrame(benchmark::State& state)
{
    EngineScene s("<TEXTSPEED 0>" + PageTags() + "<PW>");
    CTextWindow& window = s.engine.m_TextWindow;
    for (auto _ : state)
    {
        window.Update();
        window.Draw(s.scene.graphic);
        benchmark::DoNotOptimize(s.scene.frame.messages.size());
        s.scene.frame.messages.clear();
    }
}
BENCHMARK(BM_TextWindowFrame)->Unit(benchmark::kMicrosecond);

void BM_LookAheadPage(benchmark::State& state)
{
    EngineScene s("<Wait 100000000>" + LongPage());
    for (auto _ : state)
    {
        s.engine.MeasurePage();
        benchmark::DoNotOptimize(s.engine.m_TextWindow.GetTextX());
    }
}
BENCHMARK(BM_LookAheadPage)->Unit(benchmark::kMicrosecond);

void BM_PlainTagScan(benchmark::State& state)
{
    EngineScene s("<Wait 100000000>" + LongPage());
    CScriptReader reader = s.engine.m_MainTask.reader;
    const int start = reader.position;
    for (auto _ : state)
    {
        reader.position = start;
        std::size_t tags = 0;
        for (mstring tag = s.engine.ReadTag(reader); !tag.empty(); tag = s.engine.ReadTag(reader))
            ++tags;
        benchmark::DoNotOptimize(tags);
    }
}
BENCHMARK(BM_PlainTagScan)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.realTime;
    const double frame = t["BM_EngineFrame"];
    const double window = t["BM_TextWindowFrame"];
    std::printf(
        "engine Update and Draw, full page and 10 waiting sub-tasks: %.2f us vs text window Update and "
        "Draw %.2f us, ratio %.2f, %.2f%% of the 16.7 ms frame (goal 300 us)\n",
        frame, window, frame > 0 ? window / frame : 0.0, 100.0 * frame / FRAME_US);
    const double look = t["BM_LookAheadPage"];
    const double scan = t["BM_PlainTagScan"];
    std::printf("LookAheadPage of a 4 KiB page: %.2f us vs plain tag scan %.2f us, %.2f times the scan "
                "(goal 50 us, 3 times or less)\n",
                look, scan, scan > 0 ? look / scan : 0.0);
    benchmark::Shutdown();
    return 0;
}
