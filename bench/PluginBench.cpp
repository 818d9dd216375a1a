// The real plug-ins, as a host runs them: each built binary loaded by its
// entry, prepared at the case's rate, set to the benchmark settings and fed
// the test signal through processReplacing in blocks of 512.
#include "BenchRegistry.h"
#include "BenchSetup.h"

#include <pluginterfaces/fst/fst.h>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace vantreel::bench
{

namespace
{
    constexpr int blockSize = 512;

    std::intptr_t hostCallback (AEffect*, int opcode, int, std::intptr_t, void*, float)
    {
        if (opcode == audioMasterVersion)
            return kVstVersion;

        if (opcode == audioMasterGetCurrentProcessLevel)
            return kVstProcessLevelRealtime;

        return 0;
    }

    // Each binary is opened once and never unloaded, like a host's plug-in
    // cache; nullptr when it cannot be opened.
    AEffect* (*entryOf (const char* path)) (audioMasterCallback)
    {
        void* handle = dlopen (path, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return nullptr;
        return reinterpret_cast<AEffect* (*) (audioMasterCallback)> (dlsym (handle, "VSTPluginMain"));
    }

    // The built plug-ins, or others given by VANTREEL_BENCH_STEREO_PLUGIN and
    // VANTREEL_BENCH_MONO_PLUGIN (an older build, to compare in one run).
    const char* pluginPath (bool stereo)
    {
        const char* fromEnv = std::getenv (stereo ? "VANTREEL_BENCH_STEREO_PLUGIN" : "VANTREEL_BENCH_MONO_PLUGIN");
        return fromEnv != nullptr && *fromEnv != 0 ? fromEnv
                                                   : (stereo ? VANTREEL_BENCH_STEREO_PLUGIN : VANTREEL_BENCH_MONO_PLUGIN);
    }

    void runPlugin (benchmark::State& state, BenchCase c)
    {
        static auto* stereoEntry = entryOf (pluginPath (true));
        static auto* monoEntry = entryOf (pluginPath (false));
        auto* entry = c.stereo ? stereoEntry : monoEntry;
        AEffect* fx = entry != nullptr ? entry (hostCallback) : nullptr;

        if (fx == nullptr)
        {
            state.SkipWithError ((std::string ("cannot load ") + pluginPath (c.stereo)).c_str());
            return;
        }

        const auto dispatch = [fx] (int opcode, int index, std::intptr_t value, void* ptr, float opt)
        {
            return fx->dispatcher (fx, opcode, index, value, ptr, opt);
        };

        dispatch (effOpen, 0, 0, nullptr, 0.0f);
        dispatch (effSetSampleRate, 0, 0, nullptr, (float) c.rate);
        dispatch (effSetBlockSize, 0, blockSize, nullptr, 0.0f);
        dispatch (effMainsChanged, 0, 1, nullptr, 0.0f);

        for (const auto& s : normalisedSettings (c.precise))
            fx->setParameter (fx, s.index, s.value);

        const auto input = testSignal (c.rate);
        std::vector<float> inL (input), inR (input.size()), outL (input.size()), outR (input.size());
        for (size_t i = 0; i < input.size(); ++i)
            inR[i] = rightOf (input[i]);

        float sink = 0.0f;

        for (auto _ : state)
        {
            for (int start = 0; start < signalLength; start += blockSize)
            {
                float* in[2] = { inL.data() + start, inR.data() + start };
                float* out[2] = { outL.data() + start, outR.data() + start };
                fx->processReplacing (fx, in, out, blockSize);
            }

            sink += outL[signalLength - 1];
            benchmark::DoNotOptimize (sink);
        }

        setFrameCounters (state, signalLength, c.rate);

        dispatch (effMainsChanged, 0, 0, nullptr, 0.0f);
        dispatch (effClose, 0, 0, nullptr, 0.0f);
    }
}

void registerPluginBenchmarks()
{
    for (const auto& c : allCases())
        benchmark::RegisterBenchmark (("plugin/" + c.name()).c_str(), runPlugin, c);
}

} // namespace vantreel::bench
