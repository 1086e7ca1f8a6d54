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

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
        {
            auto it = r.counters.find("bytes_per_second");
            if (it != r.counters.end())
                mbps[r.benchmark_name()] = it->second / 1e6;
        }
    }
};

} // namespace vexabench
