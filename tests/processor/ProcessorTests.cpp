/*
 * Tests `CorlathAudioProcessor` as a host drives it. It covers the program-zero defaults the
 * engine receives, how `setParameter` changes reach the engine only when a block is processed, and
 * how programs store edits. It also covers which indices are ignored, the host-rate-dependent
 * latency and internal rate, and bus layouts. A `test::ReferenceEngine` fed frame by frame must
 * match `processBlock` bit for bit in any block size. The `flush` helper supplies the block that
 * hands pending changes over, so settings tests call `setParameter` then `flush` before reading
 * `getEngine()`.
 */
#include "CorlathAudioProcessor.h"
#include "ParameterMapping.h"
#include "ParameterText.h"
#include "Noise.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace vantreel;

namespace
{
    // Hands pending parameter changes to the engine, as every block does.
    void flush (CorlathAudioProcessor& processor)
    {
        // A zero-length block carries no audio, but `processBlock` still applies pending parameter
        // changes.
        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer midi;
        processor.processBlock (empty, midi);
    }

    struct ChangeCounter  : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        // Counts only notifications flagged as latency changes; other change details are ignored.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.latencyChanged)
                ++latencyChanges;
        }

        int latencyChanges = 0;
    };
}

TEST (Processor, NewInstanceRunsProgramZero)
{
    CorlathAudioProcessor processor;
    const auto& engine = processor.getEngine();

    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Full Reset");
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.meterPeakGainDb.load(), -100.0);
    EXPECT_EQ (processor.meterRmsGainDb.load(), -100.0);
    EXPECT_EQ (processor.currentGain.load(), 1.0);
    EXPECT_EQ (processor.getName(), "Vantreel");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);

    // Full Reset, as the engine receives it.
    EXPECT_EQ (engine.thresholdDb, 0.0);
    EXPECT_EQ (engine.detector.crestDb, 6.0);
    // The knee is the float default 0.16 times 20 in double precision, so the comparison includes
    // the float's error.
    EXPECT_EQ (engine.kneeDb, (double) 0.16f * 20.0);
    EXPECT_EQ (engine.ratioFactor, 0.5);
    EXPECT_EQ (engine.makeupGain, 1.0);       // exactly: 0 dB at 0.5
    EXPECT_EQ (engine.dryMixGain, 0.0);
    EXPECT_EQ (engine.outputGain, 1.0);
    EXPECT_EQ (engine.stereoDiffAmount, 1.0);
    EXPECT_EQ (engine.keyHPSlopeMode, 2);
    // Key HP frequency goes through a log mapping, so only an approximate match is checked.
    EXPECT_NEAR (engine.keyHPFrequencyHz, 90.2, 0.05);
    EXPECT_NEAR (engine.attackMs, 10.4082295, 1e-5);   // 0.275^3 of 499.99 ms, plus 0.01 ms
    EXPECT_TRUE (engine.peakFollowsRatio);
    EXPECT_EQ (engine.preciseMode, 1);
    EXPECT_FALSE (engine.deltaFlag);
    EXPECT_FALSE (engine.bypassFlag);
}

