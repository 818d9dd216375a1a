// What a plug-in validator checks on the audio thread, for both plug-in
// binaries: no heap calls inside processReplacing while the host edits
// parameters, programs and the state between blocks; no NaN, infinity or
// subnormal in the output; and silence that costs no more than sound (a
// subnormal in the processing would make it slower).

#include "AllocationCounter.h"
#include "HostAudio.h"
#include "HostFixture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace vst2host;

namespace
{
// A loud burst (noise and a clipped square), then digital silence.
Signal burstThenSilence (std::size_t burstLength, std::size_t silenceLength)
{
    Signal s (burstLength + silenceLength);
    Noise noise;

    for (std::size_t i = 0; i < burstLength; ++i)
    {
        const bool square = (i / 4410) % 2 == 1;
        s.left[i] = square ? (((i / 50) % 2) ? 1.0f : -1.0f) : noise.next();
        s.right[i] = square ? -s.left[i] : 0.7f * noise.next();
    }

    return s;
}

// Zero or a normal number.
bool isCleanSample (float x)
{
    const int kind = std::fpclassify (x);
    return kind == FP_ZERO || kind == FP_NORMAL;
}
} // namespace

using Vst2Validator = HostTest;

TEST_F (Vst2Validator, NoHeapCallsInProcessReplacingWhileTheHostEdits)
{
    if (! allocations::isAvailable())
        GTEST_SKIP() << allocations::whyUnavailable();

    // The counter must see the plug-in's own heap calls, or a zero below
    // would prove nothing.
    {
        const auto before = allocations::countOnThisThread();
        {
            allocations::ScopedCount count;
            plugin->getChunk();
        }
        ASSERT_GT (allocations::countOnThisThread(), before) << "the plug-in's allocations are not counted";
    }

    const auto savedState = plugin->getChunk();
    const int blockSize = 256;
    const auto in = pumpingNoise (blockSize * 1200);
    Signal out (in.size());

    for (double rate : { 44100.0, 96000.0 })
    {
        plugin->resume (rate, blockSize);
        Noise values;
        long heapCalls = 0;
        const int blockSizes[] = { 256, 1, 100, 255, 17, 256 };
        std::size_t pos = 0;

        for (int block = 0; pos < in.size(); ++block)
        {
            // Between blocks, on the audio thread as some hosts do it.
            if (block % 3 == 0)
                plugin->setParameter ((int) ((values.next() + 1.0f) * 10.5f), 0.5f * (values.next() + 1.0f));
            if (block % 50 == 10)
                plugin->dispatch (effSetProgram, 0, block % numPrograms);
            if (block % 120 == 60)
                plugin->setChunk (savedState);
            if (block % 200 == 100)
                plugin->getChunk();

            const auto n = std::min ((std::size_t) blockSizes[block % 6], in.size() - pos);
            const auto before = allocations::countOnThisThread();
            {
                allocations::ScopedCount count;
                plugin->process (in.left.data() + pos, in.right.data() + pos, out.left.data() + pos,
                                 out.right.data() + pos, (int) n);
            }

            // The first blocks after switching on may set things up.
            if (block >= 4)
                heapCalls += allocations::countOnThisThread() - before;

            pos += n;
        }

        EXPECT_EQ (heapCalls, 0) << rate << " Hz";
    }
}

TEST_F (Vst2Validator, OutputHasNoNaNInfinityOrSubnormal)
{
    // Settings that strain the engine: factory programs with extreme
    // settings, then every value at 0, then every value at 1.
    const int programs[] = { 0, 10, 12, 15, 16 };
    const auto in = burstThenSilence (30000, 60000);

    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int setting = 0; setting < 7; ++setting)
        {
            if (setting < 5)
                plugin->dispatch (effSetProgram, 0, programs[setting]);
            else
                for (int i = 0; i < numParams; ++i)
                    plugin->setParameter (i, setting == 5 ? 0.0f : 1.0f);

            plugin->resume (rate, 509);

            // Automation while it plays: the threshold sweeps.
            Noise values;
            const auto out = render (*plugin, in, 509, [&] (std::size_t pos)
            {
                if ((pos / 509) % 7 == 3)
                    plugin->setParameter (0, 0.5f * (values.next() + 1.0f));
            });

            for (std::size_t i = 0; i < out.size(); ++i)
                ASSERT_TRUE (isCleanSample (out.left[i]) && isCleanSample (out.right[i]))
                    << rate << " Hz, setting " << setting << ", frame " << i << ": " << out.left[i] << ", "
                    << out.right[i];
        }
    }
}

// Per-block processing time as a ratio within one run, so that the machine's
// speed cancels out: the blocks of the last half minute of a minute of
// silence against the blocks of the loud burst before it.
TEST_F (Vst2Validator, SilenceAfterABurstCostsNoMoreThanTheBurst)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;
    const auto burstLength = (std::size_t) (rate * 5);
    const auto in = burstThenSilence (burstLength, (std::size_t) (rate * 60));

    // A long release, so the detector decays through the whole silence.
    plugin->dispatch (effSetProgram, 0, 19);
    plugin->resume (rate, blockSize);

    std::vector<double> burstMicros, silenceMicros;
    Signal out (in.size());

    for (std::size_t pos = 0; pos + blockSize <= in.size(); pos += blockSize)
    {
        const auto start = std::chrono::steady_clock::now();
        plugin->process (in.left.data() + pos, in.right.data() + pos, out.left.data() + pos, out.right.data() + pos,
                         blockSize);
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;

        if (pos >= (std::size_t) rate && pos + blockSize <= burstLength)
            burstMicros.push_back (took.count());
        else if (pos >= burstLength + (std::size_t) (rate * 30))
            silenceMicros.push_back (took.count());
    }

    // Medians: a block the scheduler interrupted counts as one block only.
    auto median = [] (std::vector<double> v)
    {
        std::nth_element (v.begin(), v.begin() + (std::ptrdiff_t) (v.size() / 2), v.end());
        return v[v.size() / 2];
    };

    const double burst = median (burstMicros), silence = median (silenceMicros);
    std::printf ("per block of %d frames: burst %.1f us, late silence %.1f us (ratio %.2f)\n", blockSize, burst,
                 silence, silence / burst);

    EXPECT_LT (silence, burst * 1.5);

    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_TRUE (isCleanSample (out.left[i]) && isCleanSample (out.right[i])) << "frame " << i;
}
