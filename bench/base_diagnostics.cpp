// Cost of the diagnostics on hot paths: one profiler scope entered and left, a log entry that the
// filter drops, and a log entry that is written to a file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "base/log.h"
#include "base/profile.h"

namespace {

const char scope_name[] = "bench::scope";

ravel::LogStream* g_stream = nullptr;
std::ostream* bench_stream() { return g_stream; }

ravel::LogChannel filtered_channel("Bench.Filtered", ravel::log_kind_info, 0, &bench_stream);
ravel::LogChannel written_channel("Bench.Written", ravel::log_kind_info, 0, &bench_stream);

void BM_ProfileScopeEnterLeave(benchmark::State& state)
{
    ravel::ProfileScope outer("bench::outer");
    for (auto _ : state) {
        ravel::ProfileScope scope(scope_name);
        benchmark::DoNotOptimize(&scope);
    }
}
BENCHMARK(BM_ProfileScopeEnterLeave);

struct BenchLog {
    BenchLog()
    {
        path = (std::filesystem::temp_directory_path() / "gloam-bench-diagnostics.log").string();
        stream = new ravel::LogStream(&buffer, path, 18);
        g_stream = stream;
        // Everything of the filtered channel is dropped.
        ravel::log_settings_registry().at("Bench.Filtered").lower(ravel::log_kind_info, 0);
    }
    ~BenchLog()
    {
        g_stream = nullptr;
        delete stream;
        std::error_code ec;
        std::filesystem::remove(path, ec);
        std::filesystem::remove(std::filesystem::path(path).replace_extension(".prev.log"), ec);
    }
    std::string path;
    ravel::LogFileBuf buffer;
    ravel::LogStream* stream = nullptr;
};

BenchLog& bench_log()
{
    static BenchLog log;
    return log;
}

void BM_LogEntryFilteredOut(benchmark::State& state)
{
    bench_log();
    int i = 0;
    for (auto _ : state)
        filtered_channel << "value " << ++i << std::endl;
}
BENCHMARK(BM_LogEntryFilteredOut);

void BM_LogEntryWritten(benchmark::State& state)
{
    bench_log();
    int i = 0;
    for (auto _ : state)
        written_channel << "value " << ++i << std::endl;
}
BENCHMARK(BM_LogEntryWritten);

} // namespace

BENCHMARK_MAIN();
