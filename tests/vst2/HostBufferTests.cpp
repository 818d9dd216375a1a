// The channel buffers real hosts pass to processReplacing, for both plug-in
// binaries: in place, shared or missing outputs, a missing input, blocks
// longer than the declared block size, odd and changing block sizes. Each
// layout against the same audio through separate buffers: no crash, no write
// outside a buffer (guard bytes; the sanitizer leg runs this too), no heap
// call on the audio thread, and the channels the host wants bit for bit.

#include "AllocationCounter.h"
#include "HostAudio.h"
#include "HostFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace vst2host;

namespace
{
// Every frame outside a channel's samples holds this value, so a plug-in write outside a buffer
// shows up as a changed guard unless it happens to store exactly 12345.
constexpr float guardValue = 12345.0f;
// Frames of guard on each side of every channel; a channel of 16 frames occupies 144 floats, with
// its samples starting at index 64.
constexpr std::size_t guardFrames = 64;

// How renderLayout rearranges the input and output pointers of each block before it calls
// processReplacing.
enum class Layout
{
    separate,
    inPlace,               // inputs are the outputs
    sharedSecondOutput,    // the second output is the first one's buffer
    nullSecondOutput,
    nullSecondInput,
    nullFirstInput,
    secondInputIsFirstOutput,
};

// The declared size goes out through effSetBlockSize before mains on, and the block lengths cycle
// by block index. For example, { 7, { 6, 64 }, 512 } declares 7, renders blocks of 6, 64, 6, 64
// and so on, and announces 512 before the second block while processing is on.
struct Schedule
{
    int declaredBlockSize;
    std::vector<int> blocks;   // cycled through
    int blockSizeAfterFirst = 0; // set while on after the first block (0: none)
};

// The reference render is cut to this length, so each case only has to be compared against the
// start of it.
struct Case
{
    const char* name;
    Layout layout;
    Schedule schedule;
    std::size_t length = 20000;
};

// The first frames of a signal: the plug-in is causal, so a shorter render
// is the start of a longer one.
Signal firstFrames (const Signal& s, std::size_t n)
{
    // n must not exceed s.size().
    Signal start (n);
    std::copy (s.left.begin(), s.left.begin() + (std::ptrdiff_t) n, start.left.begin());
    std::copy (s.right.begin(), s.right.begin() + (std::ptrdiff_t) n, start.right.begin());
    return start;
}

// A channel with guard frames on both sides.
struct GuardedChannel
{
    explicit GuardedChannel (std::size_t n) : data (n + 2 * guardFrames, guardValue) {}

    float* samples() { return data.data() + guardFrames; }
    std::size_t size() const { return data.size() - 2 * guardFrames; }

    bool guardsIntact() const
    {
        auto isGuard = [] (float x) { return x == guardValue; };
        return std::all_of (data.begin(), data.begin() + guardFrames, isGuard)
            && std::all_of (data.end() - guardFrames, data.end(), isGuard);
    }