TEST (Processor, ParameterChangesReachTheEngine)
{
    // The mappings themselves are the parameter library's; here they arrive
    // through setParameter and the block's hand-over.
    CorlathAudioProcessor processor;
    const auto& engine = processor.getEngine();

    // Every setting is flushed at once, so each EXPECT reads the engine after the hand-over.
    auto set = [&] (int index, float value)
    {
        processor.setParameter (index, value);
        flush (processor);
    };

    set (thresholdParam, 1.0f);      EXPECT_EQ (engine.thresholdDb, -60.0);
    set (dryMixParam, 0.0005f);      EXPECT_NEAR (engine.dryMixGain, std::pow (10.0, -59.97 / 20.0), 1e-8);
    set (dryMixParam, 0.0f);         EXPECT_EQ (engine.dryMixGain, 0.0);

    // Only the selector's exact floats 0.1, 0.2 and 0.3 name a mode, but in between the engine
    // still takes a mode: 0.05 gives off, and 0.333 gives 12 dB/oct (mode 3).
    const std::pair<float, int> slopes[] = { { 0.0f, 0 }, { 0.05f, 0 }, { 0.1f, 1 }, { 0.2f, 2 }, { 0.3f, 3 }, { 0.333f, 3 } };
    for (auto [v, mode] : slopes)
    {
        set (keyHPSlopeParam, v);
        EXPECT_EQ (engine.keyHPSlopeMode, mode) << v;
    }

    set (peakRatioParam, 0.49f);     EXPECT_FALSE (engine.peakFollowsRatio);
    set (peakRatioParam, 0.5f);      EXPECT_TRUE (engine.peakFollowsRatio);

    // Quality: 0.5 still reads "Eco" but keeps 4x detection.
    processor.prepareToPlay (48000.0, 512);
    set (qualityParam, 0.5f);
    EXPECT_EQ (engine.preciseMode, 1);
    EXPECT_EQ (engine.detector.sampleRate, 192000.0);
    set (qualityParam, 0.51f);
    EXPECT_EQ (engine.preciseMode, 0);
    EXPECT_EQ (engine.detector.sampleRate, 96000.0);

    // Meter Scale is the editor's alone.
    set (meterScaleParam, 0.8f);
    // The stored value comes back unchanged; the engine has no field for it.
    EXPECT_EQ (processor.getParameter (meterScaleParam), 0.8f);
}

// The order of the two calls, not just their final values, decides the coefficient.
TEST (Processor, EngineChangesKeepTheirOrder)
{
    // The second RMS release is 4x the release time after a Release RMS
    // change and 3x after a later Quality change or a new rate.
    CorlathAudioProcessor processor;
    processor.prepareToPlay (44100.0, 256);
    const auto& detector = processor.getEngine().detector;
    const double releaseMs = releaseMsFor (0.6f);

    // Quality first, then release: the release change comes last, so the second RMS release is 4×
    // the time.
    processor.setParameter (qualityParam, 0.0f);
    processor.setParameter (releaseRMSParam, 0.6f);
    flush (processor);
    EXPECT_EQ (detector.rms2ReleaseCoef, detector.coefficientFor (4.0 * releaseMs));

    // Release first, then Quality: the later Quality change sets it to 3×.
    processor.setParameter (releaseRMSParam, 0.6f);
    processor.setParameter (qualityParam, 0.0f);
    flush (processor);
    EXPECT_EQ (detector.rms2ReleaseCoef, detector.coefficientFor (3.0 * releaseMs));

    processor.setParameter (releaseRMSParam, 0.6f);
    // A new `prepareToPlay` after a release change counts as a later rate change and gives 3×.
    processor.prepareToPlay (44100.0, 256);
    EXPECT_EQ (detector.rms2ReleaseCoef, detector.coefficientFor (3.0 * releaseMs));
}

TEST (Processor, DeltaAndBypassExcludeEachOther)
{
    CorlathAudioProcessor processor;
    const auto& engine = processor.getEngine();

    processor.setParameter (bypassParam, 1.0f);
    // Delta set while bypass is on: bypass is switched off both in the live parameter and in
    // program 0's record.
    processor.setParameter (deltaParam, 1.0f);
    flush (processor);

    EXPECT_EQ (processor.getParameter (bypassParam), 0.0f);
    EXPECT_EQ (processor.getProgramRecord (0).getValue (bypassParam), 0.0f);
    EXPECT_FALSE (engine.bypassFlag);
    EXPECT_TRUE (engine.deltaFlag);

    // Switching one off leaves the other alone.
    processor.setParameter (bypassParam, 0.0f);
    EXPECT_EQ (processor.getParameter (deltaParam), 1.0f);
}

