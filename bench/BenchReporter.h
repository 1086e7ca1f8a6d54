#pragma once
// The console reporter of the benchmark programs, keeping each run's speed so that main can print
// ratios against the reference run after the usual table.

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace vexabench
{

class SpeedReporter : public benchmark::ConsoleReporter
{
public:
    // MB/s of each benchmark that set its bytes processed, by name.
    std::map<std::string, double> mbps;
    // Real time per iteration of each benchmark, in the benchmark's own unit, by name.
    std::map<std::string, double> realTime;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
        {
            realTime[r.benchmark_name()] = r.GetAdjustedRealTime();
            auto it = r.counters.find("bytes_per_second");
            if (it != r.counters.end())
                mbps[r.benchmark_name()] = it->second / 1e6;
        }
    }
};

} // namespace vexabench
