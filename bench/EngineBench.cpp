// Frames per second of the engine's per-frame operations, and the real-time
// factor that implies (frames per second over the host rate).
#include "DynamicsEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using vantreel::DynamicsEngine;

namespace
{
    constexpr int blockSize = 4096;

    void configure (DynamicsEngine& e, double rate, bool precise)
    {
        e.setThreshold (-24.0);
        e.setPeakCrest (3.0);
        e.setRatioFactor (0.25);
        e.setSoftKnee (6.0);
        e.setAttack (5.0);
        e.setReleasePeak (80.0);
        e.setReleaseRMS (300.0);
        e.setMakeupGain (1.5);
        e.setDryMixGain (0.0);
        e.setOutputGain (1.0);
        e.setStereoDiffAmount (0.5);
        e.setKeyHPFrequency (80.0);
        e.setKeyHPSlope (0.25f);
        e.setPreciseMode (precise);
        e.setSampleRate (rate);
        e.reset();
    }

    std::vector<double> testSignal (double rate)
    {
        std::vector<double> v (blockSize);
        for (int i = 0; i < blockSize; ++i)
            v[(size_t) i] = 0.5 * std::sin (2.0 * 3.141592653589793 * 220.0 * i / rate)
                          + 0.2 * std::sin (2.0 * 3.141592653589793 * 3100.0 * i / rate);
        return v;
    }

    template <bool stereo>
    void runEngine (benchmark::State& state, double rate)
    {
        const bool precise = state.range (0) != 0;
        DynamicsEngine engine;
        configure (engine, rate, precise);
        const auto input = testSignal (rate);
        const bool oversampled = rate < DynamicsEngine::oversampledPathLimitHz;
        double gain = 1.0, peakDb = 0.0, rmsDb = 0.0, sink = 0.0;

        for (auto _ : state)
        {
            for (double x : input)
            {
                if constexpr (stereo)
                {
                    double l = x, r = -0.7 * x;
                    if (oversampled) engine.processSampleOversampled (l, r, &gain, &peakDb, &rmsDb);
                    else             engine.processSample (l, r, &gain, &peakDb, &rmsDb);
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

        const double frames = (double) state.iterations() * blockSize;
        state.SetItemsProcessed ((int64_t) frames);
        state.counters["realtime_factor"] = benchmark::Counter (frames / rate, benchmark::Counter::kIsRate);
    }

    void stereoOversampled44k (benchmark::State& s) { runEngine<true> (s, 44100.0); }
    void stereoPlain96k (benchmark::State& s)       { runEngine<true> (s, 96000.0); }
    void monoOversampled44k (benchmark::State& s)   { runEngine<false> (s, 44100.0); }
    void monoPlain96k (benchmark::State& s)         { runEngine<false> (s, 96000.0); }
}

// Argument: 0 = Eco (2x detection), 1 = Precise (4x).
BENCHMARK (stereoOversampled44k)->ArgName ("precise")->Arg (0)->Arg (1);
BENCHMARK (stereoPlain96k)->ArgName ("precise")->Arg (0)->Arg (1);
BENCHMARK (monoOversampled44k)->ArgName ("precise")->Arg (0)->Arg (1);
BENCHMARK (monoPlain96k)->ArgName ("precise")->Arg (0)->Arg (1);

BENCHMARK_MAIN();
