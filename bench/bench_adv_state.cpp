// The engine state as an XML tree: WriteState to bytes and ReadState of them into a second engine, for a
// state with 400 script variables, 5 sub-tasks, a full page of text and 20 layers (goal 5 ms), against a
// plain writer and reader round trip of a tree with the same number of elements (ratio 2 or less).

#include "game/adv/command/AdvCommands.h"
#include "game/adv/script/CAdventureEngine.h"

#include "bench/BenchReporter.h"
#include "bench/RecordingScene.h"
#include "tests/fixtures/WorkingDir.h"
#include "vexa/Auxiliary/String.h"
#include "vexa/Auxiliary/xml/CXMLReader.h"
#include "vexa/Auxiliary/xml/CXMLWriter.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace Vexa;

struct Devices : vexabench::RecordingScene
{
    CMouse mouse;
    CKeybord keybord;
};

// Two engines in a folder holding the fixture script: the saved one runs it, the other is read into.
struct StateScene
{
    vexatest::ScopedWorkingDir dir;
    Devices devices;
    CAdventureEngine saved;
    CAdventureEngine loaded;

    StateScene()
    {
        Put("system/imagelist.txt", "");
        Put("system/soundlist.txt", "");
        Put("system/adv/OffsetList.txt", "");
        Put("adv/subtask.txt", "<TaskName w><Label l><Calc 300,[300]+{0}><Wait 100000><Jump l>");
        std::string script = "<TEXTSPEED 0>";
        for (int i = 0; i < 5; ++i)
            script += "<TaskStart t" + std::to_string(i) + ",w," + std::to_string(i) + ",arg>";
        for (int n = 0; n < 400; ++n)
            script += "<Calc " + std::to_string(n) + "," + std::to_string(n * 7) + ">";
        script += "<Name Guide>";
        for (int line = 0; line < 4; ++line)
            script +=
                "<Text A full line of the page, number " + std::to_string(line) + ", runs on to here.\n>";
        script += "<PW>";
        Put("script/main.txt", script);
        for (CAdventureEngine* engine : {&saved, &loaded})
        {
            CAdventureEngine::INITINFO info;
            info.graphic = &devices.graphic;
            info.mouse = &devices.mouse;
            info.keybord = &devices.keybord;
            engine->Initialize(info);
            AdvCommands::RegisterAdvCommands(*engine);
            engine->m_TextWindow.GetWindowPicture().Release();
        }
        saved.StartMainTask(String::FromASCII("script\\main.txt"));
        saved.Update();
        for (int i = 0; i < 20; ++i)
            saved.m_Layers.SetPriority(String::FromASCII(("layer" + std::to_string(i)).c_str()), i * 10);
    }

    void Put(const std::string& path, const std::string& bytes)
    {
        const std::filesystem::path file = dir.Path() / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    std::vector<unsigned char> Write()
    {
        CXMLWriter writer;
        writer.BeginChild(String::FromASCII("adv"));
        saved.WriteState(writer);
        std::vector<unsigned char> bytes;
        writer.SaveToMemory(bytes);
        return bytes;
    }

    void Read(const std::vector<unsigned char>& bytes)
    {
        // A fresh engine each time would also re-read its lists; the tasks the last read appended go.
        loaded.m_SubTasks.clear();
        loaded.m_VoiceFiles.clear();
        CXMLReader reader;
        reader.LoadFromMemory(bytes);
        reader.EnterChild();
        CXMLReader::ChildScope scope(&reader);
        loaded.ReadState(reader);
    }
};

// The elements of a document: its start tags.
int ElementCount(const std::vector<unsigned char>& bytes)
{
    int count = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == '<' && bytes[i + 1] != '/' && bytes[i + 1] != '?')
            ++count;
    return count;
}

void BM_WriteReadState(benchmark::State& state)
{
    StateScene s;
    for (auto _ : state)
    {
        const std::vector<unsigned char> bytes = s.Write();
        s.Read(bytes);
        benchmark::DoNotOptimize(s.loaded.m_Variables.size());
    }
    if (s.loaded.m_Variables.size() < 400 || s.loaded.m_SubTasks.size() != 5 ||
        s.saved.m_Layers.GetLayers().size() != 20)
        state.SkipWithError("the state is not the one measured");
    state.counters["elements"] = ElementCount(s.Write());
}
BENCHMARK(BM_WriteReadState)->Unit(benchmark::kMillisecond);

// The same number of elements, each holding a short number text, in groups of ten under the root.
void BM_PlainXmlRoundTrip(benchmark::State& state)
{
    StateScene s;
    const int elements = ElementCount(s.Write());
    for (auto _ : state)
    {
        CXMLWriter writer;
        writer.BeginChild(String::FromASCII("adv"));
        int written = 1;
        while (written < elements)
        {
            writer.BeginChild(String::FromASCII("group"));
            ++written;
            for (int i = 0; i < 9 && written < elements; ++i, ++written)
            {
                writer.WriteInt(String::FromASCII("value"), written);
                writer.Next();
            }
            writer.EndChild();
        }
        std::vector<unsigned char> bytes;
        writer.SaveToMemory(bytes);
        CXMLReader reader;
        reader.LoadFromMemory(bytes);
        reader.EnterChild();
        long long sum = 0;
        for (; !reader.IsEnd(); reader.Next())
        {
            reader.EnterChild();
            for (; !reader.IsEnd(); reader.Next())
                sum += reader.GetName().size() + reader.GetInt();
            reader.LeaveChild();
        }
        reader.LeaveChild();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainXmlRoundTrip)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double t = reporter.realTime["BM_WriteReadState"];
    const double p = reporter.realTime["BM_PlainXmlRoundTrip"];
    std::printf("WriteState and ReadState, 400 variables, 5 sub-tasks, a full page and 20 layers: %.3f ms vs "
                "PLAINXML %.3f ms, ratio %.2f (goal 2.00 or less; goal 5 ms)\n",
                t, p, p > 0 ? t / p : 0.0);
    benchmark::Shutdown();
    return 0;
}
