#pragma once
// The console reporter of the benchmark programs, keeping each run's speed so that main can print
// ratios against the reference run after the usual table.

#include <benchmark/benchmark.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vexabench
{

class SpeedReporter : public benchmark::ConsoleReporter
{
public:
    // MB/s of each benchmark that set its bytes processed, by name.
    std::map<std::string, double> mbps;
    // Real time per iteration of each benchmark, in the benchmark's own unit, by name; the median of
    // its runs when it was repeated.
    std::map<std::string, double> realTime;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
        {
            // A case run several times (Repetitions) is kept as the median of its runs: on a shared
            // machine single runs swing by twice their time.
            benchmark::BenchmarkName key = r.run_name;
            key.repetitions.clear();
            const std::string name = key.str();
            if (r.run_type == Run::RT_Aggregate)
            {
                if (r.aggregate_name != "median")
                    continue;
                medians.insert(name);
            }
            else if (medians.count(name) != 0)
            {
                continue;
            }
            realTime[name] = r.GetAdjustedRealTime();
            auto it = r.counters.find("bytes_per_second");
            if (it != r.counters.end())
                mbps[name] = it->second / 1e6;
        }
    }

private:
    std::set<std::string> medians;
};

} // namespace vexabench

#include <cstdio>

namespace vexabench
{

// One line of a case against its peer, in milliseconds; the ratio is the peer's time over the
// case's (above 1: the case is faster), and the goal that ratio should reach.
inline void PrintVersus(SpeedReporter& reporter, const char* label, const std::string& name,
                        const std::string& peer, double goal)
{
    const double t = reporter.realTime[name], p = reporter.realTime[peer];
    std::printf("%s: %.3f ms vs %s %.3f ms, ratio %.2f (goal %.2f)\n", label, t, peer.c_str(), p,
                t > 0 ? p / t : 0.0, goal);
}

} // namespace vexabench
