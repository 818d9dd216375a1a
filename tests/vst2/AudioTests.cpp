// Processing through the host's calls: latency, bypass, finite output and
// parameter changes arriving while audio runs.

#include "HostAudio.h"
#include "HostFixture.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

using namespace vst2host;

namespace
{
// Runs the whole signal through the plug-in in blocks of the given sizes,
// cycling through them.
Signal processInBlocks (HostedPlugin& plugin, const Signal& in, const std::vector<int>& blockSizes)
{
    Signal out (in.left.size());
    std::size_t pos = 0, which = 0;

    while (pos < in.left.size())
    {
        const auto n = std::min ((std::size_t) blockSizes[which++ % blockSizes.size()], in.left.size() - pos);
        plugin.process (in.left.data() + pos, in.right.data() + pos, out.left.data() + pos, out.right.data() + pos,
                        (int) n);
        pos += n;
    }

    return out;
}

// Waits until the count passes the value, with no time limit: a new thread can
// start seconds late (wine on a busy machine), and a plug-in that hangs fails
// by the test's timeout.
void waitUntilAbove (const std::atomic<int>& count, int value)
{
    while (count.load() <= value)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
}
} // namespace

using Vst2Audio = HostTest;

TEST_F (Vst2Audio, LatencyFollowsTheRateAtSwitchOn)
{
    struct Case
    {
        double rate;
        int latency;
    };

    const Case cases[] = { { 44100.0, 184 }, { 96000.0, 8 },  { 48000.0, 184 }, { 88199.0, 184 },
                           { 88200.0, 8 },   { 70000.0, 184 }, { 192000.0, 8 },  { 22050.0, 184 } };

    for (const auto& c : cases)
    {
        plugin->resume (c.rate, 512);
        EXPECT_EQ (plugin->effect()->initialDelay, c.latency) << c.rate << " Hz";
    }

    // A rate set while processing is on takes effect at once.
    plugin->dispatch (effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ (plugin->effect()->initialDelay, 8);
    plugin->suspend();
    plugin->dispatch (effMainsChanged, 0, 1);
    EXPECT_EQ (plugin->effect()->initialDelay, 8);
}

TEST_F (Vst2Audio, BypassOutputIsTheInputDelayedByTheLatency)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        plugin->setParameter (14, 1.0f);
        ASSERT_EQ (plugin->getParameter (14), 1.0f);
        plugin->resume (rate, 1024);

        const int latency = plugin->effect()->initialDelay;
        ASSERT_EQ (latency, rate < 88200.0 ? 184 : 8);

        Noise noise;
        Signal in (6000);
        for (std::size_t i = 0; i < in.left.size(); ++i)
        {
            in.left[i] = noise.next();
            in.right[i] = 0.5f * noise.next();
        }

        const auto out = processInBlocks (*plugin, in, { 1, 7, 64, 333, 1024, 2, 511, 1000 });

        for (std::size_t i = 0; i < in.left.size(); ++i)
        {
            const float wantL = i < (std::size_t) latency ? 0.0f : in.left[i - (std::size_t) latency];
            const float wantR = i < (std::size_t) latency ? 0.0f : in.right[i - (std::size_t) latency];
            ASSERT_EQ (out.left[i], wantL) << rate << " Hz, frame " << i;
            ASSERT_EQ (out.right[i], wantR) << rate << " Hz, frame " << i;
        }
    }
}

TEST_F (Vst2Audio, OutputStaysFiniteAtEveryRateAndBlockSize)
{
    // Input: full-scale noise, a clipped square burst, silence, and values in
    // the denormal range.
    const std::size_t length = 12000;
    Signal in (length);
    Noise noise;

    for (std::size_t i = 0; i < length; ++i)
    {
        float l, r;
        if (i < 3000)
            l = noise.next(), r = noise.next();
        else if (i < 5000)
            l = ((i / 37) % 2) ? 1.0f : -1.0f, r = -l;
        else if (i < 8000)
            l = r = 0.0f;
        else
            l = 1.0e-39f * noise.next(), r = 1.0e-42f;

        in.left[i] = l;
        in.right[i] = r;
    }

    // Factory programs with extreme settings, then every value at 0 and at 1.
    const int programs[] = { 0, 6, 10, 12, 15, 16 };

    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int setting = 0; setting < 8; ++setting)
        {
            if (setting < 6)
            {
                plugin->dispatch (effSetProgram, 0, programs[setting]);
            }
            else
            {
                for (int i = 0; i < numParams; ++i)
                    plugin->setParameter (i, setting == 6 ? 0.0f : 1.0f);
            }

            plugin->resume (rate, 1021);
            const auto out = processInBlocks (*plugin, in, { 1, 3, 17, 127, 1021, 5, 509 });

            for (std::size_t i = 0; i < length; ++i)
            {
                ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i]))
                    << rate << " Hz, setting " << setting << ", frame " << i;
                ASSERT_LT (std::fabs (out.left[i]) + std::fabs (out.right[i]), 200.0f)
                    << rate << " Hz, setting " << setting << ", frame " << i;
            }
        }
    }
}

TEST_F (Vst2Audio, AudioBeforeSwitchingOnStillProcesses)
{
    // Some hosts send audio without effMainsChanged; the plug-in switches
    // itself on at the host's rate.
    plugin->dispatch (effSetSampleRate, 0, 0, nullptr, 96000.0f);
    plugin->dispatch (effSetBlockSize, 0, 256);

    Signal in (256), out (256);
    in.left[0] = in.right[0] = 1.0f;
    plugin->process (in.left.data(), in.right.data(), out.left.data(), out.right.data(), 256);

    EXPECT_EQ (plugin->effect()->initialDelay, 8);
    for (std::size_t i = 0; i < 256; ++i)
        ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i]));
}

TEST_F (Vst2Audio, AutomationFromAnotherThreadWhileProcessing)
{
    plugin->resume (44100.0, 256);
    const auto chunk = plugin->getChunk();

    std::atomic<bool> stop { false }, sawBadSample { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        Noise noise;
        Signal in (256), out (256);

        while (! stop.load())
        {
            for (std::size_t i = 0; i < 256; ++i)
                in.left[i] = noise.next(), in.right[i] = noise.next();

            plugin->process (in.left.data(), in.right.data(), out.left.data(), out.right.data(), 256);

            for (std::size_t i = 0; i < 256; ++i)
                if (! std::isfinite (out.left[i]) || ! std::isfinite (out.right[i]))
                    sawBadSample = true;

            ++blocks;
        }
    });

    // What a host's GUI and automation threads do meanwhile, once it runs.
    waitUntilAbove (blocks, 0);
    Noise values;
    for (int round = 0; round < 3000; ++round)
    {
        const int index = (int) ((values.next() + 1.0f) * 11.0f); // 0..22
        plugin->setParameter (index, 0.5f * (values.next() + 1.0f));
        plugin->getParameter (index);
        plugin->readField (effGetParamDisplay, index, paramTextField);

        if (round % 100 == 0)
            plugin->dispatch (effSetProgram, 0, (round / 100) % numPrograms);

        if (round % 500 == 250)
            plugin->setChunk (chunk);

        if (round % 500 == 0)
            plugin->getChunk();

        if (blocks.load() < round / 30)
            std::this_thread::yield();
    }

    waitUntilAbove (blocks, 20);
    stop = true;
    audio.join();

    EXPECT_FALSE (sawBadSample.load());
}
