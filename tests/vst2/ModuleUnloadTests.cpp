// Hosts that load and unload the plug-in binary again and again (scanners,
// hosts that drop plug-ins they no longer use, validators in a sandbox): each
// unload gives back what the load took, and an instance the host never closed
// is left behind without taking the host down, at the unload or at the
// process's end.
#include <pluginterfaces/fst/fst.h>

#include "ThreadWakeUps.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#if defined (__SANITIZE_ADDRESS__)
 #define VANTREEL_LEAK_CHECKER 1
#elif defined (__SANITIZE_THREAD__)
 #define VANTREEL_THREAD_SANITIZER 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #define VANTREEL_LEAK_CHECKER 1
 #elif __has_feature (thread_sanitizer)
  #define VANTREEL_THREAD_SANITIZER 1
 #endif
#endif

#ifdef VANTREEL_LEAK_CHECKER
 #include <sanitizer/lsan_interface.h>
#endif

namespace
{
struct Binary
{
    const char* name;
    const char* path;
};

void PrintTo (const Binary& binary, std::ostream* out)
{
    *out << binary.name;
}

const Binary binaries[] = {
    { "Stereo", VANTREEL_VST2_PLUGIN_PATH },
#ifdef VANTREEL_VST2_MONO_PLUGIN_PATH
    { "Mono", VANTREEL_VST2_MONO_PLUGIN_PATH },
#endif
};

// Bytes of heap in use, as glibc's allocator counts them.
long heapInUse()
{
    return (long) mallinfo2().uordblks;
}

VstIntPtr host (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

bool isLoaded (const char* path)
{
    void* handle = dlopen (path, RTLD_NOW | RTLD_NOLOAD);

    if (handle != nullptr)
        dlclose (handle);

    return handle != nullptr;
}

// Loads the binary and opens an instance that processes a block; null (and
// why in error) when that fails.
AEffect* loadAndOpen (const char* path, void*& module, std::string& error)
{
    module = dlopen (path, RTLD_NOW | RTLD_LOCAL);

    if (module == nullptr)
    {
        error = dlerror();
        return nullptr;
    }

    auto entry = reinterpret_cast<AEffect* (*) (audioMasterCallback)> (dlsym (module, "VSTPluginMain"));
    AEffect* effect = entry != nullptr ? entry (host) : nullptr;

    if (effect == nullptr)
    {
        error = "no instance from VSTPluginMain";
        return nullptr;
    }

    effect->dispatcher (effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher (effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatcher (effect, effSetBlockSize, 0, 256, nullptr, 0.0f);
    effect->dispatcher (effect, effMainsChanged, 0, 1, nullptr, 0.0f);

    std::vector<std::vector<float>> inputs ((std::size_t) effect->numInputs, std::vector<float> (256));
    std::vector<std::vector<float>> outputs ((std::size_t) effect->numOutputs, std::vector<float> (256));
    std::vector<float*> in, out;

    for (auto& channel : inputs)
    {
        for (std::size_t i = 0; i < channel.size(); ++i)
            channel[i] = 0.5f * std::sin (0.05f * (float) i);

        in.push_back (channel.data());
    }

    for (auto& channel : outputs)
        out.push_back (channel.data());

    effect->processReplacing (effect, in.data(), out.data(), 256);

    if (outputs.empty() || outputs[0][255] == 0.0f)
        error = "no audio came out";

    return effect;
}

// One whole cycle: load, open, process, close, unload. Empty, or what went
// wrong.
std::string loadUseAndUnloadHere (const char* path)
{
    void* module = nullptr;
    std::string error;

    if (auto* effect = loadAndOpen (path, module, error))
    {
        effect->dispatcher (effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);
    }

    if (module != nullptr)
        dlclose (module);

    // Unloaded for real, or the heap would not show what each load makes.
    if (error.empty() && isLoaded (path))
        error = "the binary is still loaded after dlclose";

    return error;
}

// The same on a thread of its own, as a scanner may: what a thread keeps of
// the blocks it freed (glibc's per-thread cache, which the heap's count takes
// as in use) goes back with it, so the count shows what the plug-in keeps.
std::string loadUseAndUnload (const char* path)
{
    std::string error;
    std::thread ([&] { error = loadUseAndUnloadHere (path); }).join();
    return error;
}

// Ends a child process (a death test) with a failure its parent shows.
[[noreturn]] void childFails (const std::string& why)
{
    std::fprintf (stderr, "%s\n", why.c_str());
    std::_Exit (1);
}

// In a child process (a death test): what this thread makes for an instance
// never closed is left on purpose, not reported as a leak.
void leaksAreExpected()
{
#ifdef VANTREEL_LEAK_CHECKER
    __lsan_disable();
#endif
}

class Vst2ModuleUnload : public ::testing::TestWithParam<Binary>
{
protected:
    static void SetUpTestSuite()
    {
        // The children start afresh (the binary re-run for the one test), as
        // a fork of a process with threads need not.
        GTEST_FLAG_SET (death_test_style, "threadsafe");
    }
};
} // namespace

TEST_P (Vst2ModuleUnload, EachLoadGivesBackWhatItTook)
{
    const char* path = GetParam().path;

#ifdef VANTREEL_THREAD_SANITIZER
    GTEST_SKIP() << "the thread sanitizer's allocator gives no count of the heap in use";
#endif

    // The first loads settle what stays with the host process (the loader's
    // own tables, the first dlerror text).
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ (loadUseAndUnload (path), "");

    // Three runs of ten cycles each. A one-off step of the loader's own tables
    // can fall into any run, but what a cycle keeps grows every run: the
    // quietest run shows it, ten times over (a 36-byte block costs 48).
    constexpr int runs = 3, cyclesPerRun = 10;
    long total = 0, quietest = 0;

    for (int run = 0; run < runs; ++run)
    {
        const long before = heapInUse();

        for (int i = 0; i < cyclesPerRun; ++i)
            ASSERT_EQ (loadUseAndUnload (path), "") << "run " << run << ", cycle " << i;

        const long growth = heapInUse() - before;
        total += growth;
        quietest = run == 0 ? growth : std::min (quietest, growth);
    }

#ifdef VANTREEL_LEAK_CHECKER
    // Here the sanitizer's own allocator serves the heap, and the C library's
    // exit list grows by an entry the sanitizer adds for each static object a
    // load registers: the leak checker judges instead. What an unloaded
    // binary kept is reachable from nothing left.
    EXPECT_EQ (__lsan_do_recoverable_leak_check(), 0) << "the loads and unloads leaked (report above)";
    (void) total;
    (void) quietest;
#else
    std::printf ("%s: the heap grew by %ld bytes over %d loads and unloads, by %ld over the quietest %d\n",
                 GetParam().name, total, runs * cyclesPerRun, quietest, cyclesPerRun);
    RecordProperty ("bytesPerCycle", std::to_string (quietest / cyclesPerRun));

    // Nothing, but for a one-off step of the loader's own tables. (Each cycle
    // lost about 34 KB with the stereo binary and 18 KB with the mono one
    // while the effect records and the message loop's holders stayed.)
    EXPECT_LT (total, 1024);

    // Nothing a cycle: under 8 bytes a cycle, well below the smallest block
    // the allocator hands out (32 bytes).
    EXPECT_LT (quietest, 8 * cyclesPerRun) << "each load and unload keeps some of the heap";
#endif
}

TEST_P (Vst2ModuleUnload, AnInstanceLeftOpenAtTheUnloadStaysBehind)
{
    const char* path = GetParam().path;

    EXPECT_EXIT (
        {
            const int threadsBefore = vst2host::numThreadsOfThisProcess();
            void* module = nullptr;
            std::string error;

            if (loadAndOpen (path, module, error) == nullptr || ! error.empty())
                childFails (error);

            dlclose (module);   // its instance still open, and processing

            // No thread of the plug-in runs on in code that is gone.
            if (vst2host::numThreadsOfThisProcess() != threadsBefore)
                childFails ("a thread of the plug-in outlived its unloading");

            std::this_thread::sleep_for (std::chrono::milliseconds (300));

            // The host goes on, and can load the plug-in again. (Ended without
            // the leak checker: the instance was left behind on purpose.)
            error = loadUseAndUnload (path);

            if (! error.empty())
                childFails ("loaded again: " + error);

            std::_Exit (0);
        },
        ::testing::ExitedWithCode (0), "");
}

TEST_P (Vst2ModuleUnload, AnInstanceLeftOpenAtTheProcessEndStaysBehind)
{
    const char* path = GetParam().path;

    EXPECT_EXIT (
        {
            leaksAreExpected();
            void* module = nullptr;
            std::string error;

            if (loadAndOpen (path, module, error) == nullptr || ! error.empty())
                childFails (error);

            std::exit (0);
        },
        ::testing::ExitedWithCode (0), "");
}

INSTANTIATE_TEST_SUITE_P (Binaries, Vst2ModuleUnload, ::testing::ValuesIn (binaries),
                          [] (const auto& info) { return std::string (info.param.name); });
