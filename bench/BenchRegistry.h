// How the benchmark files meet: each registers its cases, and each case
// reports how many host frames one iteration covers, so the summary can put
// every engine and plug-in time over the floor of the same case.
#pragma once

#include <benchmark/benchmark.h>

namespace vantreel::bench
{

void registerEngineBenchmarks();
void registerPluginBenchmarks();

inline void setFrameCounters (benchmark::State& state, int framesPerIteration, double rate)
{
    const double frames = (double) state.iterations() * framesPerIteration;
    state.SetItemsProcessed ((int64_t) frames);
    state.counters["frames_per_iter"] = framesPerIteration;
    state.counters["realtime_factor"] = benchmark::Counter (frames / rate, benchmark::Counter::kIsRate);
}

} // namespace vantreel::bench
