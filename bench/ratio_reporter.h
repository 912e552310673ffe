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

// Keeps every repetition's time per iteration (and the medians when only aggregates are shown), and
// the median of each benchmark so far, in seconds whatever unit the table shows it in (a step in
// microseconds, a frame in milliseconds), so that benchmarks shown in different units still compare.
// Every figure a program prints from these times goes through MedianSeconds or PerSecond, whose
// names say the unit, so that no closing line reads them as the milliseconds its table shows.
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
                mMedianSeconds[name] = MedianOf(v);
            } else if (r.aggregate_name == "median") {
                mMedianSeconds[name] = Seconds(r);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median time per iteration of the benchmark `name` in this run, in seconds; 0 when it did
    // not run (filtered out, or it failed).
    double MedianSeconds(const std::string& name) const
    {
        const auto it = mMedianSeconds.find(name);
        return it == mMedianSeconds.end() ? 0.0 : it->second;
    }

    // `amountPerIteration` (pixels, seconds of sound, ...) over the median time of an iteration of
    // `name`: the amount a second; 0 when it did not run.
    double PerSecond(const std::string& name, double amountPerIteration) const
    {
        const double seconds = MedianSeconds(name);
        return seconds > 0 ? amountPerIteration / seconds : 0.0;
    }

    // The time of `ours` divided by the time of `peer`; 0 when either did not run.
    double Ratio(const std::string& ours, const std::string& peer) const
    {
        const double peerSeconds = MedianSeconds(peer);
        return peerSeconds > 0 ? MedianSeconds(ours) / peerSeconds : 0.0;
    }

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
    std::map<std::string, double> mMedianSeconds;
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
        const double best = reporter.MedianSeconds(*fastest);
        const double t = reporter.MedianSeconds(other);
        if (t > 0 && (best <= 0 || t < best))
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
        else // filtered out, failed, or a pair that names a benchmark by a name it no longer has
            std::printf("  %-40s no ratio: %s did not run\n", p.label.c_str(),
                        reporter.MedianSeconds(p.ours) > 0 ? peer.c_str() : p.ours.c_str());
    }
    return 0;
}

} // namespace benchratio
