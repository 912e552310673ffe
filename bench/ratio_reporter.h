#pragma once
// A console reporter that also keeps the time per iteration of every run, so that a benchmark
// program can print how its own code compares with the peer it ran in the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                times[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of `ours` divided by the time of `peer`; 0 when either did not run.
    double Ratio(const std::string& ours, const std::string& peer) const
    {
        const auto a = times.find(ours);
        const auto b = times.find(peer);
        return a != times.end() && b != times.end() && b->second > 0 ? a->second / b->second : 0.0;
    }
    std::map<std::string, double> times;
};
