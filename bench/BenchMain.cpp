// Runs every benchmark, then prints per case the engine's (frame by frame and
// in blocks of 512) and the plug-in's nanoseconds per frame over the floor (steps per frame x nanoseconds per
// serial detector step), all from this one run. Times are the thread's CPU
// time, and of the repetitions (fifteen short ones, interleaved, unless the
// command line says otherwise) the fastest of each benchmark counts: on a
// shared machine the others carry other people's load.
#include "BenchRegistry.h"
#include "BenchSetup.h"
#include "SimdDot.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
    class SummaryReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            for (const auto& run : runs)
            {
                if (run.run_type != Run::RT_Iteration || run.error_occurred)
                    continue;

                const auto frames = run.counters.find ("frames_per_iter");
                if (frames == run.counters.end() || frames->second.value <= 0.0)
                    continue;

                const double seconds = run.cpu_accumulated_time / (double) run.iterations;
                const double ns = seconds * 1e9 / frames->second.value;
                auto& best = nsPerFrame[run.run_name.function_name];
                if (best == 0.0 || ns < best)
                    best = ns;
            }

            ConsoleReporter::ReportRuns (runs);
        }

        void printSummary() const
        {
            std::printf ("\n%-20s %5s %8s %9s %7s %6s %7s %6s %7s %6s %8s\n", "case", "steps", "ns/step", "floor ns",
                         "frames", "ratio", "blocks", "ratio", "plugin", "ratio", "plug RT");

            for (const auto& c : vantreel::bench::allCases())
            {
                const double floorFrame = find ("floor/" + c.name());
                const double engine = find ("engine/" + c.name());
                const double blocks = find ("blocks/" + c.name());
                const double plugin = find ("plugin/" + c.name());
                const int steps = c.stepsPerFrame();

                std::printf ("%-20s %5d %8.2f %9.1f %7.1f %6.3f %7.1f %6.3f %7.1f %6.3f %8.1f\n", c.name().c_str(), steps,
                             floorFrame / steps, floorFrame, engine, ratio (engine, floorFrame),
                             blocks, ratio (blocks, floorFrame),
                             plugin, ratio (plugin, floorFrame), plugin > 0.0 ? 1e9 / (plugin * c.rate) : 0.0);
            }
        }

    private:
        double find (const std::string& name) const
        {
            const auto it = nsPerFrame.find (name);
            return it == nsPerFrame.end() ? 0.0 : it->second;
        }

        static double ratio (double a, double b) { return a > 0.0 && b > 0.0 ? a / b : 0.0; }

        std::map<std::string, double> nsPerFrame;
    };
}

int main (int argc, char** argv)
{
    // VANTREEL_BENCH_KERNELS=portable|sse2|avx|avx512 measures another kernel
    // set than the best one (the plug-ins always pick their own).
    if (const char* name = std::getenv ("VANTREEL_BENCH_KERNELS"))
    {
        const std::string wanted (name);
        const auto kernels = wanted == "portable" ? vantreel::DotKernels::portable
                           : wanted == "sse2"     ? vantreel::DotKernels::sse2
                           : wanted == "avx"      ? vantreel::DotKernels::avx
                                                  : vantreel::DotKernels::avx512;
        if (! vantreel::useDotKernels (kernels))
            std::fprintf (stderr, "kernel set %s is not available here\n", name);
    }

    std::printf ("kernels: %d (0 portable, 1 SSE2, 2 AVX, 3 AVX-512)\n", (int) vantreel::activeDotKernels());

    vantreel::bench::registerEngineBenchmarks();
    vantreel::bench::registerPluginBenchmarks();

    // Unless told otherwise, every benchmark runs fifteen times for a tenth of
    // a second, interleaved, and the summary takes the fastest of each. Other
    // load on a shared machine comes and goes in bursts of seconds: five
    // half-second repetitions could leave a benchmark no quiet window, and the
    // same engine code, as bare blocks and through the plug-in, then read up
    // to 9 % apart within one run. Many short repetitions give every
    // benchmark its quiet windows, so one run gives ratios that other load
    // does not tilt.
    std::vector<char*> args (argv, argv + argc);
    const auto given = [&] (const std::string& flag)
    {
        return std::any_of (args.begin(), args.end(), [&] (const char* a) { return std::string (a).rfind (flag, 0) == 0; });
    };

    std::string repetitions = "--benchmark_repetitions=15", minTime = "--benchmark_min_time=0.1",
                interleaving = "--benchmark_enable_random_interleaving=true";
    if (! given ("--benchmark_repetitions"))
        args.push_back (repetitions.data());
    if (! given ("--benchmark_min_time"))
        args.push_back (minTime.data());
    if (! given ("--benchmark_enable_random_interleaving"))
        args.push_back (interleaving.data());

    int numArgs = (int) args.size();
    benchmark::Initialize (&numArgs, args.data());

    if (benchmark::ReportUnrecognizedArguments (numArgs, args.data()))
        return 1;

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