    std::vector<float> data;
};

// Layouts that touch channel 1's pointers; a plug-in with fewer than two outputs skips them.
bool usesSecondChannel (Layout layout)
{
    return layout == Layout::sharedSecondOutput || layout == Layout::nullSecondOutput
        || layout == Layout::nullSecondInput || layout == Layout::secondInputIsFirstOutput;
}

struct Rendered
{
    Signal out;
    bool guardsIntact = true;
    long heapCalls = 0;
};

// Renders `in` with the case's layout and schedule; what the host does not
// read back (a dropped output) is left empty.
Rendered renderLayout (HostedPlugin& plugin, const Signal& in, Layout layout, const Schedule& schedule)
{
    // The number of outputs decides whether the right channel is read back.
    const int numChannels = plugin.effect()->numOutputs;
    const std::size_t length = in.size();

    // Each render starts from the same program, rate and declared size on a fresh instance, so
    // every layout can be compared bit for bit against the separate-buffer render.
    plugin.dispatch (effSetProgram, 0, 1);
    plugin.dispatch (effSetSampleRate, 0, 0, nullptr, 44100.0f);
    plugin.dispatch (effSetBlockSize, 0, schedule.declaredBlockSize);
    plugin.dispatch (effMainsChanged, 0, 1);

    // Two inputs and two outputs are always built, even for a mono effect, so that every pointer
    // passed in is valid.
    std::vector<GuardedChannel> inputs (2, GuardedChannel (length)), outputs (2, GuardedChannel (length));
    std::copy (in.left.begin(), in.left.end(), inputs[0].samples());
    std::copy (in.right.begin(), in.right.end(), inputs[1].samples());

    // In place passes the outputs as inputs, so the output buffers must hold the input before the
    // first block.
    if (layout == Layout::inPlace)
        for (int c = 0; c < 2; ++c)
            std::copy (inputs[(size_t) c].samples(), inputs[(size_t) c].samples() + length, outputs[(size_t) c].samples());

    Rendered result;
    std::size_t pos = 0;

    // Runs while frames remain. A zero-length signal still gets exactly one call with n = 0, and
    // the break below then ends the loop.
    for (std::size_t block = 0; pos < length || (block == 0 && length == 0); ++block)
    {
        // Sent before the second block, while processing is still on.
        if (block == 1 && schedule.blockSizeAfterFirst > 0)
            plugin.dispatch (effSetBlockSize, 0, schedule.blockSizeAfterFirst);

        // The last block is clipped to what remains: 20000 frames in blocks of 512 gives 39 full
        // blocks and a final one of 32.
        const auto n = std::min ((std::size_t) schedule.blocks[block % schedule.blocks.size()], length - pos);
        float* ins[2] = { inputs[0].samples() + pos, inputs[1].samples() + pos };
        float* outs[2] = { outputs[0].samples() + pos, outputs[1].samples() + pos };

        switch (layout)
        {
            case Layout::separate:                 break;
            case Layout::inPlace:                  ins[0] = outs[0]; ins[1] = outs[1]; break;
            case Layout::sharedSecondOutput:       outs[1] = outs[0]; break;
            case Layout::nullSecondOutput:         outs[1] = nullptr; break;
            case Layout::nullSecondInput:          ins[1] = nullptr; break;
            case Layout::nullFirstInput:           ins[0] = nullptr; break;
            // The plug-in reads input 1 from the very memory it writes output 0 to, so it must
            // read that input before it writes the output.
            case Layout::secondInputIsFirstOutput:
                // The host keeps channel 1's input in channel 0's output.
                std::copy (ins[1], ins[1] + n, outs[0]);
                ins[1] = outs[0];
                break;
        }

        // The per-thread count before and after the call gives the heap calls made inside
        // processReplacing, summed over all blocks.
        const auto before = allocations::countOnThisThread();
        {
            allocations::ScopedCount count;
            plugin.effect()->processReplacing (plugin.effect(), ins, outs, (int) n);
        }
        result.heapCalls += allocations::countOnThisThread() - before;
        pos += n;

        if (length == 0)
            break;
    }

    // Mains off ends the render; the next render opens a fresh instance.
    plugin.dispatch (effMainsChanged, 0, 0);

    // A write past any of the four buffers clears the flag.
    for (auto& channel : outputs)
        result.guardsIntact = result.guardsIntact && channel.guardsIntact();
    for (auto& channel : inputs)
        result.guardsIntact = result.guardsIntact && channel.guardsIntact();

    // The right channel stays zero where the host does not read it back: for mono effects, and for
    // a shared or null second output.
    result.out = Signal (length);
    std::copy (outputs[0].samples(), outputs[0].samples() + length, result.out.left.begin());

    if (numChannels > 1 && layout != Layout::sharedSecondOutput && layout != Layout::nullSecondOutput)
        std::copy (outputs[1].samples(), outputs[1].samples() + length, result.out.right.begin());

    return result;
}
} // namespace

using Vst2HostBuffers = HostTest;

