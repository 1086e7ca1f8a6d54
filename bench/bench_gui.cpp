// One GUI manager frame with 200 registered buttons (updates, hit tests as the cursor moves, key
// scan), against a bare loop that makes the same 200 virtual update calls.

#include "vexa/GUI/CGUIButton.h"
#include "vexa/GUI/CGUIManager.h"
#include "vexa/Input/CKeybord.h"
#include "vexa/Input/CMouse.h"

#include "bench/BenchReporter.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <cstdio>
#include <map>
#include <vector>

namespace
{
// Runs the GUI manager behind real CMouse and CKeybord objects whose drivers are stubs, so that
// each frame sees a moved cursor and no key or button held. The bare loop makes the same number of
// virtual calls on trivial objects, which gives the floor for any per-part update. Both use this
// count, so the ratio main prints from their times compares like with like.
constexpr int PARTS = 200;

struct MovingMouse : Vexa::IMouseDriver
{
    int x = 0;
    void Initialize() override {}
    void Finalize() override {}
    void GetState(std::vector<int>& p, Vexa::MouseButtonBits& b) override
    {
        // Steps 7 pixels and wraps within 0 to 799: after 798 comes 805 % 800 = 5. As 7 and 800
        // share no factor, the cursor visits all 800 columns before the path repeats.
        x = (x + 7) % 800;
        p = {x, 300, 0};
        b.reset();
    }
    int GetPositionCount() override { return 3; }
    int GetButtonCount() override { return 3; }
    void SetCursorVisible(bool) override {}
    bool IsCursorVisible() override { return true; }
};

struct NoKeys : Vexa::IKeybordDriver
{
    void Initialize() override {}
    void Finalize() override {}
    void GetState(Vexa::KeyBits& k) override { k.reset(); }
    int GetKeyCount() override { return 256; }
    void ClearState() override {}
};

// A 30 x 20 cell of a grid.
struct Cell : Vexa::CGUIButton::Listener
{
    // The same rectangle from 0,0 serves all buttons; the place in the grid is set by SetPosition
    // alone.
    bool IsCollision(const Vexa::POINT2DI& p) override { return Vexa::IsPointInRect({0, 0, 30, 20}, p); }
};

void BM_GUIManagerFrame(benchmark::State& state)
{
    Vexa::CMouse mouse;
    mouse.Initialize(boost::make_shared<MovingMouse>());
    Vexa::CKeybord keybord;
    keybord.Initialize(boost::make_shared<NoKeys>(), boost::shared_ptr<Vexa::ICharCodeDriver>());
    Vexa::CGUIManager manager;
    manager.Initialize(&mouse, &keybord, nullptr);
    int messages = 0;
    manager.SetMessageFunction([&messages](unsigned int, Vexa::GUIMESSAGE) { ++messages; });
    // Sized once, before the first RegistParts, so that no later growth moves a button that has
    // been registered.
    std::vector<Vexa::CGUIButton> buttons(PARTS);
    for (int i = 0; i < PARTS; ++i)
    {
        buttons[static_cast<std::size_t>(i)].SetListener(boost::make_shared<Cell>());
        // Twenty columns 40 apart and ten rows 30 apart, starting at y 100. Button 45 is at x (45
        // % 20) * 40 = 200 and y (45 / 20) * 30 + 100 = 160.
        buttons[static_cast<std::size_t>(i)].SetPosition({(i % 20) * 40, (i / 20) * 30 + 100});
        manager.RegistParts(i, buttons[static_cast<std::size_t>(i)]);
    }
    for (auto _ : state)
    {
        // The input devices are updated before the manager, so that it works on this frame's
        // cursor and keys.
        mouse.UpdateFrame();
        keybord.UpdateFrame();
        manager.UpdateFrame();
    }
    benchmark::DoNotOptimize(messages);
}

struct Part
{
    virtual ~Part() = default;
    virtual void UpdateFrame() = 0;
};
struct Counting : Part
{
    int n = 0;
    void UpdateFrame() override { ++n; }
};

void BM_BareVirtualLoop(benchmark::State& state)
{
    std::vector<std::unique_ptr<Part>> parts;
    for (int i = 0; i < PARTS; ++i)
        parts.push_back(std::make_unique<Counting>());
    for (auto _ : state)
    {
        for (auto& p : parts)
            p->UpdateFrame();
        // Forces the incremented counters out to memory on each pass, so the calls can't be merged
        // or dropped.
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK(BM_GUIManagerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareVirtualLoop)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::SpeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double frame = reporter.realTime["BM_GUIManagerFrame"];
    const double bare = reporter.realTime["BM_BareVirtualLoop"];
    std::printf(
        "GUI manager frame with %d parts: %.2f us; bare loop of %d virtual calls %.3f us; ratio %.1f\n",
        PARTS, frame, PARTS, bare, bare > 0 ? frame / bare : 0.0);
    benchmark::Shutdown();
    return 0;
}
