// The real plug-ins, as a host runs them: each built binary loaded by its
// entry, prepared at the case's rate, set to the benchmark settings and fed
// the test signal through processReplacing in blocks of 512.
//
// A plug-in module takes its kernel set once, when its first instance is
// created, from VANTREEL_KERNELS or by its own measurement. To run every set
// in one process, each binary is loaded several times, as copies under other
// file names (the loader keeps one module per file), and each copy's first
// instance is created here with the setting it is to have.
#include "BenchRegistry.h"
#include "BenchSetup.h"

#include <pluginterfaces/fst/fst.h>

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vantreel::bench
{

namespace
{
    constexpr int blockSize = 512;

    using Entry = AEffect* (*) (audioMasterCallback);

    struct Module
    {
        Entry entry = nullptr;
        std::string kernels;   // the set it runs, as it names it
    };

    std::intptr_t hostCallback (AEffect*, int opcode, int, std::intptr_t, void*, float)
    {
        if (opcode == audioMasterVersion)
            return kVstVersion;

        if (opcode == audioMasterGetCurrentProcessLevel)
            return kVstProcessLevelRealtime;

        return 0;
    }

    // The built plug-ins, or others given by VANTREEL_BENCH_STEREO_PLUGIN and
    // VANTREEL_BENCH_MONO_PLUGIN (an older build, to compare in one run).
    const char* pluginPath (bool stereo)
    {
        const char* fromEnv = std::getenv (stereo ? "VANTREEL_BENCH_STEREO_PLUGIN" : "VANTREEL_BENCH_MONO_PLUGIN");
        return fromEnv != nullptr && *fromEnv != 0 ? fromEnv
                                                   : (stereo ? VANTREEL_BENCH_STEREO_PLUGIN : VANTREEL_BENCH_MONO_PLUGIN);
    }

    // Sets VANTREEL_KERNELS (nullptr: removes it) until destroyed.
    class KernelsSetting
    {
    public:
        explicit KernelsSetting (const char* value)
        {
            if (const char* old = std::getenv (name))
                saved = old, hadOne = true;

            if (value != nullptr) setenv (name, value, 1);
            else                  unsetenv (name);
        }

        ~KernelsSetting()
        {
            if (hadOne) setenv (name, saved.c_str(), 1);
            else        unsetenv (name);
        }

    private:
        static constexpr const char* name = "VANTREEL_KERNELS";
        std::string saved;
        bool hadOne = false;
    };

    // A copy of the binary at path, loaded (never unloaded, like a host's
    // plug-in cache) with its first instance created under the setting
    // pinned (nullptr: none).
    bool load (Module& module, const std::string& path, const std::filesystem::path& folder,
               const char* pinned, std::string& error)
    {
        const auto copy = folder / ((pinned != nullptr ? pinned : "own") + std::string ("-")
                                    + std::filesystem::path (path).filename().string());
        std::error_code failed;
        std::filesystem::copy_file (path, copy, failed);

        void* handle = failed ? nullptr : dlopen (copy.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
        {
            error = "cannot load " + path + (failed ? ": " + failed.message() : "");
            return false;
        }

        module.entry = reinterpret_cast<Entry> (dlsym (handle, "VSTPluginMain"));
        auto* kernelSet = reinterpret_cast<const char* (*)()> (dlsym (handle, "vantreelKernelSet"));

        {
            const KernelsSetting setting (pinned);
            AEffect* fx = module.entry != nullptr ? module.entry (hostCallback) : nullptr;

            if (fx == nullptr)
            {
                error = path + ": no effect from VSTPluginMain";
                return false;
            }

            fx->dispatcher (fx, effClose, 0, 0, nullptr, 0.0f);
        }

        module.kernels = kernelSet != nullptr ? kernelSet() : "";

        if (pinned != nullptr && module.kernels != pinned)
        {
            error = path + " runs \"" + module.kernels + "\" with VANTREEL_KERNELS=" + pinned;
            return false;
        }

        return true;
    }

    void runPlugin (benchmark::State& state, BenchCase c, const Module* module)
    {
        AEffect* fx = module->entry (hostCallback);

        if (fx == nullptr)
        {
            state.SkipWithError ("no effect from VSTPluginMain");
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

    // Per binary (stereo, mono): one module per kernel set, the last left to
    // choose by itself.
    std::array<std::array<Module, numDotKernelSets + 1>, 2> modules;
    constexpr size_t ownChoice = numDotKernelSets;
}

bool registerPluginBenchmarks (const std::vector<DotKernels>& sets, PluginChoices& chosen, std::string& error)
{
    char pattern[] = "/tmp/vantreel-bench.XXXXXX";
    if (mkdtemp (pattern) == nullptr)
    {
        error = "cannot make a folder for the plug-in copies";
        return false;
    }

    // Loaded modules stay mapped when their files go.
    const std::filesystem::path folder (pattern);
    struct Cleanup { std::filesystem::path path; ~Cleanup() { std::error_code e; std::filesystem::remove_all (path, e); } }
        cleanup { folder };

    for (bool stereo : { true, false })
    {
        auto& binary = modules[stereo ? 0 : 1];

        for (auto kernels : sets)
            if (! load (binary[(size_t) kernels], pluginPath (stereo), folder, kernelsName (kernels), error))
                return false;

        if (! load (binary[ownChoice], pluginPath (stereo), folder, nullptr, error))
            return false;

        (stereo ? chosen.stereo : chosen.mono) = binary[ownChoice].kernels;
    }

    for (const auto& c : allCases())
    {
        const auto& binary = modules[c.stereo ? 0 : 1];

        for (auto kernels : sets)
            benchmark::RegisterBenchmark (("plugin/" + std::string (kernelsName (kernels)) + "/" + c.name()).c_str(),
                                          runPlugin, c, &binary[(size_t) kernels]);

        benchmark::RegisterBenchmark (("plugin/own/" + c.name()).c_str(), runPlugin, c, &binary[ownChoice]);
    }

    return true;
}

} // namespace vantreel::bench
