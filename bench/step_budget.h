#pragma once
// The game's fixed 33 ms step as a benchmark (a manual time of 33 ms per iteration): the peer of
// the per-step work of the games, which must fit in it many times over. Registered by each program
// that includes this header as "BM_Step33ms/manual_time".
#include <benchmark/benchmark.h>

namespace benchratio {

inline void BM_Step33ms(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(0.033);
}

} // namespace benchratio

BENCHMARK(benchratio::BM_Step33ms)->Name("BM_Step33ms")->UseManualTime()->Unit(benchmark::kMicrosecond);
