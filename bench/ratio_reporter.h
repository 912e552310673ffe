#pragma once
// The ratio line of every benchmark program. RatioReporter is a console reporter that also keeps
// the time per iteration of every run: with repetitions, the median of those of this run (medians
// keep the ratio fair on a machine that others load at the same time). RunAndPrintRatios runs the
// registered benchmarks (five repetitions unless the command line sets another count) and prints,
// per pair, our median time divided by the peer's, both measured in this same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Keeps every repetition's time per iteration (and the medians when only aggregates are shown);
// `times` holds the median of each benchmark so far, in seconds: benchmarks shown in different
// units (a step in microseconds, a frame in milliseconds) still compare.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.error_occurred || r.iterations <= 0)
                continue;
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Iteration) {
                std::vector<double>& v = mSamples[name];
                v.push_back(Seconds(r));
                times[name] = MedianOf(v);
            } else if (r.aggregate_name == "median") {
                times[name] = Seconds(r);
            }
        }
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

private:
    static double Seconds(const Run& r)
    {
        return r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }

    static double MedianOf(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    std::map<std::string, std::vector<double>> mSamples;
};

namespace benchratio {

// With other peers named, the ratio is to the fastest of them all (the peer's fastest path for the
// same bytes), and the line names the one that was.
struct Pair {
    std::string label;
    std::string ours;
    std::string peer;
    std::vector<std::string> otherPeers = {};
};

// The peer of the pair with the shortest median in this run (the first one when none ran).
inline const std::string& FastestPeer(const RatioReporter& reporter, const Pair& p)
{
    const std::string* fastest = &p.peer;
    for (const std::string& other : p.otherPeers) {
        const auto best = reporter.times.find(*fastest);
        const auto t = reporter.times.find(other);
        if (t != reporter.times.end() && (best == reporter.times.end() || t->second < best->second))
            fastest = &other;
    }
    return *fastest;
}

// Runs everything registered and prints the ratio lines under the heading.
inline int RunAndPrintRatios(int argc, char** argv, const char* heading, const std::vector<Pair>& pairs,
                             RatioReporter* reporterOut = nullptr)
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
    RatioReporter local;
    RatioReporter& reporter = reporterOut ? *reporterOut : local;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%s (medians of the repetitions of this run; below 1: ours faster)\n", heading);
    for (const Pair& p : pairs) {
        const std::string& peer = FastestPeer(reporter, p);
        if (const double ratio = reporter.Ratio(p.ours, peer); ratio > 0 && p.otherPeers.empty())
            std::printf("  %-40s %.2f\n", p.label.c_str(), ratio);
        else if (ratio > 0)
            std::printf("  %-40s %.2f  (against %s)\n", p.label.c_str(), ratio, peer.c_str());
    }
    return 0;
}

} // namespace benchratio
