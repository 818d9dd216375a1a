// The engine's per-frame operations over the test signal, and the floor they
// are measured against: the detector's serial computeGain chain alone, on the
// same sub-sample keys. Nothing here asserts anything about time.
#include "BenchRegistry.h"
#include "BenchSetup.h"
#include "SameBits.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace vantreel::bench
{

namespace
{
    // Times the per-sample form over one pass of the 4096-frame test signal per iteration. The
    // engine is configured once and never reset inside the loop, so each pass starts from the
    // state the previous one left.
    void runEngine (benchmark::State& state, BenchCase c, DotKernels kernels)
    {
        // The set is selected here, at the benchmark's own start, because the benchmarks run
        // interleaved in one process and each may want a different set.
        useDotKernels (kernels);
        DynamicsEngine engine;
        configure (engine, c.rate, c.precise);
        const auto input = testSignal (c.rate);
        // This is the same test stepsPerFrame uses, so the per-step columns of the summary match
        // the path that runs here: below the limit, each frame takes the oversampled path with two
        // key samples.
        const bool oversampled = c.rate < DynamicsEngine::oversampledPathLimitHz;
        double gain = 1.0, peakDb = 0.0, rmsDb = 0.0, sink = 0.0;

        for (auto _ : state)
        {
            for (float x : input)
            {
                if (c.stereo)
                {
                    double l = x, r = rightOf (x);
                    if (oversampled) engine.processSampleOversampled (l, r, &gain, &peakDb, &rmsDb);
                    else             engine.processSample (l, r, &gain, &peakDb, &rmsDb);
                    // Summing the outputs into sink and passing it to DoNotOptimize after every
                    // pass keeps the compiler from dropping the processing whose results are
                    // otherwise unused.
                    sink += l + r;
                }
                else
                {
                    double m = x;
                    if (oversampled) engine.processSampleOversampled (m, &gain, &peakDb, &rmsDb);
                    else             engine.processSample (m, &gain, &peakDb, &rmsDb);
                    sink += m;
                }
            }
            benchmark::DoNotOptimize (sink);
        }

        // frames_per_iter, here 4096, is what SummaryReporter divides each iteration's CPU time by
        // to get nanoseconds per frame.
        setFrameCounters (state, signalLength, c.rate);
    }

    // The block form the processor calls, 512 frames at a time on
    // single-precision buffers.
    void runEngineBlocks (benchmark::State& state, BenchCase c, DotKernels kernels)
    {
        useDotKernels (kernels);
        constexpr int blockSize = 512;
        DynamicsEngine engine;
        configure (engine, c.rate, c.precise);
        const auto input = testSignal (c.rate);
        const bool oversampled = c.rate < DynamicsEngine::oversampledPathLimitHz;
        std::vector<float> left (input.size()), right (input.size());
        double gain = 1.0, peakDb = 0.0, rmsDb = 0.0;
        float sink = 0.0f;

        for (auto _ : state)
        {
            // The block calls write their output back into left and right, so both are refilled
            // from the input on every pass. Without this, each pass would process the previous
            // pass's output. The copy is inside the timed loop.
            left = input;
            for (size_t i = 0; i < input.size(); ++i)
                right[i] = rightOf (input[i]);

            // 4096 frames in blocks of 512 make exactly eight calls with no partial block, because
            // signalLength is a multiple of blockSize.
            for (int start = 0; start < signalLength; start += blockSize)
            {
                if (c.stereo)
                {
                    if (oversampled) engine.processBlockOversampled (&left[(size_t) start], &right[(size_t) start], blockSize, &gain, &peakDb, &rmsDb);
                    else             engine.processBlock (&left[(size_t) start], &right[(size_t) start], blockSize, &gain, &peakDb, &rmsDb);
                }
                else
                {
                    if (oversampled) engine.processBlockOversampled (&left[(size_t) start], blockSize, &gain, &peakDb, &rmsDb);
                    else             engine.processBlock (&left[(size_t) start], blockSize, &gain, &peakDb, &rmsDb);
                }
            }

            sink += left[signalLength - 1];
            benchmark::DoNotOptimize (sink);
        }

        setFrameCounters (state, signalLength, c.rate);
    }

    // The detector as the engine holds it after configure, run over the
    // recorded keys; must end in the state the engine's own detector reaches,
    // or the stream is not the one the engine sees.
    bool streamMatchesEngine (const BenchCase& c, const KeyStream& stream)
    {
        DynamicsEngine engine;
        configure (engine, c.rate, c.precise);
        // The copy is taken right after configure, before the engine processes anything, so the
        // copy and the engine start from the same detector state.
        DetectorCore detector = engine.detector;
        double gain = 1.0, peakDb = 0.0, rmsDb = 0.0;

        for (float x : testSignal (c.rate))
        {
            double l = x, r = rightOf (x);
            const bool oversampled = c.rate < DynamicsEngine::oversampledPathLimitHz;
            if (c.stereo) { if (oversampled) engine.processSampleOversampled (l, r, &gain, &peakDb, &rmsDb);
                            else             engine.processSample (l, r, &gain, &peakDb, &rmsDb); }
            else          { if (oversampled) engine.processSampleOversampled (l, &gain, &peakDb, &rmsDb);
                            else             engine.processSample (l, &gain, &peakDb, &rmsDb); }
        }

        // The gain written into g is not used. Only the detector's end state is compared below.
        double g = 1.0;
        for (size_t i = 0; i < stream.keyA.size(); ++i)
        {
            if (c.stereo) detector.computeGain (&g, stream.keyA[i], stream.keyB[i], stream.noise[i]);
            else          detector.computeGain (&g, stream.keyA[i], stream.noise[i]);
        }

        using test::sameBits;

        // The fields are compared bit for bit, not within a tolerance. A stream one step short or
        // long leaves the copy in a different state and fails.
        return sameBits (detector.lastGain, engine.detector.lastGain)
            && sameBits (detector.peakGainDb, engine.detector.peakGainDb)
            && sameBits (detector.rmsGainDb, engine.detector.rmsGainDb)
            && sameBits (detector.levelAverager, engine.detector.levelAverager);
    }

    void runFloor (benchmark::State& state, BenchCase c)
    {
        // Worked example: stereo/44k1/precise records 4096 frames × 2 key samples × 4 sub-samples
        // = 32768 steps, which is 8 steps per frame, as stepsPerFrame gives.
        auto stream = recordKeyStream (c);

        // For the test that a benchmark's own error fails the run: the stream
        // one step short, as a key path out of step with the engine's gives.
        if (std::getenv ("VANTREEL_BENCH_TEST_SHORT_KEYS") != nullptr)
        {
            stream.keyA.pop_back();
            stream.keyB.pop_back();
            stream.noise.pop_back();
        }

        // SkipWithError marks the run as an error. SummaryReporter counts it, and main then exits
        // non-zero.
        if (! streamMatchesEngine (c, stream))
        {
            state.SkipWithError ("the recorded key stream differs from the engine's");
            return;
        }

        DynamicsEngine engine;
        configure (engine, c.rate, c.precise);
        // A fresh engine is configured here, so the engine used by streamMatchesEngine above is
        // not reused. Like runEngine, the detector is not reset between passes.
        DetectorCore detector = engine.detector;
        const size_t numSteps = stream.keyA.size();
        const double* keyA = stream.keyA.data();
        const double* keyB = stream.keyB.data();
        const double* noise = stream.noise.data();
        double gain = 1.0, sink = 0.0;

        for (auto _ : state)
        {
            if (c.stereo)
                for (size_t i = 0; i < numSteps; ++i)
                    detector.computeGain (&gain, keyA[i], keyB[i], noise[i]);
            else
                for (size_t i = 0; i < numSteps; ++i)
                    detector.computeGain (&gain, keyA[i], noise[i]);

            sink += gain;
            benchmark::DoNotOptimize (sink);
        }

        setFrameCounters (state, signalLength, c.rate);
        // steps_per_frame is extra information in the console output. The summary itself
        // recomputes the steps from the case.
        state.counters["steps_per_frame"] = c.stepsPerFrame();
    }
}

// Per case, this registers one floor, one frames benchmark on framesKernels, and one blocks
// benchmark per measured set, under the names that SummaryReporter looks up.
void registerEngineBenchmarks (const std::vector<DotKernels>& sets, DotKernels framesKernels)
{
    for (const auto& c : allCases())
    {
        benchmark::RegisterBenchmark (("floor/" + c.name()).c_str(), runFloor, c);
        benchmark::RegisterBenchmark (("frames/" + c.name()).c_str(), runEngine, c, framesKernels);

        for (auto kernels : sets)
            benchmark::RegisterBenchmark (("blocks/" + std::string (kernelsName (kernels)) + "/" + c.name()).c_str(),
                                          runEngineBlocks, c, kernels);
    }
}

} // namespace vantreel::bench
