// How the benchmark files meet: each registers its cases, and each case
// reports how many host frames one iteration covers, so the summary can put
// every engine and plug-in time over the floor of the same case.
//
// Names: floor/<case>, frames/<case> (the frame operations), blocks/<set>/<case>
// (the block operations on one kernel set), plugin/<set>/<case> (the plug-in
// with that set pinned) and plugin/own/<case> (the plug-in's own choice).
#pragma once

#include "KernelChoice.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace vantreel::bench
{

// framesKernels: the set the frame operations run.
void registerEngineBenchmarks (const std::vector<DotKernels>& sets, DotKernels framesKernels);

// What the plug-ins chose by themselves ("" without plug-ins).
struct PluginChoices
{
    std::string stereo, mono;
};

// Loads the plug-ins, one copy per pinned set and one left to choose, and
// registers their benchmarks. False, with the reason, when a plug-in cannot
// be loaded or does not run the set pinned.
bool registerPluginBenchmarks (const std::vector<DotKernels>& sets, PluginChoices& chosen, std::string& error);

inline void setFrameCounters (benchmark::State& state, int framesPerIteration, double rate)
{
    const double frames = (double) state.iterations() * framesPerIteration;
    state.SetItemsProcessed ((int64_t) frames);
    state.counters["frames_per_iter"] = framesPerIteration;
    state.counters["realtime_factor"] = benchmark::Counter (frames / rate, benchmark::Counter::kIsRate);
}

} // namespace vantreel::bench
