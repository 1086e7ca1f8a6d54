// The field's drawing: one front-yard frame at 800 x 600 with 26 characters (shadows, three balloons,
// one blinking) recorded through the front end and executed by the graphics core on the software
// device, against the 16.7 ms frame; and the depth order of 26 characters and 60 pieces against a
// std::stable_sort of the same pointers.

#include "bench/BenchReporter.h"
#include "bench/DemoFiles.h"
#include "fixtures/GraphicsFixtures.h"
#include "fixtures/TestSupport.h"
#include "fixtures/WorkingDir.h"
#include "game/app/CStorageEx.h"
#include "game/field/chara/CHARAINFO.h"
#include "game/field/location/CFieldMapFrontYard.h"
#include "game/field/object/CharaObject.h"
#include "game/field/object/FieldDepthOrder.h"
#include "game/field/object/FieldMapPieces.h"
#include "tools/vexa-content/FieldContent.h"
#include "vexa/Auxiliary/Random.h"
#include "vexa/Graphic/CGraphicEx.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace Vexa;

constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr int CHARACTERS = 26;

// 26 characters around the middle of the yard's view, some standing on one point.
std::vector<std::unique_ptr<CHARAINFO>> MakeCharacters()
{
    std::vector<std::unique_ptr<CHARAINFO>> charas;
    for (int i = 0; i < CHARACTERS; ++i)
    {
        auto c = std::make_unique<CHARAINFO>();
        c->m_CharaId = i < 11 ? i : 100 + i;
        c->SetPoint({700 + 40 * (i % 7), 760 + 48 * (i / 7) + (i % 2) * 8});
        c->m_Direction = i % 4;
        c->m_Fukidashi = i == 3 || i == 12 || i == 20 ? 1 + i % 2 : 0;
        charas.push_back(std::move(c));
    }
    return charas;
}

// The yard, its files written into a folder of its own, and the whole drawing stack.
struct Yard
{
    vexatest::ScopedWorkingDir dir;
    CStorageEx storage;
    vexatest::DriverStack stack{SCREENMODE{2, 800, 600, 60, false, false, false}};
    CGraphicEx graphic;
    CFieldMap01 map;
    std::vector<std::unique_ptr<CHARAINFO>> charas = MakeCharacters();
    std::vector<std::unique_ptr<CharaObject>> objects;
    CFieldDepthOrder order;
    POINT2DI scroll{1400, -300};

    Yard()
    {
        benchsupport::WriteDemoFiles(dir.Path(), content::FieldFiles(8));
        storage.Initialize();
        stack.Attach(graphic);
        SeedRandom(1);
        map.Load();
        for (auto& c : charas)
        {
            objects.push_back(std::make_unique<CharaObject>());
            objects.back()->Setup(c.get(), false);
        }
        objects[7]->StartBlink();
        const auto loading = [&]
        {
            if (map.IsLoading())
                return true;
            for (auto& o : objects)
                if (o->IsLoading())
                    return true;
            return false;
        };
        for (int i = 0; i < 30000 && loading(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stack.Execute(); // the textures' registrations
    }

    void Frame()
    {
        map.Update();
        for (auto& o : objects)
            o->Update();
        // The yard's ground covers the whole view, so the field draws it without clearing.
        map.DrawBack(graphic, scroll);
        order.Clear();
        order.InsertAll(map.GetObjects());
        for (auto& o : objects)
            order.Insert(o.get());
        order.Draw(graphic, scroll);
        map.DrawFront(graphic, scroll);
        stack.Execute();
    }
};

void BM_FieldFrame(benchmark::State& state)
{
    Yard yard;
    for (auto _ : state)
        yard.Frame();
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMillisecond);

// 60 pieces of a place and 26 characters, in the order a frame inserts them.
struct Sortables
{
    std::vector<std::unique_ptr<CHARAINFO>> charas = MakeCharacters();
    std::vector<CharaObject> objects;
    std::vector<CFieldObjectRect> pieces;
    std::vector<IFieldObject*> all;

    Sortables()
    {
        for (int i = 0; i < 60; ++i)
            pieces.emplace_back(POINT2DI{1255 + (i * 397) % 1600, -619 + (i * 211) % 1200}, nullptr,
                                RECT2DI{0, 0, 16, 16}, POINT2DI{0, 16});
        objects.resize(charas.size());
        for (std::size_t i = 0; i < charas.size(); ++i)
            objects[i].m_pChara = charas[i].get();
        for (CFieldObjectRect& p : pieces)
            all.push_back(&p);
        for (CharaObject& o : objects)
            all.push_back(&o);
    }
};

void BM_DepthOrder(benchmark::State& state)
{
    Sortables s;
    CFieldDepthOrder order;
    for (auto _ : state)
    {
        order.Clear();
        order.InsertAll(s.all);
        benchmark::DoNotOptimize(order.GetSorted().data());
    }
}
BENCHMARK(BM_DepthOrder)->Unit(benchmark::kMicrosecond);

void BM_StableSortOfPointers(benchmark::State& state)
{
    Sortables s;
    std::vector<IFieldObject*> sorted;
    for (auto _ : state)
    {
        sorted = s.all;
        std::stable_sort(sorted.begin(), sorted.end(), FieldObjectLess);
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_StableSortOfPointers)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double frame = reporter.realTime["BM_FieldFrame"];
    std::printf(
        "front yard frame with 26 characters: %.3f ms vs FRAME %.3f ms, ratio %.3f (goal 0.25 or less)\n",
        frame, FRAME_MS, frame / FRAME_MS);
    const double order = reporter.realTime["BM_DepthOrder"];
    const double peer = reporter.realTime["BM_StableSortOfPointers"];
    std::printf(
        "depth order of 86 objects: %.3f us vs std::stable_sort %.3f us, ratio %.2f (goal 2 or less, and "
        "under 20 us)\n",
        order, peer, peer > 0 ? order / peer : 0.0);
    benchmark::Shutdown();
    return 0;
}
