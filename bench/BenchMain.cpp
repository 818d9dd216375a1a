// Runs every benchmark, then prints per case the nanoseconds per frame of the
// engine's frame operations and of the plug-in as it chooses its kernel set,
// over the floor (steps per frame x nanoseconds per serial detector step),
// and the ratio to the floor of the engine's blocks and of the plug-in with
// each kernel set pinned, all from this one run. Times are the thread's CPU
// time, and of the repetitions (fifteen short ones, interleaved, unless the
// command line says otherwise) the fastest of each benchmark counts: on a
// shared machine the others carry other people's load.
//
// Exits non-zero when any benchmark or the set-up reports an error, or when
// nothing ran, so that a run whose own checks failed cannot pass as a smoke
// test.
#include "BenchRegistry.h"
#include "BenchSetup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    using namespace vantreel;

    class SummaryReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            for (const auto& run : runs)
            {
                ++numRuns;

                if (run.error_occurred)
                    ++numErrors;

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

        int errors() const { return numErrors; }
        int runs() const { return numRuns; }

        void printSummary (const bench::PluginChoices& chosen) const
        {
            std::printf ("\n%-20s %5s %8s %9s %7s %6s %7s %6s %8s\n", "case", "steps", "ns/step", "floor ns",
                         "frames", "ratio", "plugin", "ratio", "plug RT");

            for (const auto& c : bench::allCases())
            {
                const double floorFrame = find ("floor/" + c.name());
                const double frames = find ("frames/" + c.name());
                const double plugin = find ("plugin/own/" + c.name());
                const int steps = c.stepsPerFrame();

                std::printf ("%-20s %5d %8.2f %9.1f %7.1f %6.3f %7.1f %6.3f %8.1f\n", c.name().c_str(), steps,
                             floorFrame / steps, floorFrame, frames, ratio (frames, floorFrame),
                             plugin, ratio (plugin, floorFrame), plugin > 0.0 ? 1e9 / (plugin * c.rate) : 0.0);
            }

            // Per kernel set: the blocks and the plug-in pinned to it, then
            // the plug-in's own choice and its time over the fastest pinned.
            std::printf ("\n%-20s %-31s  %-31s  %s\n", "ratio to the floor", "blocks", "plug-in, pinned",
                         "plug-in, own choice");
            std::printf ("%-20s", "case");
            for (int table = 0; table < 2; ++table)
            {
                for (auto k : allDotKernels)
                    std::printf (" %7s", kernelsName (k));
                std::printf ("  ");
            }
            std::printf ("%6s %-8s %7s\n", "ratio", " set", "/ best");

            for (const auto& c : bench::allCases())
            {
                const double floorFrame = find ("floor/" + c.name());
                std::printf ("%-20s", c.name().c_str());
                double bestPinned = 0.0;

                for (const char* kind : { "blocks/", "plugin/" })
                {
                    for (auto k : allDotKernels)
                    {
                        const double r = ratio (find (kind + std::string (kernelsName (k)) + "/" + c.name()), floorFrame);
                        if (r > 0.0) std::printf (" %7.3f", r);
                        else         std::printf (" %7s", "-");

                        if (std::string (kind) == "plugin/" && r > 0.0 && (bestPinned == 0.0 || r < bestPinned))
                            bestPinned = r;
                    }
                    std::printf ("  ");
                }

                const double own = ratio (find ("plugin/own/" + c.name()), floorFrame);
                std::printf ("%6.3f  %-8s %6.3f\n", own, (c.stereo ? chosen.stereo : chosen.mono).c_str(),
                             ratio (own, bestPinned));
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
        int numErrors = 0, numRuns = 0;
    };

    // Every set the machine has, or those VANTREEL_BENCH_KERNELS lists (names
    // separated by commas or spaces), narrowest first.
    bool kernelSetsToMeasure (std::vector<DotKernels>& sets)
    {
        const char* listed = std::getenv ("VANTREEL_BENCH_KERNELS");
        std::vector<DotKernels> wanted;

        if (listed != nullptr && *listed != 0)
        {
            std::string list (listed);
            std::replace (list.begin(), list.end(), ',', ' ');
            std::istringstream names (list);

            for (std::string name; names >> name;)
            {
                DotKernels k;
                if (! kernelsFromName (name.c_str(), k))
                {
                    std::fprintf (stderr, "VANTREEL_BENCH_KERNELS: no kernel set \"%s\"\n", name.c_str());
                    return false;
                }
                wanted.push_back (k);
            }
        }

        for (auto k : allDotKernels)
        {
            const bool listedHere = wanted.empty() || std::find (wanted.begin(), wanted.end(), k) != wanted.end();

            if (listedHere && isAvailable (k))
                sets.push_back (k);
            else if (listedHere && ! wanted.empty())
                std::printf ("kernel set %s: not on this machine\n", kernelsName (k));
        }

        return true;
    }
}

int main (int argc, char** argv)
{
    std::vector<DotKernels> sets;
    if (! kernelSetsToMeasure (sets))
        return 1;

    // The frame operations run the set this process would choose as a plug-in.
    const auto framesKernels = chooseDotKernels (std::getenv ("VANTREEL_KERNELS"), 2);

    bench::PluginChoices chosen;
    std::string error;

    bench::registerEngineBenchmarks (sets, framesKernels);

    if (! bench::registerPluginBenchmarks (sets, chosen, error))
    {
        std::fprintf (stderr, "error: %s\n", error.c_str());
        return 1;
    }

    std::printf ("kernel sets measured:");
    for (auto k : sets)
        std::printf (" %s", kernelsName (k));
    std::printf ("; frame operations: %s; the plug-ins chose: %s (stereo), %s (mono)\n", kernelsName (framesKernels),
                 chosen.stereo.empty() ? "-" : chosen.stereo.c_str(), chosen.mono.empty() ? "-" : chosen.mono.c_str());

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
    reporter.printSummary (chosen);
    benchmark::Shutdown();

    if (reporter.errors() > 0)
    {
        std::fprintf (stderr, "error: %d benchmark(s) reported an error (see above)\n", reporter.errors());
        return 1;
    }

    if (reporter.runs() == 0)
    {
        std::fprintf (stderr, "error: no benchmark ran\n");
        return 1;
    }

    return 0;
}
