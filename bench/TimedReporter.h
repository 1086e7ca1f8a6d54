#pragma once
// The speed reporter that also keeps each run's real time per iteration (in the run's own unit), for
// benchmarks that print milliseconds or time ratios.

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
            time[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
};

} // namespace vexabench
