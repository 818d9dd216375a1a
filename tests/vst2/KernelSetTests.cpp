// The kernel set through the plug-in binaries, as a user pins it: each render
// runs the render tool in a process of its own, whose environment holds
// VANTREEL_KERNELS (or not) from the start, exactly as under a host. Every
// set must give the same bits, and the set the plug-in reports must be the
// one pinned wherever this machine has it.
#include "KernelChoice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

using namespace vantreel;

namespace
{
    struct Render
    {
        std::string kernels;   // as the plug-in reports it
        std::string audio;     // the raw output
        int exitCode = -1;
    };

    std::string shellQuoted (const std::string& s)
    {
        std::string q = "'";
        for (char c : s)
            q += c == '\'' ? std::string ("'\\''") : std::string (1, c);
        return q + "'";
    }

    class PluginKernelSets : public ::testing::TestWithParam<const char*>
    {
    protected:
        void SetUp() override
        {
            char pattern[] = "/tmp/vantreel-kernels.XXXXXX";
            ASSERT_NE (mkdtemp (pattern), nullptr);
            work = pattern;
        }

        void TearDown() override
        {
            if (! work.empty())
                std::system (("rm -rf " + shellQuoted (work)).c_str());
        }

        // pinned: the VANTREEL_KERNELS value, or nullptr for none at all;
        // testTimes: the made-up times the plug-in's timing reports, if any.
        Render render (const char* pinned, const std::string& testTimes = {})
        {
            const std::string output = work + "/out.raw";
            std::remove (output.c_str());

            // The plug-in keeps its settings file under HOME.
            std::string command = "env -u VANTREEL_KERNELS -u VANTREEL_KERNEL_TEST_TIMES HOME=" + shellQuoted (work);
            if (pinned != nullptr)
                command += " VANTREEL_KERNELS=" + shellQuoted (pinned);
            if (! testTimes.empty())
                command += " VANTREEL_KERNEL_TEST_TIMES=" + shellQuoted (testTimes);
            command += " " + shellQuoted (VANTREEL_RENDER_TOOL) + " " + shellQuoted (GetParam()) + " " + shellQuoted (output);

            Render result;
            FILE* pipe = popen (command.c_str(), "r");
            if (pipe == nullptr)
                return result;

            char line[256];
            while (std::fgets (line, sizeof (line), pipe) != nullptr)
            {
                const std::string text (line);
                if (text.rfind ("kernels: ", 0) == 0)
                    result.kernels = text.substr (9, text.find_last_not_of ("\r\n") - 8);
            }

            result.exitCode = pclose (pipe);
            std::ifstream in (output, std::ios::binary);
            result.audio.assign (std::istreambuf_iterator<char> (in), {});
            return result;
        }

        std::string work;
    };
}

TEST_P (PluginKernelSets, EveryPinnedSetRendersTheSameBits)
{
    const auto reference = render ("portable");
    ASSERT_EQ (reference.exitCode, 0);
    ASSERT_EQ (reference.kernels, "portable");
    ASSERT_GT (reference.audio.size(), 100000u);

    for (auto kernels : allDotKernels)
    {
        const char* name = kernelsName (kernels);

        if (! isAvailable (kernels))
        {
            std::printf ("%s: not on this machine\n", name);
            continue;
        }

        const auto pinned = render (name);
        ASSERT_EQ (pinned.exitCode, 0) << name;
        EXPECT_EQ (pinned.kernels, name) << "the pin was not honoured";
        EXPECT_TRUE (pinned.audio == reference.audio) << name << " renders other bits than the portable set";
    }
}

// Without a pin, or with one this machine cannot honour, the plug-in runs the
// set it measured: one this machine has, with the same bits.
TEST_P (PluginKernelSets, UnpinnedUnknownOrUnavailableNamesRunAMeasuredSet)
{
    const auto reference = render ("portable");
    ASSERT_EQ (reference.exitCode, 0);

    std::vector<const char*> pins { nullptr, "", "fastest", "AVX", "sse3" };
    for (auto kernels : allDotKernels)
        if (! isAvailable (kernels))
            pins.push_back (kernelsName (kernels));

    for (const char* pin : pins)
    {
        const std::string label = pin == nullptr ? "(unset)" : "\"" + std::string (pin) + "\"";
        const auto measured = render (pin);
        ASSERT_EQ (measured.exitCode, 0) << label;

        DotKernels kernels;
        ASSERT_TRUE (kernelsFromName (measured.kernels.c_str(), kernels)) << label << ": " << measured.kernels;
        EXPECT_TRUE (isAvailable (kernels)) << label << " ran " << measured.kernels;
        EXPECT_TRUE (measured.audio == reference.audio) << label;
        std::printf ("%s: the plug-in chose %s\n", label.c_str(), measured.kernels.c_str());
    }
}

// Unpinned, the plug-in runs the set its own timing found fastest, not the
// widest: with made-up times in which the widest set this machine has is the
// slowest and the next narrower one the fastest, it runs that one. (A
// plug-in that took the widest set without timing passes the tests above
// wherever that set wins.)
TEST_P (PluginKernelSets, UnpinnedRunsTheSetItsTimingFoundFastest)
{
    std::vector<DotKernels> available;
    for (auto kernels : allDotKernels)
        if (isAvailable (kernels))
            available.push_back (kernels);

    if (available.size() < 2)
        GTEST_SKIP() << "only the portable set on this machine: nothing is timed";

    const auto widest = available.back(), fastest = available[available.size() - 2];
    std::string times;

    for (auto kernels : available)
        times += std::string (times.empty() ? "" : ",") + kernelsName (kernels) + "="
               + (kernels == fastest ? "1" : kernels == widest ? "9" : "5");

    const auto measured = render (nullptr, times);
    ASSERT_EQ (measured.exitCode, 0);
    EXPECT_EQ (measured.kernels, kernelsName (fastest)) << "the timing reported " << times;
}

INSTANTIATE_TEST_SUITE_P (, PluginKernelSets, ::testing::Values (VANTREEL_STEREO_PLUGIN, VANTREEL_MONO_PLUGIN),
                          [] (const auto& info) { return info.index == 0 ? "Stereo" : "Mono"; });
