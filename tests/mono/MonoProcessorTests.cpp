// The processor as the mono plug-in builds it: one channel through the
// engine's one-channel path, and the channel counts a host may still hand it.

#include "CorlathAudioProcessor.h"
#include "Noise.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vantreel;
using test::noise;
using test::ReferenceEngine;

// The build must define VANTREEL_MONO as nonzero, or this file fails to compile rather than
// testing the stereo processor against one-channel expectations.
static_assert (VANTREEL_MONO, "these tests run against the mono build of the processor");

namespace
{
    using Layout = juce::AudioProcessor::BusesLayout;

    // Builds a single input and a single output bus, each the canonical channel set for its count,
    // so checkBusesLayoutSupported can be asked about any pair.
    Layout layout (int ins, int outs)
    {
        Layout l;
        l.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (ins));
        l.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outs));
        return l;
    }

    // Through the plug-in wrapper the processor only ever runs 1 in and 1 out;
    // other hosts of the class may set other counts, which this one lets a
    // test do.
    struct AnyCountProcessor  : CorlathAudioProcessor
    {
        // The counts are set before prepareToPlay, in the order a host uses, so the processor is
        // prepared with these counts already in place.
        AnyCountProcessor (int ins, int outs, double rate)
        {
            setPlayConfigDetails (ins, outs, rate, 512);
            prepareToPlay (rate, 512);
        }

        // Accepting every layout lets a test run the counts that the plain processor refuses in
        // NameChannelsAndLayouts.
        bool isBusesLayoutSupported (const BusesLayout&) const override   { return true; }
    };

    // A program that compresses hard, so a path mix-up shows in the output.
    void setUpCompression (CorlathAudioProcessor& processor)
    {
        // The threshold edit comes after the program change, so it is the value in force on top of
        // program 8. OneInOneOut checks that the result compresses below a gain of 0.9.
        processor.setCurrentProgram (8);
        processor.setParameter (thresholdParam, 0.6f);
    }

    // Copies values[offset, offset + numSamples) into one channel without bounds checks, so the
    // vector must hold that many values. For example, a block of 255 at offset 72 reads indices 72
    // to 326.
    void fill (juce::AudioBuffer<float>& buffer, int channel, const std::vector<float>& values, int offset = 0)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, values[(size_t) (offset + i)]);
    }
}

// A processor built with no setup must report one channel each way, the same parameter and program
// tables as stereo, and accept 1 in, 1 out only.
TEST (MonoProcessor, NameChannelsAndLayouts)
{
    CorlathAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Vantreel Mono");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 1);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 1);
    EXPECT_EQ (processor.getInputChannelName (0), "1");
    EXPECT_EQ (processor.getOutputChannelName (0), "1");

    // The same parameters and programs as the stereo plug-in.
    EXPECT_EQ (processor.getNumParameters(), 21);
    EXPECT_EQ (processor.getParameterName (keyStereoDiffParam), "Key Stereo Diff");
    EXPECT_EQ (processor.getNumPrograms(), 21);
    EXPECT_EQ (processor.getProgramName (0), "Full Reset");

    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (1, 1)));

    // Refused pairs cover stereo, each mixed one-and-two case, three outputs and no input.
    const std::pair<int, int> refused[] = { { 2, 2 }, { 1, 2 }, { 2, 1 }, { 1, 3 }, { 0, 1 } };
    for (auto [ins, outs] : refused)
        EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (ins, outs))) << ins << " in, " << outs << " out";
}

// The processor must equal the reference engine exactly, frame by frame and in the meters after
// each block, across block sizes that do not line up with the prepared 512.
TEST (MonoProcessor, OneInOneOutIsTheMonoEngineFrameByFrame)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        CorlathAudioProcessor processor;
        setUpCompression (processor);
        processor.prepareToPlay (rate, 512);
        // The expected latency depends on rate: 184 samples at 44100 Hz, 8 at 96000 Hz, with 88200
        // Hz as the test's dividing line.
        EXPECT_EQ (processor.getLatencySamples(), rate < 88200.0 ? 184 : 8);

        // Constructed only after the program, threshold and prepareToPlay, from the same processor
        // and rate.
        ReferenceEngine reference (processor, rate);
        const auto in = noise (4000, 42);
        juce::MidiBuffer midi;
        int pos = 0;
        bool compressed = false;

        // Blocks of 1, 7 and 513 sit off any multiple of 512, and 1000 and 2000 exceed the
        // prepared size.
        for (int blockSize : { 1, 7, 64, 255, 513, 1000, 2000 })
        {
            // Keeps the last block inside the 4000 noise samples. These sizes total 3840, so no
            // block is actually cut.
            blockSize = std::min (blockSize, (int) in.size() - pos);
            juce::AudioBuffer<float> buffer (1, blockSize);
            fill (buffer, 0, in, pos);
            processor.processBlock (buffer, midi);

            // ASSERT stops at the first differing frame, so a drift reports one frame instead of
            // thousands.
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (buffer.getSample (0, i), reference.process (in[(size_t) (pos + i)]))
                    << rate << " Hz, frame " << pos + i;

            // Exact equality holds only if the processor's meters were updated from the same
            // frames as the reference's.
            EXPECT_EQ (processor.currentGain.load(), reference.meters.gain);
            EXPECT_EQ (processor.meterPeakGainDb.load(), reference.meters.peakDb);
            EXPECT_EQ (processor.meterRmsGainDb.load(), reference.meters.rmsDb);
            // Records whether any block ended with the reference gain below 0.9.
            compressed = compressed || reference.meters.gain < 0.9;
            pos += blockSize;
        }

        // If no block ever compressed, matching outputs would prove nothing about the gain path.
        EXPECT_TRUE (compressed) << "the signal must be compressed for the comparison to mean something";
    }
}

