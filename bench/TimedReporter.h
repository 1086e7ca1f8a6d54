#pragma once
// The speed reporter that also keeps each benchmark's CPU time per iteration (in its own unit; steadier
// than real time while other work shares the machine), by the benchmark's registered name. A benchmark
// run with repetitions is kept as its median.

#include "bench/BenchReporter.h"

namespace vexabench
{

class TimedReporter : public SpeedReporter
{
public:
    std::map<std::string, double> time;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        SpeedReporter::ReportRuns(runs);
        for (const Run& r : runs)
        {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            const std::string& name = r.run_name.function_name;
            time[name] = r.GetAdjustedCPUTime();
            auto it = r.counters.find("bytes_per_second");
            if (it != r.counters.end())
                mbps[name] = it->second / 1e6;
        }
    }
};

} // namespace vexabench