TEST (Processor, ProgramEditsStayInTheCurrentProgram)
{
    CorlathAudioProcessor processor;

    processor.setParameter (thresholdParam, 0.7f);
    // Index 19 is unnamed, but the current program's record still stores it.
    processor.setParameter (19, 0.3f);
    // Switching programs loads program 3's values. Program 0 keeps the 0.7 edit in its record.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getParameter (thresholdParam), processor.getProgramRecord (3).getValue (thresholdParam));
    EXPECT_EQ (processor.getProgramRecord (0).getValue (thresholdParam), 0.7f);

    processor.setCurrentProgram (0);
    EXPECT_EQ (processor.getParameter (thresholdParam), 0.7f);
    // `getParameter` reads 0 for index 19 even though the record holds 0.3.
    EXPECT_EQ (processor.getParameter (19), 0.0f);
    EXPECT_EQ (processor.getProgramRecord (0).getValue (19), 0.3f);
}

TEST (Processor, OutOfRangeIndicesTouchNothing)
{
    CorlathAudioProcessor processor;
    // A program other than 0, so a change back to 0 would show in the state or in
    // `getCurrentProgram`.
    processor.setCurrentProgram (4);

    juce::MemoryBlock before;
    processor.getStateInformation (before);

    // Includes 21, one past the last index, and large negative and positive values.
    for (int index : { 21, 22, -1, -1000000, 1 << 30 })
    {
        processor.setParameter (index, 0.123f);
        processor.setCurrentProgram (index);
        processor.changeProgramName (index, "x");
        EXPECT_EQ (processor.getProgramName (index), "Invalid");
    }

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    // The saved state must be identical byte for byte: no setter wrote anywhere for these indices.
    EXPECT_EQ (before, after);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
}

TEST (Processor, ProgramNamesReachTheHostWithAtMost23Bytes)
{
    CorlathAudioProcessor processor;

    processor.changeProgramName (2, "A program name longer than the field");
    // Host program names are cut to 23 bytes; the stored name is longer.
    EXPECT_EQ (processor.getProgramName (2), "A program name longer t");
    EXPECT_EQ (processor.getProgramName (20), "Vocal Bus: Smooth (Olm)");   // 23 bytes: fits exactly
    EXPECT_EQ (processor.getNumPrograms(), 21);
}

TEST (Processor, LatencyAndInternalRateFollowTheHostRate)
{
    struct RateCase { double rate; int latency; double internalRate; };
    // Below 70000 Hz the engine runs at twice the host rate; from 70000 Hz it runs at the host
    // rate. Latency is 184 samples below 88200 Hz and 8 from 88200 Hz, so 70000 and 88199 run at
    // the host rate but still report 184.
    const RateCase cases[] = {
        { 44100.0, 184, 88200.0 },
        { 69999.0, 184, 139998.0 },
        { 70000.0, 184, 70000.0 },
        { 88199.0, 184, 88199.0 },
        { 88200.0, 8, 88200.0 },
        { 96000.0, 8, 96000.0 },
    };

    for (const auto& c : cases)
    {
        CorlathAudioProcessor processor;
        processor.prepareToPlay (c.rate, 512);
        EXPECT_EQ (processor.getLatencySamples(), c.latency) << c.rate;
        EXPECT_EQ (processor.getEngine().internalRate, c.internalRate) << c.rate;
    }
}

TEST (Processor, HostIsToldOnlyWhenTheLatencyChanges)
{
    CorlathAudioProcessor processor;
    ChangeCounter counter;
    processor.addListener (&counter);

    // Latency goes from 0 to 184 on the first prepare (1 notification). The repeat and 48000 Hz
    // keep 184, so nothing is sent; 96000 Hz drops it to 8 for the second notification.
    processor.prepareToPlay (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (counter.latencyChanges, 1);

    processor.prepareToPlay (96000.0, 512);
    EXPECT_EQ (counter.latencyChanges, 2);

    processor.removeListener (&counter);
}

TEST (Processor, ChannelsAndLayouts)
{
    CorlathAudioProcessor processor;
    EXPECT_EQ (processor.getInputChannelName (0), "1");
    EXPECT_EQ (processor.getOutputChannelName (1), "2");

    using Layout = juce::AudioProcessor::BusesLayout;
    auto layout = [] (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        Layout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    // Only stereo in to stereo out is accepted; mono input or a 5.1 output is refused.
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1())));
}

