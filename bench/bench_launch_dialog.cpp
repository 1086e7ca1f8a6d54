// One full repaint of the launch dialog's picture (every control, the support hint's three lines) with
// the installed fonts, against the 16.7 ms frame.

#include "bench/TimedReporter.h"
#include "game/app/launch/CLaunchDialog.h"
#include "game/app/launch/CLaunchDialogView.h"
#include "vexa/Graphic/Core/Driver/Windows/CFontDriverWindows.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <cstdio>

namespace
{

void BM_LaunchDialogRepaint(benchmark::State& state)
{
    CLaunchDialog dialog(LAUNCHOPTIONS(), "/home/player/.local/share/TORVENIK/SystemInfo.txt");
    dialog.OnHover(CLaunchDialog::ID_SUPPORT);
    CLaunchDialogView view(boost::make_shared<Vexa::CFontDriverWindows>());
    view.Draw(dialog); // the glyphs are drawn once and kept
    for (auto _ : state)
        benchmark::DoNotOptimize(view.Draw(dialog).data());
}
BENCHMARK(BM_LaunchDialogRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    vexabench::TimedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ms = reporter.time["BM_LaunchDialogRepaint"];
    std::printf("LaunchDialogRepaint: %.3f ms vs FRAME 16.667 ms, ratio %.3f\n", ms, ms / 16.667);
    benchmark::Shutdown();
    return 0;
}