TEST_F (Vst2HostBuffers, EveryLayoutGivesTheAudioOfSeparateBuffers)
{
    const int numChannels = plugin->effect()->numOutputs;
    // Declared 512 and rendered in 512-frame blocks, which is also the layout of the reference.
    const Schedule plain { 512, { 512 } };

    // The 100000-frame cases run for 110000 frames, so a shorter block of 10000 follows the long
    // one.
    const Case cases[] = {
        { "in place", Layout::inPlace, plain },
        { "second output shares the first's buffer", Layout::sharedSecondOutput, plain },
        { "second output null", Layout::nullSecondOutput, plain },
        { "second input null", Layout::nullSecondInput, plain },
        { "first input null", Layout::nullFirstInput, plain },
        { "second input is the first output", Layout::secondInputIsFirstOutput, plain },
        { "8192 after a declared 64", Layout::separate, { 64, { 8192 } } },
        { "8192 after a declared 64, shared output", Layout::sharedSecondOutput, { 64, { 8192 } } },
        { "8192 after a declared 64, null output", Layout::nullSecondOutput, { 64, { 8192 } } },
        { "100000 after a declared 512, shared output", Layout::sharedSecondOutput, { 512, { 100000 } }, 110000 },
        { "100000 after a declared 512, in place", Layout::inPlace, { 512, { 100000 } }, 110000 },
        { "declared 0", Layout::separate, { 0, { 512 } } },
        { "declared 0, shared output", Layout::sharedSecondOutput, { 0, { 512 } } },
        { "declared 7", Layout::nullSecondOutput, { 7, { 512, 7, 1000 } } },
        { "7, a block of 6, then 512 while on", Layout::sharedSecondOutput, { 7, { 6, 64 }, 512 } },
        { "7, a block of 6, then 512 while on, null input", Layout::nullSecondInput, { 7, { 6, 64 }, 512 } },
    };

    // 110000 frames cover the longest case. The copies with one channel zeroed give the expected
    // output for a missing input, which must behave as silence.
    const auto in = pumpingNoise (110000);
    Signal silentRight = in, silentLeft = in;
    std::fill (silentRight.right.begin(), silentRight.right.end(), 0.0f);
    std::fill (silentLeft.left.begin(), silentLeft.left.end(), 0.0f);

    // Each reference uses its own instance, so no state is carried between renders.
    auto reference = [&] (const Signal& signal)
    {
        HostedPlugin separate;
        return renderLayout (separate, signal, Layout::separate, plain).out;
    };

    const auto expected = reference (in);
    const auto expectedSilentRight = reference (silentRight);
    const auto expectedSilentLeft = reference (silentLeft);

    for (const auto& c : cases)
    {
        if (numChannels < 2 && usesSecondChannel (c.layout))
            continue;

        HostedPlugin hosted;
        ASSERT_TRUE (hosted.isValid());
        // The input is cut to the case's length; because the plug-in is causal, its output must
        // equal the start of the full reference.
        const auto rendered = renderLayout (hosted, firstFrames (in, c.length), c.layout, c.schedule);

        // Picks the reference whose input matches what this layout actually delivers to the
        // plug-in.
        const auto want = firstFrames (c.layout == Layout::nullSecondInput  ? expectedSilentRight
                                       : c.layout == Layout::nullFirstInput ? expectedSilentLeft
                                                                            : expected,
                                       c.length);
        EXPECT_TRUE (rendered.guardsIntact) << c.name;
        EXPECT_EQ (rendered.heapCalls, 0) << c.name;
        EXPECT_TRUE (rendered.out.left == want.left) << c.name;

        // The right channel is compared only where renderLayout read it back.
        if (numChannels > 1 && c.layout != Layout::sharedSecondOutput && c.layout != Layout::nullSecondOutput)
        {
            EXPECT_TRUE (rendered.out.right == want.right) << c.name;
        }
    }
}

TEST_F (Vst2HostBuffers, EmptyBlocksAndMissingChannelListsAreHarmless)
{
    plugin->resume (44100.0, 512);
    GuardedChannel left (16), right (16);
    float* ins[2] = { left.samples(), right.samples() };
    float* outs[2] = { left.samples(), right.samples() };
    auto* fx = plugin->effect();

    // Zero, negative and full-length calls with null channel lists or null channel pointers. The
    // test checks only that nothing is written outside the buffers and that audio continues
    // afterwards.
    fx->processReplacing (fx, ins, outs, 0);
    float* none[2] = { nullptr, nullptr };
    fx->processReplacing (fx, none, none, 0);
    fx->processReplacing (fx, none, none, 16);
    fx->processReplacing (fx, nullptr, outs, 16);
    fx->processReplacing (fx, ins, nullptr, 16);
    fx->processReplacing (fx, ins, outs, -1);

    EXPECT_TRUE (left.guardsIntact() && right.guardsIntact());

    // Audio goes on as before.
    const auto out = render (*plugin, pumpingNoise (4000), 512);

    // ASSERT stops at the first frame that is not finite, rather than reporting every frame after
    // it.
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << "frame " << i;
}
