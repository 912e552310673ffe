// The ratio line of every benchmark program: runs the registered benchmarks (five repetitions
// unless the command line sets another count) and prints, per pair, our median time per
// iteration divided by the peer's, both measured in this same run. Medians of repetitions keep
// the ratio fair on a machine that others load at the same time.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

struct Pair {
    std::string label;
    std::string ours;
    std::string peer;
};

// Keeps every repetition's time per iteration (and the medians when only aggregates are shown).
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            if (r.run_type == Run::RT_Iteration)
                mTimes[r.run_name.str()].push_back(r.GetAdjustedRealTime());
            else if (r.aggregate_name == "median")
                mMedians[r.run_name.str()] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median time per iteration of a benchmark, in its display unit; 0 when it did not run.
    double Median(const std::string& name) const
    {
        if (const auto m = mMedians.find(name); m != mMedians.end())
            return m->second;
        const auto t = mTimes.find(name);
        if (t == mTimes.end() || t->second.empty())
            return 0;
        std::vector<double> v = t->second;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

private:
    std::map<std::string, std::vector<double>> mTimes;
    std::map<std::string, double> mMedians;
};

// Runs everything registered and prints the ratio lines under the heading. Both sides of a pair
// must use the same time unit.
inline int RunAndPrintRatios(int argc, char** argv, const char* heading, const std::vector<Pair>& pairs,
                             MedianReporter* reporterOut = nullptr)
{
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i)
        repetitionsGiven |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    std::string fiveRepetitions = "--benchmark_repetitions=5";
    if (!repetitionsGiven)
        args.insert(args.begin() + 1, fiveRepetitions.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    MedianReporter local;
    MedianReporter& reporter = reporterOut ? *reporterOut : local;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%s (medians of the repetitions of this run; below 1: ours faster)\n", heading);
    for (const Pair& p : pairs) {
        const double ours = reporter.Median(p.ours), peer = reporter.Median(p.peer);
        if (ours > 0 && peer > 0)
            std::printf("  %-40s %.2f\n", p.label.c_str(), ours / peer);
    }
    return 0;
}

} // namespace benchratio