namespace
{
    // Runs noise through the processor in odd block sizes and through an
    // engine set up the same way, frame by frame, and compares bit for bit.
    void expectProcessorMatchesEngine (double rate)
    {
        CorlathAudioProcessor processor;
        // Program 8 plus a threshold edit, so the reference is built from non-default settings.
        processor.setCurrentProgram (8);
        processor.setParameter (thresholdParam, 0.6f);
        processor.prepareToPlay (rate, 512);

        // Built from the processor after `prepareToPlay`, so it starts from the same settings and
        // rate.
        test::ReferenceEngine reference (processor, rate);
        // 2000 interleaved stereo frames. The block sizes below add up to 1840, so `pos` never
        // runs past the noise.
        const auto in = test::noise (2 * 2000, 42);
        juce::MidiBuffer midi;
        int pos = 0;

        for (int blockSize : { 1, 7, 64, 255, 513, 1000 })
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, in[(size_t) (2 * (pos + i) + ch)]);

            // Copied before the processor overwrites `buffer`, so the reference works on the same
            // input.
            juce::AudioBuffer<float> expected (buffer);

            for (int i = 0; i < blockSize; ++i)
            {
                float l = expected.getSample (0, i), r = expected.getSample (1, i);
                reference.process (l, r);
                expected.setSample (0, i, l);
                expected.setSample (1, i, r);
            }

            pos += blockSize;
            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i)) << rate << " Hz, block " << blockSize << ", frame " << i;

            // The meter atomics must equal the reference's values after each block, not only the
            // audio.
            EXPECT_EQ (processor.currentGain.load(), reference.meters.gain);
            EXPECT_EQ (processor.meterPeakGainDb.load(), reference.meters.peakDb);
            EXPECT_EQ (processor.meterRmsGainDb.load(), reference.meters.rmsDb);
        }
    }
}

TEST (Processor, ProcessBlockIsTheEngineFrameByFrame)
{
    expectProcessorMatchesEngine (44100.0);
    expectProcessorMatchesEngine (96000.0);
}

TEST (Processor, SwitchingOffAndOnStartsFromRest)
{
    // A long, loud stereo passage leaves detector state behind, and the probe is a single impulse
    // at frame 3.
    juce::AudioBuffer<float> loud (2, 4096), probe (2, 600);
    for (int i = 0; i < 4096; ++i)
        loud.setSample (0, i, std::sin (i * 0.05f)), loud.setSample (1, i, std::cos (i * 0.03f));
    for (int i = 0; i < 600; ++i)
        probe.setSample (0, i, i == 3 ? 1.0f : 0.0f), probe.setSample (1, i, 0.0f);

    juce::MidiBuffer midi;
    CorlathAudioProcessor used, fresh;
    used.prepareToPlay (44100.0, 4096);
    used.processBlock (loud, midi);
    // Release, then prepare again: the used instance must respond exactly like a newly prepared
    // one.
    used.releaseResources();
    used.prepareToPlay (44100.0, 4096);
    fresh.prepareToPlay (44100.0, 4096);

    juce::AudioBuffer<float> a (probe), b (probe);
    used.processBlock (a, midi);
    fresh.processBlock (b, midi);

    // Only the left channel is compared; the right probe channel is silent.
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
}

TEST (Processor, EmptyBlockChangesNoMeterValue)
{
    CorlathAudioProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    // Set by hand, so a block that wrote the meter at all would show up.
    processor.currentGain = 0.5;
    // No frames are processed, so `currentGain` keeps 0.5 and the peak meter stays at its starting
    // -100.
    flush (processor);
    EXPECT_EQ (processor.currentGain.load(), 0.5);
    EXPECT_EQ (processor.meterPeakGainDb.load(), -100.0);
}