TEST (MonoProcessor, OneInTwoOutWritesTheProcessedChannelToBoth)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        // One input and two outputs, a count that the processor's own layout check refuses.
        AnyCountProcessor processor (1, 2, rate);
        setUpCompression (processor);
        ReferenceEngine reference (processor, rate);

        const auto in = noise (1500, 7);
        // Channel 1 starts with unrelated noise (seed 8), so it only matches if the processed
        // channel 0 is written over it.
        const auto stale = noise (1500, 8);
        juce::AudioBuffer<float> buffer (2, (int) in.size());
        fill (buffer, 0, in);
        fill (buffer, 1, stale);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float want = reference.process (in[(size_t) i]);
            ASSERT_EQ (buffer.getSample (0, i), want) << rate << " Hz, frame " << i;
            ASSERT_EQ (buffer.getSample (1, i), want) << rate << " Hz, frame " << i;
        }
    }
}

// Counts with which nothing runs through the engine: every channel keeps what
// the host put there, except those from channel 2 up, which are silenced.
TEST (MonoProcessor, OtherChannelCountsProcessNothing)
{
    struct Case
    {
        int ins, outs;
    };

    // Each case is a count other than 1/1 and 1/2, which the two tests above cover.
    for (auto c : { Case { 1, 3 }, Case { 2, 2 }, Case { 2, 4 }, Case { 2, 1 } })
    {
        AnyCountProcessor processor (c.ins, c.outs, 44100.0);
        ASSERT_EQ (processor.getTotalNumInputChannels(), c.ins);
        ASSERT_EQ (processor.getTotalNumOutputChannels(), c.outs);

        // The buffer carries as many channels as the larger count, as a host would hand over.
        const int numChannels = std::max (c.ins, c.outs);
        juce::AudioBuffer<float> buffer (numChannels, 300);
        for (int ch = 0; ch < numChannels; ++ch)
            fill (buffer, ch, noise (300, 100u + (unsigned) ch));

        const juce::AudioBuffer<float> before (buffer);
        // Because currentGain is set to 0.25 here, the 1.0 expected afterwards must have been
        // written by this processBlock call.
        processor.currentGain = 0.25;
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                // Only output channels from index 2 up are zeroed. 1 in/3 out zeroes channel 2; 2
                // in/4 out zeroes 2 and 3; 2/2 and 2/1 keep every channel as it was.
                const float want = ch >= 2 && ch < c.outs ? 0.0f : before.getSample (ch, i);
                ASSERT_EQ (buffer.getSample (ch, i), want)
                    << c.ins << " in, " << c.outs << " out, channel " << ch << ", frame " << i;
            }

        // The engine did not run: no meter moved, and the audio passed
        // unreduced.
        EXPECT_EQ (processor.currentGain.load(), 1.0);
        // -100 dB is what both meters must read when the engine has not run since prepareToPlay.
        EXPECT_EQ (processor.meterPeakGainDb.load(), -100.0);
        EXPECT_EQ (processor.meterRmsGainDb.load(), -100.0);
    }
}

// After one real block, a block of zero samples must leave the gain and both meters as they were.
TEST (MonoProcessor, EmptyBlockChangesNoMeterValue)
{
    CorlathAudioProcessor processor;
    setUpCompression (processor);
    processor.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> audio (1, 512);
    fill (audio, 0, noise (512, 3));
    juce::MidiBuffer midi;
    processor.processBlock (audio, midi);

    const double peakDb = processor.meterPeakGainDb.load(), rmsDb = processor.meterRmsGainDb.load();
    // Without this guard, meters still at -100 dB would let the later equalities pass without
    // showing anything.
    ASSERT_NE (peakDb, -100.0);

    // A marker value: any write by the empty block would overwrite it.
    processor.currentGain = 0.5;
    juce::AudioBuffer<float> empty (1, 0);
    processor.processBlock (empty, midi);

    EXPECT_EQ (processor.currentGain.load(), 0.5);
    EXPECT_EQ (processor.meterPeakGainDb.load(), peakDb);
    EXPECT_EQ (processor.meterRmsGainDb.load(), rmsDb);
}

// The stereo-difference setting is kept and shown, but a single channel has
// no stereo difference to weigh.
TEST (MonoProcessor, KeyStereoDiffDoesNotChangeTheSound)
{
    // Two runs that differ only in the stereo-difference setting, 0 then 1, on the same noise; the
    // whole outputs must be identical.
    std::vector<float> outputs[2];
    const auto in = noise (3000, 11);

    for (int run = 0; run < 2; ++run)
    {
        CorlathAudioProcessor processor;
        setUpCompression (processor);
        // Set before prepareToPlay, so the setting is in place from the first processed frame.
        processor.setParameter (keyStereoDiffParam, run == 0 ? 0.0f : 1.0f);
        processor.prepareToPlay (44100.0, 512);

        juce::AudioBuffer<float> buffer (1, (int) in.size());
        fill (buffer, 0, in);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        outputs[run].assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + in.size());
    }

    EXPECT_EQ (outputs[0], outputs[1]);
}
